#include <cstring>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/text_copy.h"
#include "device/VavUzeice.h"
#include "device/cloud_time.h"
#include "platform/cloud/cirra.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kLiveIDSize = 260;
constexpr int kLiveIDRefused = 2001;
constexpr int kCloudTimeFailed = 17;

std::string textOrEmpty(const char* pszText)
{
    return pszText ? pszText : "";
}

} // namespace

void CVavUzeice::setCloudHandle(void* pCloudHandle)
{
    std::lock_guard<std::mutex> guard(m_oCloudMutex);
    m_pCloudHandle = pCloudHandle;
}

void* CVavUzeice::getCloudHandle() const
{
    std::lock_guard<std::mutex> guard(m_oCloudMutex);
    return m_pCloudHandle;
}

int CVavUzeice::setCloudSvrIP(const char* pszCloudSvrIP)
{
    if (!pszCloudSvrIP)
        return TAVRIN_E_NULL_POINT;
    std::lock_guard<std::mutex> guard(m_oCloudMutex);
    m_strCloudSvrIP = pszCloudSvrIP;
    return 0;
}

std::string CVavUzeice::getCloudSvrIP() const
{
    std::lock_guard<std::mutex> guard(m_oCloudMutex);
    return m_strCloudSvrIP;
}

int CVavUzeice::setConnectHandler(void* pConnection)
{
    if (!pConnection)
        return TAVRIN_E_NULL_POINT;
    std::lock_guard<std::mutex> guard(m_oCloudMutex);
    m_pConnectHandler = pConnection;
    return 0;
}

void* CVavUzeice::getConnectHandler() const
{
    std::lock_guard<std::mutex> guard(m_oCloudMutex);
    return m_pConnectHandler;
}

void CVavUzeice::setCloudDevName(const std::string& strCloudDevName)
{
    std::lock_guard<std::mutex> guard(m_oCloudMutex);
    m_strCloudDevName = strCloudDevName;
}

void CVavUzeice::setCloudSrvUrl(const std::string& strCloudSrvUrl)
{
    std::lock_guard<std::mutex> guard(m_oCloudMutex);
    m_strCloudSrvUrl = strCloudSrvUrl;
}

void CVavUzeice::setDevPort(int iDevPort, int iRtspPort)
{
    m_usPort = static_cast<std::uint16_t>(iDevPort);
    m_iOnvifPort = iDevPort;
    m_iRtspPort = iRtspPort;
}

int CVavUzeice::setEncryptInfo(const char* pszSerialNum, const char* pszEncryptType, const char* pszEncryptKey,
                               const char* pszCloudTime)
{
    {
        std::lock_guard<std::mutex> guard(m_oCloudMutex);
        m_strEncryptKey = textOrEmpty(pszEncryptKey);
        m_strEncryptType = textOrEmpty(pszEncryptType);
        m_strDevSerialNum = textOrEmpty(pszSerialNum);
    }
    // A login without a time keeps the one that the other devices derive from.
    if (pszCloudTime)
        CCloudTime::Set(pszCloudTime);
    m_iDynamicPasswdMode = 1;
    return 0;
}

int CVavUzeice::calcDynamicPasswd()
{
    std::string strType;
    std::string strKey;
    std::string strSerial;
    {
        std::lock_guard<std::mutex> guard(m_oCloudMutex);
        strType = m_strEncryptType;
        strKey = m_strEncryptKey;
        strSerial = m_strDevSerialNum;
    }
    std::string strPasswd;
    int iResult = CCommonFuncDEV::CalcDynamicPasswd(strType, strKey, CCloudTime::Get(), strSerial, strPasswd);
    // A scheme that yields no password must not replace one that works.
    if (iResult == 0 && strPasswd.empty())
        iResult = TAVRIN_E_NOT_SUPPORTED;
    if (iResult != 0) {
        TLOG(4, "Calculate dynamic password fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(),
             handle());
        return iResult;
    }
    setPasswd(strPasswd);
    return 0;
}

int CVavUzeice::updateCloudTime()
{
    void* pCloudHandle = nullptr;
    std::string strDevName;
    std::string strSrvUrl;
    {
        std::lock_guard<std::mutex> guard(m_oCloudMutex);
        pCloudHandle = m_pCloudHandle;
        strDevName = m_strCloudDevName;
        strSrvUrl = m_strCloudSrvUrl;
    }
    tagCIRRALoginNatInfo stNat{};
    const int iResult = CIRRA_GetDeviceNatInfo(pCloudHandle, strDevName.c_str(), &stNat);
    const std::string strTime(stNat.szCloudTime, strnlen(stNat.szCloudTime, sizeof stNat.szCloudTime));
    TLOG(4, "Update cloud time, strSrvUrl : %s, szCloudTime : %s, userID : %p", strSrvUrl.c_str(), strTime.c_str(),
         handle());
    if (iResult != 1) {
        TLOG(4, "Update cloud time fail, retcode : %d, IP : %s, cloud url: %s, userID : %p", iResult, m_strAddr.c_str(),
             strSrvUrl.c_str(), handle());
        return kCloudTimeFailed;
    }
    if (strTime.empty()) {
        TLOG(4, "Update cloud time fail, strSrvUrl : %s, szCloudTime : %s, userID : %p", strSrvUrl.c_str(),
             strTime.c_str(), handle());
        return TAVRIN_E_FAILED;
    }
    CCloudTime::Set(strTime);
    TLOG(4, "Update cloud time succeed, strSrvUrl : %s, szCloudTime : %s, m_strCloudSrvTime : %s, userID : %p",
         strSrvUrl.c_str(), strTime.c_str(), CCloudTime::Get().c_str(), handle());
    return 0;
}

int CVavUzeice::getLiveID(int iChannel, int iStreamType, int iConnMode, int iStreamMode, char* pszLiveID,
                          int& iLiveType)
{
    if (!pszLiveID)
        return TAVRIN_E_INVALID_PARAM;
    // A camera's streams are the device's own; only a recorder names its channels to the cloud.
    const bool bCamera = m_iDevType == TAVRIN_DEVICE_IPC || m_iDevType == TAVRIN_DEVICE_FISHEYE_IPC ||
                         m_iDevType == TAVRIN_DEVICE_ECONOMIC_FISHEYE;
    void* pCloudHandle = nullptr;
    std::string strDevName;
    {
        std::lock_guard<std::mutex> guard(m_oCloudMutex);
        pCloudHandle = m_pCloudHandle;
        strDevName = m_strCloudDevName;
    }
    std::int32_t dwLiveType = iLiveType;
    const int iResult = CIRRA_GetLiveID(pCloudHandle, bCamera ? 0 : iChannel, iStreamType, iConnMode, iStreamMode,
                                        strDevName.c_str(), pszLiveID, kLiveIDSize, &dwLiveType);
    iLiveType = dwLiveType;
    return iResult == 1 ? 0 : kLiveIDRefused;
}

int CVavUzeice::getDistributeInfo(tagTAVRINCloudDevDistributeInfo& stInfo)
{
    void* pCloudHandle = nullptr;
    std::string strDevName;
    {
        std::lock_guard<std::mutex> guard(m_oCloudMutex);
        if (m_bDistributeInfoRead) {
            stInfo = m_stDistributeInfo;
            return 0;
        }
        pCloudHandle = m_pCloudHandle;
        strDevName = m_strCloudDevName;
    }
    tagCIRRADistributeInfo stCloud{};
    const int iResult = CIRRA_GetDistributeInfo(pCloudHandle, strDevName.c_str(), &stCloud);
    if (iResult != 1) {
        TLOG(4, "Get Distribute Info fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(), handle());
        return -1;
    }
    tagTAVRINCloudDevDistributeInfo stRead{};
    stRead.dwState = stCloud.dwState;
    stRead.dwMaxStreams = stCloud.dwMaxStreams;
    stRead.dwCurStreams = stCloud.dwCurStreams;
    // The cloud's field is as long as ours; the copy keeps at most 63 characters whatever it holds.
    char szServer[sizeof stCloud.szServer + 1] = {};
    std::memcpy(szServer, stCloud.szServer, sizeof stCloud.szServer);
    copyText(stRead.szServer, szServer);
    {
        std::lock_guard<std::mutex> guard(m_oCloudMutex);
        m_stDistributeInfo = stRead;
        m_bDistributeInfoRead = true;
    }
    stInfo = stRead;
    return 0;
}

int CVavUzeice::getDevManageInfo(tagTAVRINDevManageInfo& stInfo)
{
    int iResult = m_oHylaPlus.getDevActiveCode(stInfo.szActiveCode);
    if (iResult != 0) {
        TLOG(4, "get Device ActiveCode fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(), handle());
        return iResult;
    }
    iResult = m_oHylaPlus.getDevSerailNum(stInfo.szSerialNumber);
    if (iResult != 0) {
        TLOG(4, "get Device SerailNum fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(), handle());
        return iResult;
    }
    return 0;
}

} // namespace ns_OstrelDEV
