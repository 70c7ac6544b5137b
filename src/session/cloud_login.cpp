#include "session/cloud_login.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "base/bp_log.h"
#include "device/cloud_time.h"
#include "session/sigleObject.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kNoDynamicPasswd = TAVRIN_E_NOT_SUPPORTED;
constexpr auto kSecondWorkerPause = std::chrono::milliseconds(500);
constexpr auto kPollInterval = std::chrono::milliseconds(5);

// The device's network mode for each network mode of the cloud (1 to 5).
int deviceNetMode(int iNetMode)
{
    static constexpr int gaDeviceNetMode[] = {0, 0, 1, 2, 4, 3};
    return iNetMode >= 1 && iNetMode <= 5 ? gaDeviceNetMode[iNetMode] : 0;
}

std::string text(const char* pszField, std::size_t uiSize)
{
    return std::string(pszField, strnlen(pszField, uiSize));
}
#define FIELD(record, field) text((record).field, sizeof(record).field)

// A device that is not registered: its creator's reference goes with it.
void destroyDevice(CVavUzeice* pDevice)
{
    if (pDevice)
        pDevice->ReleaseRef();
}

} // namespace

// ---- Worker ------------------------------------------------------------------------------------------------------

CTavrinLoginThread::~CTavrinLoginThread()
{
    Close();
}

int CTavrinLoginThread::setDevLoginParam(void* pCloudHandle, const std::string& strDevUserName,
                                         const std::string& strPassword, int iUseDynamicPasswd)
{
    if (!pCloudHandle)
        return TAVRIN_E_NULL_POINT;
    m_pCloudHandle = pCloudHandle;
    m_strDevUserName = strDevUserName;
    m_strPassword = strPassword;
    m_iUseDynamicPasswd = iUseDynamicPasswd;
    return 0;
}

int CTavrinLoginThread::setLoginLockParam(CRWLock* pLoginLock, int* piLoginFlag)
{
    if (!pLoginLock || !piLoginFlag)
        return TAVRIN_E_NULL_POINT;
    m_pLoginLock = pLoginLock;
    m_piLoginFlag = piLoginFlag;
    return 0;
}

int CTavrinLoginThread::getDevNatInfo()
{
    m_stNatInfo = tagCIRRALoginNatInfo{};
    return CIRRA_GetDeviceNatInfo(m_pCloudHandle, m_strDevUserName.c_str(), &m_stNatInfo);
}

void* CTavrinLoginThread::connect(tagCIRRADeviceNetWork& stNetWork)
{
    stNetWork = tagCIRRADeviceNetWork{};
    void* pConnection = CIRRA_Connect(m_pCloudHandle, m_strDevUserName.c_str(), m_iNetMode, &m_stNatInfo, &stNetWork);
    if (!pConnection)
        TLOG(4, "CIRRA_Connect Fail, Mode : %d", m_iNetMode);
    return pConnection;
}

int CTavrinLoginThread::calcDynamicPasswd(const tagCIRRALoginNatInfo& stNatInfo, const std::string& strCloudSvrIP)
{
    if (m_iUseDynamicPasswd != 1)
        return 0;
    if (stNatInfo.szEncryptType[0] == '\0') {
        TLOG(4,
             "Login cloud device by dynamic. Device not support dynamic password, UserID : %p, device user name : %s, "
             "thread id : %p",
             m_pCloudHandle, m_strDevUserName.c_str(), static_cast<void*>(this));
        return kNoDynamicPasswd;
    }
    // The password is derived on an object of its own, which no one else sees.
    CVavUzeice* pScratch = new CVavUzeice;
    pScratch->setCloudSvrIP(strCloudSvrIP.c_str());
    pScratch->setEncryptInfo(FIELD(stNatInfo, szDevSerialNum).c_str(), FIELD(stNatInfo, szEncryptType).c_str(),
                             FIELD(stNatInfo, szEncryptKey).c_str(), FIELD(stNatInfo, szCloudTime).c_str());
    CCloudTime::MarkRunTime();
    const int iResult = pScratch->calcDynamicPasswd();
    if (iResult == 0)
        m_strPassword = pScratch->getPasswd();
    destroyDevice(pScratch);
    return iResult;
}

CVavUzeice* CTavrinLoginThread::loginDevice(const std::string& strLoginUserName, const tagCIRRADeviceNetWork& stNetWork)
{
    CVavUzeice* pDevice = new CVavUzeice;
    pDevice->setNetWorkMode(deviceNetMode(m_iNetMode));
    pDevice->setCloudHandle(m_pCloudHandle);
    pDevice->setDevPort(stNetWork.dwDevPort, stNetWork.dwRtspPort);
    const std::string strAddr = FIELD(stNetWork, szIPAddr);
    const int iResult =
        m_enLoginMode == TAVRIN_LOGIN_MODE_V2
            ? pDevice->loginV2(strAddr, static_cast<std::uint16_t>(stNetWork.dwDevPort), strLoginUserName,
                               m_strPassword)
            : pDevice->login(strAddr, static_cast<std::uint16_t>(stNetWork.dwDevPort), strLoginUserName, m_strPassword);
    if (iResult != 0) {
        TLOG(4, "login thread delete, Mode=%d", m_iNetMode);
        destroyDevice(pDevice);
        return nullptr;
    }
    return pDevice;
}

void CTavrinLoginThread::setUpDevice(CVavUzeice& device, void* pConnection, const tagCIRRADeviceNetWork& stNetWork)
{
    const std::string strCloudSvrIP = FIELD(stNetWork, szCloudSvrIP);
    device.setCloudSvrIP(strCloudSvrIP.c_str());
    device.setEncryptInfo(FIELD(m_stNatInfo, szDevSerialNum).c_str(), FIELD(m_stNatInfo, szEncryptType).c_str(),
                          FIELD(m_stNatInfo, szEncryptKey).c_str(), FIELD(m_stNatInfo, szCloudTime).c_str());
    device.setIsCloudLogin(1);
    device.setConnectHandler(pConnection);
    device.setCloudDevName(m_strDevUserName);
    device.setCloudSrvUrl(strCloudSvrIP);
    CCloudTime::MarkRunTime();
    addLoginDev(&device, FIELD(m_stNatInfo, szLoginUserName), stNetWork.dwNetWorkMode, m_stNatInfo, stNetWork);
}

void CTavrinLoginThread::addLoginDev(CVavUzeice* pDevice, const std::string& strLoginUserName, int iNetMode,
                                     const tagCIRRALoginNatInfo& stNatInfo, const tagCIRRADeviceNetWork& stNetWork)
{
    const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
    if (!registry)
        return;
    CCloudDevInfo stEntry;
    stEntry.m_strDevUserName = m_strDevUserName;
    stEntry.m_strLoginUserName = strLoginUserName;
    stEntry.m_iNetMode = iNetMode;
    stEntry.m_pDevice = pDevice;
    stEntry.m_stNatInfo = stNatInfo;
    stEntry.m_stDevNetWork = stNetWork;
    CCloudAccounts& accounts = registry->cloudAccounts();
    JWriteAutoLock guard(accounts.cacheLock());
    accounts.fileDeviceLocked(m_pCloudHandle, stEntry);
}

CVavUzeice* CTavrinLoginThread::loginDevice(int& iStopCode)
{
    tagCIRRADeviceNetWork stNetWork{};
    void* pConnection = connect(stNetWork);
    if (!pConnection)
        return nullptr;
    TLOG(4, "CIRRA_Connect success, Mode : %d", m_iNetMode);
    CVavUzeice* pDevice = loginConnected(pConnection, stNetWork, iStopCode);
    if (pDevice)
        setUpDevice(*pDevice, pConnection, stNetWork);
    return pDevice;
}

CVavUzeice* CTavrinLoginThread::loginConnected(void* pConnection, const tagCIRRADeviceNetWork& stNetWork,
                                               int& iStopCode)
{
    const int iDynamic = calcDynamicPasswd(m_stNatInfo, FIELD(stNetWork, szCloudSvrIP));
    if (iDynamic != 0) {
        iStopCode = iDynamic;
        CIRRA_Disconnect(pConnection);
        return nullptr;
    }
    CVavUzeice* pDevice = loginDevice(FIELD(m_stNatInfo, szLoginUserName), stNetWork);
    if (!pDevice)
        CIRRA_Disconnect(pConnection);
    return pDevice;
}

void* CTavrinLoginThread::Thread()
{
    tagCIRRADeviceNetWork stNetWork{};
    void* pConnection = connect(stNetWork);
    if (!pConnection)
        return nullptr;
    int iStopCode = 0; // a racing attempt that fails simply loses
    CVavUzeice* pDevice = loginConnected(pConnection, stNetWork, iStopCode);
    if (!pDevice)
        return nullptr;
    JWriteAutoLock guard(*m_pLoginLock);
    if (*m_piLoginFlag == 1) {
        // The other worker won; this device was never registered.
        CIRRA_Disconnect(pConnection);
        destroyDevice(pDevice);
        return nullptr;
    }
    *m_piLoginFlag = 1;
    setUpDevice(*pDevice, pConnection, stNetWork);
    TLOG(4, "CTavrinLoginThread, Login device success, network mode : %d", stNetWork.dwNetWorkMode);
    return pDevice;
}

// ---- Manager -----------------------------------------------------------------------------------------------------

CTavrinLoginManager::~CTavrinLoginManager()
{
    for (CTavrinLoginThread& oWorker : m_aLoginThread) {
        oWorker.Close(false);
        // A device that a worker left behind unclaimed is nobody's.
        auto* pDevice = static_cast<CVavUzeice*>(oWorker.GetReturnValue());
        if (pDevice != m_pClaimed)
            destroyDevice(pDevice);
    }
}

int CTavrinLoginManager::setDevLoginParam(void* pCloudHandle, const std::string& strDevUserName,
                                          const std::string& strPassword, int iUseDynamicPasswd, int iConnectMode)
{
    if (!pCloudHandle)
        return TAVRIN_E_NULL_POINT;
    m_pCloudHandle = pCloudHandle;
    m_strDevUserName = strDevUserName;
    m_strPassword = strPassword;
    m_iUseDynamicPasswd = iUseDynamicPasswd;
    m_iConnectMode = iConnectMode;
    return 0;
}

int CTavrinLoginManager::prepare(CTavrinLoginThread& oWorker, int iNetMode)
{
    const int iResult = oWorker.setDevLoginParam(m_pCloudHandle, m_strDevUserName, m_strPassword, m_iUseDynamicPasswd);
    if (iResult != 0)
        return iResult;
    oWorker.setNetMode(iNetMode);
    oWorker.setDevLoginMode(m_enLoginMode);
    return 0;
}

CVavUzeice* CTavrinLoginManager::login(tagTAVRINLoginMode enLoginMode)
{
    m_enLoginMode = enLoginMode;
    CTavrinLoginThread oLocal;
    if (prepare(oLocal, 0) != 0)
        return nullptr;
    if (oLocal.getDevNatInfo() != 1)
        return nullptr;

    struct Sequence {
        int aiModes[3];
        int iCount;
        bool bStopOnNoDynamic; // after modes 1 and 2
        bool bRace;
    };
    Sequence stSeq = {{1, 2, 3}, 3, true, false};
    if (m_iConnectMode == 1)
        stSeq = {{1, 2, 0}, 2, true, true};
    else if (m_iConnectMode == 2)
        stSeq = {{5, 0, 0}, 1, false, false};
    else if (m_iConnectMode == 3)
        stSeq = {{4, 0, 0}, 1, false, false};

    int iStopCode = 0;
    for (int i = 0; i < stSeq.iCount; ++i) {
        const int iNetMode = stSeq.aiModes[i];
        oLocal.setNetMode(iNetMode);
        if (CVavUzeice* pDevice = oLocal.loginDevice(iStopCode)) {
            TLOG(4, "CTavrinLoginManager, Login device success, connect mode : %d, network mode : %d", m_iConnectMode,
                 iNetMode);
            return pDevice;
        }
        if (stSeq.bStopOnNoDynamic && iNetMode <= 2 && iStopCode == kNoDynamicPasswd) {
            TLOG(4, "CTavrinLoginManager Fail, evice not support dynamic password, UserName : %s, Mode : %d",
                 m_strDevUserName.c_str(), m_iConnectMode);
            return nullptr;
        }
    }
    if (!stSeq.bRace)
        return nullptr;
    const int iResult = startThread();
    if (iResult != 0) {
        TLOG(4, "CTavrinLoginManager, startThread failed, connect mode : %d, retcode : %d", m_iConnectMode, iResult);
        return nullptr;
    }
    return getLoginResult();
}

int CTavrinLoginManager::searchLoginDev(CCloudDevInfo* pstEntry)
{
    const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
    if (!registry || !pstEntry)
        return 0;
    CCloudAccounts& accounts = registry->cloudAccounts();
    JReadAutoLock guard(accounts.cacheLock());
    return accounts.findDeviceLocked(m_pCloudHandle, m_strDevUserName, *pstEntry) == 0 ? 1 : 0;
}

CVavUzeice* CTavrinLoginManager::loginExistDev(CCloudDevInfo& stEntry)
{
    CTavrinLoginThread oLocal;
    if (prepare(oLocal, stEntry.m_iNetMode) != 0)
        return nullptr;
    oLocal.setDevLoginMode(TAVRIN_LOGIN_MODE_FULL);
    oLocal.setNatInfo(&stEntry.m_stNatInfo);
    int iStopCode = 0;
    CVavUzeice* pDevice = oLocal.loginDevice(iStopCode);
    if (pDevice)
        stEntry.m_pDevice = pDevice;
    return pDevice;
}

int CTavrinLoginManager::startThread()
{
    static constexpr int gaRaceModes[] = {5, 4};
    for (int i = 0; i < 2; ++i) {
        CTavrinLoginThread& oWorker = m_aLoginThread[i];
        const int iResult = prepare(oWorker, gaRaceModes[i]);
        if (iResult != 0)
            return iResult;
        oWorker.setLoginLockParam(&m_oLoginLock, &m_iLoginFlag);
        if (oWorker.getDevNatInfo() != 1)
            continue;
        if (oWorker.IsRunning())
            oWorker.Close(false);
        if (i == 1)
            std::this_thread::sleep_for(kSecondWorkerPause);
        oWorker.Start();
    }
    return 0;
}

CVavUzeice* CTavrinLoginManager::getLoginResult()
{
    for (;;) {
        bool bRunning = false;
        for (CTavrinLoginThread& oWorker : m_aLoginThread) {
            if (oWorker.IsRunning()) {
                bRunning = true;
                continue;
            }
            auto* pDevice = static_cast<CVavUzeice*>(oWorker.GetReturnValue());
            if (pDevice) {
                TLOG(2, "CTavrinLoginManager getResult, %p", static_cast<void*>(pDevice));
                oWorker.Close(false);
                m_pClaimed = pDevice;
                return pDevice;
            }
        }
        if (!bRunning) {
            TLOG(2, "CTavrinLoginManager login All Failed");
            return nullptr;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

} // namespace ns_OstrelDEV
