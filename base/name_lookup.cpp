#include "base/name_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// What the look-up and its waiter share; the last of the two to let go frees it.
struct Lookup {
    std::mutex oMutex;
    std::condition_variable oDone;
    bool bDone = false;
    bool bFound = false;
    std::string strIPv4;
};

void lookUp(const std::string& strName, Lookup& stLookup)
{
    addrinfo stHints{};
    stHints.ai_family = AF_UNSPEC;
    stHints.ai_socktype = SOCK_STREAM;
    addrinfo* pstFound = nullptr;
    const bool bFound = getaddrinfo(strName.c_str(), nullptr, &stHints, &pstFound) == 0 && pstFound;
    std::string strIPv4;
    for (const addrinfo* pstEntry = bFound ? pstFound : nullptr; pstEntry; pstEntry = pstEntry->ai_next) {
        if (pstEntry->ai_family != AF_INET || !pstEntry->ai_addr)
            continue;
        char szText[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(pstEntry->ai_addr)->sin_addr, szText,
                      sizeof szText))
            strIPv4 = szText;
        break;
    }
    if (pstFound)
        freeaddrinfo(pstFound);
    const std::lock_guard<std::mutex> oGuard(stLookup.oMutex);
    stLookup.bDone = true;
    stLookup.bFound = bFound;
    stLookup.strIPv4 = strIPv4;
    stLookup.oDone.notify_all();
}

} // namespace

ENameLookup LookUpName(const std::string& strName, std::chrono::steady_clock::time_point tEnd, std::string& strIPv4)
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
    strIPv4 = pLookup->strIPv4;
    return pLookup->bFound ? ENameLookup::kFound : ENameLookup::kNone;
}
