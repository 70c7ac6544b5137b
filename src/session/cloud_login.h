// Logging in to a device of a cloud account: the cloud is asked for a connection in one network mode after
// another, and the device is logged in at the address and ports that the connection names. For connect mode 1
// the last two modes race, and the first worker to log in keeps its device.
#pragma once

#include <string>

#include "base/lock.h"
#include "base/thread.h"
#include "device/VavUzeice.h"
#include "platform/cloud/cirra.h"
#include "session/cloud_accounts.h"

namespace ns_OstrelDEV {

/** Which device login a worker runs: 2 the light one of the login record, any other value the full one. */
enum tagTAVRINLoginMode {
    TAVRIN_LOGIN_MODE_FULL = 1,
    TAVRIN_LOGIN_MODE_V2 = 2,
};

/** One attempt in one network mode: on the caller's thread (`loginDevice`), or racing as a thread. */
class CTavrinLoginThread : public JThread {
public:
    CTavrinLoginThread() = default;
    ~CTavrinLoginThread() override;

    /** 4 for a null account handle (nothing stored), else 0. */
    int setDevLoginParam(void* pCloudHandle, const std::string& strDevUserName, const std::string& strPassword,
                         int iUseDynamicPasswd);
    void setNetMode(int iNetMode) { m_iNetMode = iNetMode; }
    void setDevLoginMode(tagTAVRINLoginMode enLoginMode) { m_enLoginMode = enLoginMode; }
    /** The racing workers' shared lock and success flag; 4 when either is null. */
    int setLoginLockParam(CRWLock* pLoginLock, int* piLoginFlag);
    void setNatInfo(const tagCIRRALoginNatInfo* pstNatInfo) { m_stNatInfo = *pstNatInfo; }
    /** Asks the cloud for the device's NAT information: its result, 1 on success. */
    int getDevNatInfo();
    /**
     * One attempt on the calling thread: the logged-in device (the caller's reference) or null. `iStopCode` is set
     * only when the dynamic password ends the attempt (8: the device has none).
     */
    CVavUzeice* loginDevice(int& iStopCode);

protected:
    void* Thread() override;

private:
    /** The connection, or null (logged). */
    void* connect(tagCIRRADeviceNetWork& stNetWork);
    /** 0 with the password replaced when the dynamic one is asked for; 8 when the device has none; else the code. */
    int calcDynamicPasswd(const tagCIRRALoginNatInfo& stNatInfo, const std::string& strCloudSvrIP);
    /** A new device logged in at the connection's address and ports, or null. */
    CVavUzeice* loginDevice(const std::string& strLoginUserName, const tagCIRRADeviceNetWork& stNetWork);
    /**
     * The dynamic password and the device login over an open connection, which a failure closes; a failed
     * password computation's code goes into `iStopCode`.
     */
    CVavUzeice* loginConnected(void* pConnection, const tagCIRRADeviceNetWork& stNetWork, int& iStopCode);
    /** What a won attempt gives the device, and its entry in the account's cache. */
    void setUpDevice(CVavUzeice& device, void* pConnection, const tagCIRRADeviceNetWork& stNetWork);
    void addLoginDev(CVavUzeice* pDevice, const std::string& strLoginUserName, int iNetMode,
                     const tagCIRRALoginNatInfo& stNatInfo, const tagCIRRADeviceNetWork& stNetWork);

    void* m_pCloudHandle = nullptr;
    std::string m_strDevUserName;
    std::string m_strPassword;
    int m_iNetMode = 0;
    int m_iUseDynamicPasswd = 0;
    CRWLock* m_pLoginLock = nullptr;
    int* m_piLoginFlag = nullptr;
    tagCIRRALoginNatInfo m_stNatInfo{};
    tagTAVRINLoginMode m_enLoginMode = TAVRIN_LOGIN_MODE_FULL;
};

/** One cloud-device login: made, given its parameters, run once and destroyed, which waits for its workers. */
class CTavrinLoginManager {
public:
    CTavrinLoginManager() = default;
    ~CTavrinLoginManager();
    CTavrinLoginManager(const CTavrinLoginManager&) = delete;
    CTavrinLoginManager& operator=(const CTavrinLoginManager&) = delete;

    /** 4 for a null account handle (nothing stored), else 0. */
    int setDevLoginParam(void* pCloudHandle, const std::string& strDevUserName, const std::string& strPassword,
                         int iUseDynamicPasswd, int iConnectMode);
    /** The logged-in device (the caller's reference), or null. */
    CVavUzeice* login(tagTAVRINLoginMode enLoginMode);
    /** 1 and the account's cached entry of the device copied out; 0 when the account has none. */
    int searchLoginDev(CCloudDevInfo* pstEntry);
    /**
     * Logs a cached device in again, in the entry's network mode and with its NAT information, by the full login;
     * the device (also stored in the caller's entry) or null.
     */
    CVavUzeice* loginExistDev(CCloudDevInfo& stEntry);

private:
    int startThread();
    CVavUzeice* getLoginResult();
    /** Prepares a worker with the login's parameters; 4 for a null handle. */
    int prepare(CTavrinLoginThread& oWorker, int iNetMode);

    void* m_pCloudHandle = nullptr;
    std::string m_strDevUserName;
    std::string m_strPassword;
    int m_iUseDynamicPasswd = 0;
    CTavrinLoginThread m_aLoginThread[2];
    CRWLock m_oLoginLock;
    int m_iLoginFlag = 0; // under m_oLoginLock
    int m_iConnectMode = 0;
    tagTAVRINLoginMode m_enLoginMode = TAVRIN_LOGIN_MODE_FULL;
    CVavUzeice* m_pClaimed = nullptr; // the device that the login handed out
};

} // namespace ns_OstrelDEV
