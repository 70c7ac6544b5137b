#include "tavrin/discovery.h"

#include <arpa/inet.h>

#include <cstring>

#include "api/frame.h"
#include "api/sdk.h"
#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/last_error.h"
#include "platform/discovery/discovery.h"
#include "tavrin/errors.h"

using namespace ns_OstrelDEV;

namespace {

constexpr std::uint32_t kMaxSpan = 2048;
constexpr std::size_t kSinkBuffer = 512;

// The discovery library's lines go into our log as they stand, never read as a format.
void discoveryLogSink(int iLevel, int iModule, int, const char* pszFile, int iLine, const char* pszText)
{
    char szText[kSinkBuffer] = {};
    if (pszText)
        std::strncat(szText, pszText, sizeof szText - 1);
    Log_WriteLogDEV(iLevel, pszFile ? pszFile : "", iLine, iModule, "%s", szText);
}

bool hostOrder(const char* pszAddr, std::uint32_t& uiAddress)
{
    in_addr stAddr{};
    if (inet_pton(AF_INET, pszAddr, &stAddr) != 1)
        return false;
    uiAddress = ntohl(stAddr.s_addr);
    return true;
}

} // namespace

void ns_OstrelDEV::initDiscovery()
{
    Discovery_SetWriteLogCB(discoveryLogSink);
    Discovery_Init();
}

void ns_OstrelDEV::cleanupDiscovery()
{
    Discovery_Uninit();
}

int32_t TAVRIN_SetDiscoveryCallBack(TAVRIN_DISCOVERY_CALLBACK pfnCallBack, void* pUserData)
{
    const int iResult = Discovery_SetCallBack(pfnCallBack, pUserData);
    if (iResult == 0)
        return TAVRIN_TRUE;
    TLOG(4, "Set Discovery CallBack fail, retcode : %d", iResult);
    setLastError(iResult);
    return TAVRIN_FALSE;
}

int32_t TAVRIN_Discovery(const char* pszBeginIP, const char* pszEndIP)
{
    const Frame frame(__func__);
    return guarded<std::int32_t>(frame, TAVRIN_FALSE, [&]() -> std::int32_t {
        if (!frame.argumentsValid({HOST_ARG(pszBeginIP), HOST_ARG(pszEndIP)}))
            return TAVRIN_FALSE;
        const bool bBothZero = std::strcmp(pszBeginIP, "0.0.0.0") == 0 && std::strcmp(pszEndIP, "0.0.0.0") == 0;
        const bool bBothValid =
            CCommonFuncDEV::IsValidIPV4(pszBeginIP) == 1 && CCommonFuncDEV::IsValidIPV4(pszEndIP) == 1;
        std::uint32_t uiBegin = 0;
        std::uint32_t uiEnd = 0;
        if ((!bBothZero && !bBothValid) || !hostOrder(pszBeginIP, uiBegin) || !hostOrder(pszEndIP, uiEnd) ||
            uiEnd < uiBegin || uiEnd - uiBegin > kMaxSpan) {
            TLOG(4, "TAVRIN_Discovery. Invalid param, Begin IP : %s, End IP : %s", pszBeginIP, pszEndIP);
            setLastError(TAVRIN_E_INVALID_PARAM);
            return TAVRIN_FALSE;
        }
        const int iResult = Discovery_SendProbe(uiBegin, uiEnd);
        if (iResult != 0) {
            TLOG(4, "TAVRIN_Discovery. Discovery fail, retcode : %d, Begin IP : %s, End IP : %s", iResult, pszBeginIP,
                 pszEndIP);
            setLastError(iResult);
            return TAVRIN_FALSE;
        }
        return TAVRIN_TRUE;
    });
}
