#include "support/own_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <random>

namespace test_support {

namespace {

// Whether this process may bind `strAddress`; a loopback that carries only 127.0.0.1 refuses the rest of 127/8.
bool bindable(const std::string& strAddress)
{
    const int iSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in stAddress{};
    stAddress.sin_family = AF_INET;
    const bool bBound = iSocket >= 0 && inet_pton(AF_INET, strAddress.c_str(), &stAddress.sin_addr) == 1 &&
                        bind(iSocket, reinterpret_cast<sockaddr*>(&stAddress), sizeof stAddress) == 0;
    if (iSocket >= 0)
        close(iSocket);
    return bBound;
}

// Claims `strAddress` from every other test process: the name is held until this process ends, however it ends.
bool claim(const std::string& strAddress)
{
    const int iSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (iSocket < 0)
        return false;
    const std::string strName = "tavrin-test-address-" + strAddress;
    sockaddr_un stName{};
    stName.sun_family = AF_UNIX;
    // The leading zero byte puts the name in the abstract namespace: no file, gone with the last socket.
    std::memcpy(stName.sun_path + 1, strName.data(), strName.size());
    const socklen_t uiSize = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + strName.size());
    if (bind(iSocket, reinterpret_cast<sockaddr*>(&stName), uiSize) != 0) {
        close(iSocket);
        return false;
    }
    return true; // the socket stays open for the life of the process
}

std::string chooseOwnLoopback()
{
    std::random_device oSeed;
    std::mt19937 oRandom(oSeed());
    std::uniform_int_distribution<int> oSecond(1, 254), oThird(0, 255), oFourth(1, 254);
    for (int iTry = 0; iTry < 64; ++iTry) {
        const std::string strAddress = "127." + std::to_string(oSecond(oRandom)) + "." +
                                       std::to_string(oThird(oRandom)) + "." + std::to_string(oFourth(oRandom));
        if (bindable(strAddress) && claim(strAddress))
            return strAddress;
    }
    std::fprintf(stderr, "no loopback address of this process's own could be claimed: its devices use 127.0.0.1\n");
    return "127.0.0.1";
}

} // namespace

const std::string& ownLoopback()
{
    static const std::string s_strAddress = chooseOwnLoopback();
    return s_strAddress;
}

} // namespace test_support
