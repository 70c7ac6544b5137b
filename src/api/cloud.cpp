#include "api/cloud.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/last_error.h"
#include "platform/cloud/cirra.h"
#include "session/sigleObject.h"
#include "tavrin/cloud.h"
#include "tavrin/errors.h"

using namespace ns_OstrelDEV;

namespace {

// Library code, then cloud code; the first row whose cloud code matches wins.
constexpr int gaTavrinCloudSDKErrorCode[][2] = {
    {-1, -1},    {1, 1},      {2, 2},      {3, 3},      {4, 4},      {5, 5},      {6, 6},      {7, 7},
    {17, 8},     {20, 9},     {26, 11},    {41, 12},    {104, 21},   {101, 22},   {34, 34},    {103, 103},
    {104, 104},  {2301, 40},  {2306, 41},  {2308, 43},  {2309, 45},  {2320, 46},  {2311, 48},  {2319, 49},
    {2310, 50},  {2307, 52},  {17, 53},    {2300, 54},  {2303, 101}, {2305, 102}, {2321, 103}, {2304, 104},
    {2324, 105}, {2316, 106}, {2317, 107}, {3222, 108}, {2323, 110}, {122, 111},  {123, 112},  {124, 113},
    {125, 114},  {126, 115},  {127, 116},  {128, 117},  {129, 118},  {130, 119},
};

constexpr std::size_t kJumpJsonSize = 127;
constexpr std::size_t kJumpBase64Size = 169;

// The device's page reads its parameters raw, so only what would end or split a parameter is escaped.
std::string escapeParam(const std::string& strText)
{
    std::string strEscaped;
    for (const unsigned char ch : strText) {
        if (ch == '&' || ch == '#' || ch == ' ' || ch < 0x20 || ch == 0x7f) {
            char szHex[4];
            std::snprintf(szHex, sizeof szHex, "%%%02X", ch);
            strEscaped += szHex;
        } else {
            strEscaped += static_cast<char>(ch);
        }
    }
    return strEscaped;
}

// 0 and the address of the device's web configuration page; else the code, logged.
int buildJumpUrl(void* lpUserID, const char* pszDevUserName, const CCloudDevInfo& stEntry, std::string& strUrl)
{
    tagCIRRALoginNatInfo stNat{};
    if (CIRRA_GetDeviceNatInfo(lpUserID, pszDevUserName, &stNat) != 1) {
        int iCode = 0;
        storeCloudFailure([&](int iCloud, int iError) {
            iCode = iError;
            TLOG(4,
                 "TAVRIN_GetCloudDevJumpURL fail, get cloud device info fail, retcode : %d, DevUserName : %s, "
                 "CloudError : %d, LastError : %d",
                 iError, pszDevUserName, iCloud, iError);
        });
        return iCode;
    }
    char szJson[kJumpJsonSize + 1];
    const int iJson = std::snprintf(szJson, sizeof szJson,
                                    "{\"http\":\"%d\",\"ip\":\"%s\",\"live\":\"%d\",\"rtsp\":\"%d\","
                                    "\"sdk\":\"%d\"}",
                                    stNat.dwHttpPort, stEntry.m_stDevNetWork.szIPAddr, stNat.dwLivePort,
                                    stEntry.m_stDevNetWork.dwRtspPort, stNat.dwSdkPort);
    char szBase64[kJumpBase64Size + 1] = {};
    if (iJson <= 0 || static_cast<std::size_t>(iJson) > kJumpJsonSize ||
        CCommonFuncDEV::Base64Encode(reinterpret_cast<const unsigned char*>(szJson), static_cast<std::uint32_t>(iJson),
                                     szBase64) == 0) {
        TLOG(4, "TAVRIN_GetCloudDevJumpURL fail, Encode fail, retcode : %d, lpUserID : %p", TAVRIN_E_FAILED, lpUserID);
        return TAVRIN_E_FAILED;
    }
    strUrl = "http://" + std::string(stEntry.m_stDevNetWork.szIPAddr) + ":" +
             std::to_string(stEntry.m_stDevNetWork.dwDevPort) + "/?user=" + escapeParam(stEntry.m_strLoginUserName) +
             "&Key=" + escapeParam(stNat.szAccessKey) + "&Key2=" + szBase64;
    return 0;
}

} // namespace

int ns_OstrelDEV::convertCloudErrorToTavrinError(int iCloudError)
{
    for (const auto& row : gaTavrinCloudSDKErrorCode)
        if (row[1] == iCloudError)
            return row[0];
    return TAVRIN_E_FAILED;
}

int ns_OstrelDEV::convertToCloudError(int iError)
{
    switch (iError) {
    case 15:
        return 104;
    case 16:
        return 101;
    case 18:
        return 19;
    default:
        return iError;
    }
}

void ns_OstrelDEV::storeCloudFailure(const std::function<void(int, int)>& fnLine)
{
    const int iCloud = CIRRA_GetLastError();
    const int iError = convertCloudErrorToTavrinError(iCloud);
    setLastError(iError);
    fnLine(iCloud, iError);
}

std::string ns_OstrelDEV::maskCode(const char* pszCode)
{
    std::string strCode = pszCode ? pszCode : "";
    for (std::size_t i = 0; i + 2 < strCode.size(); ++i)
        strCode[i] = '*';
    return strCode;
}

std::string ns_OstrelDEV::maskCloudUrl(const std::string& strUrl)
{
    std::string strMasked = strUrl;
    const std::size_t uiQuery = strMasked.find('?');
    if (uiQuery != std::string::npos)
        strMasked.replace(uiQuery + 1, std::string::npos, "***");
    const std::size_t uiScheme = strMasked.find("://");
    const std::size_t uiHost = uiScheme == std::string::npos ? 0 : uiScheme + 3;
    const std::size_t uiPath = strMasked.find_first_of("/?", uiHost);
    const std::size_t uiAt = strMasked.rfind('@', uiPath == std::string::npos ? std::string::npos : uiPath);
    if (uiAt != std::string::npos && uiAt >= uiHost)
        strMasked.replace(uiHost, uiAt - uiHost, "***");
    return strMasked;
}

void* TAVRIN_LoginCloud(const char* pszCloudSrvUrl, const char* pszUserName, const char* pszPassWord)
{
    return cloudCall<void*>(
        __func__, {SERVICE_ARG(pszCloudSrvUrl), ARG(pszUserName), ARG(pszPassWord)}, nullptr, [&]() -> void* {
            const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
            if (!registry) {
                Frame(__func__).notInitialised();
                return nullptr;
            }
            void* pAccount = CIRRA_Login(pszCloudSrvUrl, pszUserName, pszPassWord);
            if (!pAccount) {
                storeCloudFailure([&](int iCloud, int iError) {
                    TLOG(4, "TAVRIN_LoginCloud. Login cloud fail, userID : %p, CloudError : %d, LastError : %d",
                         pAccount, iCloud, iError);
                });
                return nullptr;
            }
            registry->cloudAccounts().add(pAccount);
            TLOG(4, "TAVRIN_LoginCloud. Login cloud succeed, userID : %p", pAccount);
            return pAccount;
        });
}

int32_t TAVRIN_GetCloudDevConfigURL(void* lpUserID, const char* pszDevUserName, int32_t* pdwUrlLen, char* pszJumpUrl)
{
    const Frame frame = Frame(__func__).prefix("TAVRIN_GetCloudDevJumpURL");
    return cloudCall<std::int32_t>(
        frame, {ARG(lpUserID), ARG(pszJumpUrl), ARG(pszDevUserName), ARG(pdwUrlLen)}, TAVRIN_FALSE,
        [&]() -> std::int32_t {
            const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
            CCloudDevInfo stEntry;
            int iFound = -1;
            std::string strUrl;
            int iResult = 0;
            if (registry) {
                CCloudAccounts& accounts = registry->cloudAccounts();
                // Held to the end, so that no login replaces the entry while the address is built from it.
                JWriteAutoLock guard(accounts.cacheLock());
                iFound = accounts.findDeviceLocked(lpUserID, pszDevUserName, stEntry);
                if (iFound == 0)
                    iResult = buildJumpUrl(lpUserID, pszDevUserName, stEntry, strUrl);
            }
            if (iFound < 0) {
                setLastError(TAVRIN_E_FAILED);
                TLOG(4, "TAVRIN_GetCloudDevJumpURL fail,not find cloud handle, retcode : %d, lpUserID : %p",
                     TAVRIN_E_FAILED, lpUserID);
                return TAVRIN_FALSE;
            }
            if (iFound > 0) {
                setLastError(TAVRIN_E_FAILED);
                TLOG(4, "TAVRIN_GetCloudDevJumpURL fail, not found cloud device, retcode : %d, DevUserName : %s",
                     TAVRIN_E_FAILED, pszDevUserName);
                return TAVRIN_FALSE;
            }
            if (iResult != 0) {
                setLastError(iResult);
                return TAVRIN_FALSE;
            }
            const std::int32_t dwInput = *pdwUrlLen;
            const auto dwNeeded = static_cast<std::int32_t>(strUrl.size() + 1);
            *pdwUrlLen = dwNeeded;
            if (dwInput < dwNeeded) {
                setLastError(TAVRIN_E_BUFFER_TOO_SMALL);
                TLOG(4,
                     "GetCloundDevJumpUrl. Need more memory, input count : %d, URL size : %d, retcode : %d, "
                     "DevUserName : %s",
                     dwInput, dwNeeded, TAVRIN_E_BUFFER_TOO_SMALL, pszDevUserName);
                return TAVRIN_FALSE;
            }
            std::memcpy(pszJumpUrl, strUrl.c_str(), strUrl.size() + 1);
            return TAVRIN_TRUE;
        });
}

int32_t TAVRIN_SetT2UPayLoad(uint32_t dwPayLoad)
{
    // The cloud library checks the value and keeps its own reason.
    return CIRRA_SetT2UPayLoad(static_cast<std::int32_t>(dwPayLoad));
}

int32_t TAVRIN_GetNATType(const char* lpUserID, int32_t* pdwNatType)
{
    return cloudCall<std::int32_t>(__func__, {SERVICE_ARG(lpUserID), ARG(pdwNatType)}, TAVRIN_FALSE,
                                   [&]() -> std::int32_t {
                                       if (CIRRA_GetNATType(lpUserID, pdwNatType) == 1)
                                           return TAVRIN_TRUE;
                                       setLastError(TAVRIN_E_CLOUD_NAT_TYPE);
                                       TLOG(4, "TAVRIN_GetNATType, get nat type fail, domain : %s", lpUserID);
                                       return TAVRIN_FALSE;
                                   });
}

bool ns_OstrelDEV::logoutCloudAccount(CSingleObjectDEV& registry, void* lpUserID)
{
    CCloudAccounts& accounts = registry.cloudAccounts();
    // Under the write lock, so that no pull stream is added or refreshed for the account meanwhile.
    JWriteAutoLock guard(accounts.lock());
    if (!accounts.containsLocked(lpUserID))
        return false;
    CIRRA_CleanKeepAlivePullStreamParam(lpUserID);
    CIRRA_Logout(lpUserID);
    accounts.removeLocked(lpUserID);
    return true;
}

int32_t TAVRIN_SetCloudState(void* lpUserID, int32_t dwCloudState)
{
    return deviceCall(__func__, {ARG(lpUserID)}, "Set cloud state",
                      [&](CVavUzeice& device) { return device.setCloudState(dwCloudState); });
}

int32_t TAVRIN_GetDevManageInfo(void* lpUserID, tagTAVRINDevManageInfo* pstDevManageInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstDevManageInfo)}, "Get Device Manage Info",
                      [&](CVavUzeice& device) { return device.getDevManageInfo(*pstDevManageInfo); });
}
