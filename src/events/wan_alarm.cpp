#include "events/wan_alarm.h"

#include <cjson/cJSON.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/json_func.h"

namespace ns_OstrelDEV {

namespace {

constexpr const char* kPermanentPath = "/HYLA/V1.0/System/Event/Subscription/Permanent";

struct JsonDelete {
    void operator()(cJSON* pJson) const { cJSON_Delete(pJson); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDelete>;

struct JsonFree {
    void operator()(char* pszText) const { cJSON_free(pszText); }
};

/** The formatted body of one member holding a number; empty when it cannot be built. */
std::string numberBody(const char* pszName, std::uint32_t udwValue)
{
    JsonPtr pBody(cJSON_CreateObject());
    if (!pBody || !cJSON_AddNumberToObject(pBody.get(), pszName, udwValue))
        return {};
    const std::unique_ptr<char, JsonFree> pszText(cJSON_Print(pBody.get()));
    return pszText ? std::string(pszText.get()) : std::string();
}

} // namespace

// What sets the three operations apart: their method and log words, and where their address text is cut.
struct CWanAlarm::Operation {
    const char* pszMethod;
    const char* pszMethodText;
    void (*logRequestFail)(int iResult, const char* pszUrl);
    void (*logParseFail)(int iResult, const char* pszUrl, const char* pszReply);
    std::size_t nUrlCut;
};

namespace {

const CWanAlarm::Operation s_stSubscribe{
    "POST", "POST:",
    [](int iResult, const char* pszUrl) {
        TLOG(4, "HTTP POST HYLA wanSubscribe fail, retcode: %d, url: %s", iResult, pszUrl);
    },
    [](int iResult, const char* pszUrl, const char* pszReply) {
        TLOG(4, "wanSubscribe, Parse response fail, retcode : %d, url : %s, response : %s", iResult, pszUrl, pszReply);
    },
    259};
const CWanAlarm::Operation s_stReNew{"PUT", "PUT:",
                                     [](int iResult, const char* pszUrl) {
                                         TLOG(4, "HTTP PUT HYLA wanReNew fail, retcode: %d, url: %s", iResult, pszUrl);
                                     },
                                     [](int iResult, const char* pszUrl, const char* pszReply) {
                                         TLOG(4, "wanReNew Parse responce fail, retcode : %d, url : %s, response : %s",
                                              iResult, pszUrl, pszReply);
                                     },
                                     1023};
const CWanAlarm::Operation s_stUnSubscribe{
    "DELETE", "DELETE:",
    [](int iResult, const char* pszUrl) {
        TLOG(4, "HTTP DELETE HYLA wanUnSubscribe fail, retcode: %d, url: %s", iResult, pszUrl);
    },
    [](int iResult, const char* pszUrl, const char* pszReply) {
        TLOG(4, "wanUnSubscribe Parse responce fail, retcode : %d, url : %s, response : %s", iResult, pszUrl, pszReply);
    },
    1023};

} // namespace

std::atomic<PfnWanAlarmEvent> CWanAlarm::m_pfEventfuncAlarmCB{nullptr};

CWanAlarm::CWanAlarm() = default;

CWanAlarm::~CWanAlarm()
{
    close();
}

void CWanAlarm::setAlarmEventCallBack(PfnWanAlarmEvent pfnHandler)
{
    m_pfEventfuncAlarmCB = pfnHandler;
}

void CWanAlarm::setLoginInfo(void* pvOwner, const std::string& strIP, std::uint16_t usPort,
                             const std::string& strUserName, const std::string& strPassword)
{
    {
        std::lock_guard<std::mutex> lock(m_oLoginMutex);
        m_pOwner = pvOwner;
        m_strIP = strIP;
        m_udwPort = usPort;
        m_strUserName = strUserName;
        m_strPassword = strPassword;
    }
    m_oHttp.setAlarmCallBack(&alarmCallBack, this);
}

int CWanAlarm::getLoginInfo(void* /*pvUnused*/, std::string& strIP, std::uint16_t& usPort, std::string& strUserName,
                            std::string& strPassword)
{
    std::lock_guard<std::mutex> lock(m_oLoginMutex);
    strIP = m_strIP;
    usPort = static_cast<std::uint16_t>(m_udwPort);
    strUserName = m_strUserName;
    strPassword = m_strPassword;
    return 0;
}

void CWanAlarm::setTimeout(int iWaitTimeout, int iReserved)
{
    m_oHttp.setTimeout(iWaitTimeout, iReserved);
}

int CWanAlarm::isSubscribed() const
{
    std::lock_guard<std::mutex> lock(m_oLoginMutex);
    return m_iSubscribed;
}

void CWanAlarm::close()
{
    m_oHttp.disConnect();
}

int CWanAlarm::calcAuthInfo(std::string strReply, const std::string& strMethodText, const std::string& strPath,
                            const std::string& strUrl, std::string& strAuth)
{
    std::string strUserName;
    std::string strPassword;
    {
        std::lock_guard<std::mutex> lock(m_oLoginMutex);
        strUserName = m_strUserName;
        strPassword = m_strPassword;
    }
    if (strReply.find("Digest") != std::string::npos) {
        CCommonFuncDEV::CalcHttpDigest(strUserName, strPassword, strMethodText, strPath, strReply, strAuth);
        return 1;
    }
    if (strReply.find("Basic") != std::string::npos) {
        // Credentials of any length: the line grows with them.
        strAuth = CCommonFuncDEV::CreateBasicAuthHeader(strUserName, strPassword);
        return 1;
    }
    TLOG(4, "Http Authentication mode not supported, retcode: %d, url : %s", 34, strUrl.c_str());
    return 0;
}

int CWanAlarm::parseResponse(const char* pszRetBuf, int& iStatus, cJSON*& pData, cJSON*& pRoot)
{
    pData = nullptr;
    pRoot = nullptr;
    if (!pszRetBuf) {
        TLOG(4, "Parse Response. Invalid param. pszRetBuf : %p", static_cast<const void*>(pszRetBuf));
        return -1;
    }
    const char* pszOpen = std::strchr(pszRetBuf, '{');
    JsonPtr pTree(pszOpen && std::strchr(pszOpen, '}') ? cJSON_Parse(pszOpen) : nullptr);
    if (!pTree) {
        TLOG(4, "Parse response msg fail, return buf : %s", pszRetBuf);
        return -1;
    }
    const cJSON* pResponse = cJSON_GetObjectItem(pTree.get(), "Response");
    if (!pResponse)
        return -1;
    std::uint32_t udwCode = 0;
    const int iGot = CJsonFunc::GetUINT32(pResponse, "StatusCode", udwCode);
    iStatus = static_cast<int>(udwCode);
    if (udwCode != 0) {
        TLOG(4, "Parse response msg status fail, return buf : %s, retcode : %d, dwRet : %d", pszRetBuf, iStatus, iGot);
        return iStatus;
    }
    cJSON* pFound = cJSON_GetObjectItem(pResponse, "Data");
    if (!pFound) {
        TLOG(4, "Get Data fail, return buf : %s", pszRetBuf);
        return -1;
    }
    pData = pFound;
    pRoot = pTree.release();
    return 0;
}

int CWanAlarm::send(const Operation& stOp, const std::string& strUrl, const std::string& strAuth,
                    const std::string& strBody, std::string& strReply)
{
    const std::string strMethod = stOp.pszMethod;
    if (strMethod == "POST")
        return m_oHttp.httpPost(strUrl, strAuth, strBody, strReply);
    if (strMethod == "PUT")
        return m_oHttp.httpPut(strUrl, strAuth, strBody, strReply);
    return m_oHttp.httpDelete(strUrl, strAuth, strBody, strReply);
}

int CWanAlarm::exchange(const Operation& stOp, const std::string& strBody, std::string& strUrl, std::string& strReply)
{
    std::string strIP;
    std::uint32_t udwPort = 0;
    {
        std::lock_guard<std::mutex> lock(m_oLoginMutex);
        strIP = m_strIP;
        udwPort = m_udwPort;
    }
    char szUrl[1024] = {};
    std::snprintf(szUrl, stOp.nUrlCut + 1, "HTTP://%s:%hu%s", strIP.c_str(), static_cast<unsigned short>(udwPort),
                  kPermanentPath);
    strUrl = szUrl;

    // The first attempt carries the path where credentials would go: no credentials line is written.
    int iResult = send(stOp, strUrl, kPermanentPath, strBody, strReply);
    if (iResult != 0) {
        stOp.logRequestFail(iResult, strUrl.c_str());
        return iResult;
    }
    if (!CCommonFuncDEV::isHttpAuth(strReply))
        return 0;
    std::string strAuth;
    if (calcAuthInfo(strReply, stOp.pszMethodText, kPermanentPath, strUrl, strAuth) == 0)
        return 34;
    iResult = send(stOp, strUrl, strAuth, strBody, strReply);
    if (iResult != 0)
        stOp.logRequestFail(iResult, strUrl.c_str());
    return iResult;
}

int CWanAlarm::wanSubscribe(std::uint32_t udwType)
{
    const Operation& stOp = s_stSubscribe;
    std::lock_guard<std::recursive_mutex> operation(m_oHttp.operationLock());
    std::string strIP;
    std::uint32_t udwPort = 0;
    {
        std::lock_guard<std::mutex> lock(m_oLoginMutex);
        strIP = m_strIP;
        udwPort = m_udwPort;
    }
    m_oHttp.init(strIP, static_cast<std::int16_t>(udwPort));

    std::string strUrl;
    std::string strReply;
    int iResult = exchange(stOp, numberBody("Type", udwType), strUrl, strReply);
    cJSON* pData = nullptr;
    cJSON* pRoot = nullptr;
    if (iResult == 0) {
        int iStatus = 0;
        iResult = parseResponse(strReply.c_str(), iStatus, pData, pRoot);
        if (iResult != 0)
            stOp.logParseFail(iResult, strUrl.c_str(), strReply.c_str());
    }
    const JsonPtr pTree(pRoot);
    std::uint32_t udwID = 0;
    if (iResult == 0 && CJsonFunc::GetUINT32(pData, "ID", udwID) != 0) {
        iResult = -1;
        TLOG(4, "wanSubscribe, Parse response ID fail, retcode : %d, url : %s, response : %s", iResult, strUrl.c_str(),
             strReply.c_str());
    }
    if (iResult != 0) {
        m_oHttp.disConnect();
        return iResult;
    }
    {
        std::lock_guard<std::mutex> lock(m_oLoginMutex);
        m_udwID = udwID;
        m_iSubscribed = 1;
    }
    TLOG(4, "wanSubscribe success, url : %s, m_udwID : %d, retCode : %d", strUrl.c_str(), static_cast<int>(udwID), 0);
    return 0;
}

int CWanAlarm::withId(const Operation& stOp, std::string& strUrl)
{
    std::uint32_t udwID = 0;
    {
        std::lock_guard<std::mutex> lock(m_oLoginMutex);
        udwID = m_udwID;
    }
    std::string strReply;
    int iResult = exchange(stOp, numberBody("ID", udwID), strUrl, strReply);
    if (iResult != 0)
        return iResult;
    int iStatus = 0;
    cJSON* pData = nullptr;
    cJSON* pRoot = nullptr;
    iResult = parseResponse(strReply.c_str(), iStatus, pData, pRoot);
    const JsonPtr pTree(pRoot);
    if (iResult != 0)
        stOp.logParseFail(iResult, strUrl.c_str(), strReply.c_str());
    return iResult;
}

int CWanAlarm::wanReNew()
{
    const Operation& stOp = s_stReNew;
    std::lock_guard<std::recursive_mutex> operation(m_oHttp.operationLock());
    if (!isSubscribed())
        return 0;
    std::string strUrl;
    const int iResult = withId(stOp, strUrl);
    if (iResult == 0)
        TLOG(4, "wanReNew success, url : %s", strUrl.c_str());
    return iResult;
}

int CWanAlarm::wanUnSubscribe()
{
    const Operation& stOp = s_stUnSubscribe;
    std::lock_guard<std::recursive_mutex> operation(m_oHttp.operationLock());
    std::string strUrl;
    const int iResult = withId(stOp, strUrl);
    if (iResult != 0)
        return iResult;
    TLOG(4, "wanUnSubscribe success, url : %s", strUrl.c_str());
    {
        std::lock_guard<std::mutex> lock(m_oLoginMutex);
        m_iSubscribed = 0;
    }
    m_oHttp.disConnect();
    return 0;
}

void alarmCallBack(std::string strMessage, void* pUser)
{
    auto* pWan = static_cast<CWanAlarm*>(pUser);
    const PfnWanAlarmEvent pfnHandler = CWanAlarm::m_pfEventfuncAlarmCB;
    if (!pWan || !pfnHandler)
        return;
    void* pvOwner = nullptr;
    std::string strIP;
    int iPort = 0;
    {
        std::lock_guard<std::mutex> lock(pWan->m_oLoginMutex);
        pvOwner = pWan->m_pOwner;
        strIP = pWan->m_strIP;
        iPort = static_cast<int>(pWan->m_udwPort);
    }
    pfnHandler(pvOwner, strIP, iPort, strMessage.c_str());
}

} // namespace ns_OstrelDEV
