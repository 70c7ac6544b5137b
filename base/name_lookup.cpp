#include "base/name_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// What the look-up and its waiter share; the last of the two to let go frees it.
struct Lookup {
    std::mutex oMutex;
    std::condition_variable oDone;
    bool bDone = false;
    bool bFound = false;
    std::vector<std::string> vecAddresses;
};

void lookUp(const std::string& strName, Lookup& stLookup)
{
    addrinfo stHints{};
    stHints.ai_family = AF_UNSPEC;
    stHints.ai_socktype = SOCK_STREAM;
    addrinfo* pstFound = nullptr;
    const bool bFound = getaddrinfo(strName.c_str(), nullptr, &stHints, &pstFound) == 0 && pstFound;
    std::vector<std::string> vecAddresses;
    for (const addrinfo* pstEntry = bFound ? pstFound : nullptr; pstEntry; pstEntry = pstEntry->ai_next) {
        char szText[INET6_ADDRSTRLEN] = {};
        const void* pvAddress = nullptr;
        if (pstEntry->ai_family == AF_INET && pstEntry->ai_addr)
            pvAddress = &reinterpret_cast<const sockaddr_in*>(pstEntry->ai_addr)->sin_addr;
        else if (pstEntry->ai_family == AF_INET6 && pstEntry->ai_addr)
            pvAddress = &reinterpret_cast<const sockaddr_in6*>(pstEntry->ai_addr)->sin6_addr;
        if (!pvAddress || !inet_ntop(pstEntry->ai_family, pvAddress, szText, sizeof szText))
            continue;
        if (std::find(vecAddresses.begin(), vecAddresses.end(), szText) == vecAddresses.end())
            vecAddresses.emplace_back(szText);
    }
    if (pstFound)
        freeaddrinfo(pstFound);
    const std::lock_guard<std::mutex> oGuard(stLookup.oMutex);
    stLookup.bDone = true;
    stLookup.bFound = bFound;
    stLookup.vecAddresses = std::move(vecAddresses);
    stLookup.oDone.notify_all();
}

} // namespace

ENameLookup LookUpAddresses(const std::string& strName, std::chrono::steady_clock::time_point tEnd,
                            std::vector<std::string>& vecAddresses)
{
    const auto pLookup = std::make_shared<Lookup>();
    try {
        std::thread([pLookup, strName] { lookUp(strName, *pLookup); }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the look-up runs here, without its bound.
        lookUp(strName, *pLookup);
    }
    std::unique_lock<std::mutex> oLock(pLookup->oMutex);
    if (!pLookup->oDone.wait_until(oLock, tEnd, [&] { return pLookup->bDone; }))
        return ENameLookup::kTimedOut;
    vecAddresses = pLookup->vecAddresses;
    return pLookup->bFound ? ENameLookup::kFound : ENameLookup::kNone;
}

ENameLookup LookUpName(const std::string& strName, std::chrono::steady_clock::time_point tEnd, std::string& strIPv4)
{
    std::vector<std::string> vecAddresses;
    const ENameLookup eFound = LookUpAddresses(strName, tEnd, vecAddresses);
    strIPv4.clear();
    for (const std::string& strAddress : vecAddresses)
        if (strAddress.find(':') == std::string::npos) {
            strIPv4 = strAddress;
            break;
        }
    return eFound;
}
