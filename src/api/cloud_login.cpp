// Logging in to a device of a cloud account.
#include "api/cloud.h"
#include "base/bp_log.h"
#include "base/last_error.h"
#include "session/keep_alive.h"
#include "session/sigleObject.h"
#include "tavrin/cloud.h"
#include "tavrin/errors.h"

using namespace ns_OstrelDEV;

namespace {

constexpr int kConnectAll = 1;

// What tells the five functions apart: their lines and whether the record's connect mode is read.
struct LoginLines {
    const char* pszBegin; // null for none
    bool bDynamicSucceed; // the common "Login dynamic succeed" line, else "<name>. Login cloud device succeed"
    const char* pszFailSeparator;
};

template <class Record>
void* cloudDevLogin(const char* pszName, const LoginLines& stLines, void* lpUserID, const Record* pstCloudInfo,
                    tagTAVRINDeviceInfo* pstDevInfo, int iUseDynamicPasswd, bool bRecordConnectMode)
{
    const Frame frame(pszName);
    return cloudCall<void*>(frame, {ARG(lpUserID), ARG(pstCloudInfo), ARG(pstDevInfo)}, nullptr, [&]() -> void* {
        const Record stRecord = *pstCloudInfo;
        const std::string strDevUserName = textOf(stRecord.szDevUserName);
        if (stLines.pszBegin)
            TLOG(4, "%s. login cloud device begin, user id : %p, Device user name : %s", pszName, lpUserID,
                 strDevUserName.c_str());
        const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
        if (!registry) {
            frame.notInitialised();
            return nullptr;
        }
        int iConnectMode = kConnectAll;
        if constexpr (std::is_same_v<Record, tagTAVRINCloudDevLoginInfoEx>)
            if (bRecordConnectMode)
                iConnectMode = stRecord.dwConnectMode;
        const CloudLogin stLogin = {lpUserID,          strDevUserName, textOf(stRecord.szPassword),
                                    iUseDynamicPasswd, iConnectMode,   TAVRIN_LOGIN_MODE_FULL};
        CVavUzeice* pDevice = loginCloudDevice(*registry, stLogin, pstDevInfo);
        if (!pDevice) {
            TLOG(4, "%s. login cloud device failed,%s user id : %p, Device user name : %s", pszName,
                 stLines.pszFailSeparator, lpUserID, strDevUserName.c_str());
            setLastError(TAVRIN_E_COMMON_FAIL);
            return nullptr;
        }
        if (stLines.bDynamicSucceed)
            TLOG(4, "Login dynamic succeed, userID : %p, device username : %s", static_cast<void*>(pDevice),
                 strDevUserName.c_str());
        else
            TLOG(4, "%s. Login cloud device succeed, userID : %p, device username : %s", pszName,
                 static_cast<void*>(pDevice), strDevUserName.c_str());
        return pDevice;
    });
}

} // namespace

CVavUzeice* ns_OstrelDEV::loginCloudDevice(CSingleObjectDEV& registry, const CloudLogin& stLogin,
                                           tagTAVRINDeviceInfo* pstDevInfo)
{
    CVavUzeice* pDevice = nullptr;
    {
        // Destroying the manager waits for a worker that is still connecting.
        CTavrinLoginManager oManager;
        if (oManager.setDevLoginParam(stLogin.pAccount, stLogin.strDevUserName, stLogin.strPassword,
                                      stLogin.iUseDynamicPasswd, stLogin.iConnectMode) != 0)
            return nullptr;
        pDevice = oManager.login(stLogin.enLoginMode);
    }
    if (!pDevice)
        return nullptr;
    pDevice->setCloudHandle(stLogin.pAccount);
    registry.addDevice(pDevice);
    CKeepAlivePool::addDevice(pDevice);
    if (pstDevInfo)
        fillDeviceInfo(*pDevice, *pstDevInfo);
    return pDevice;
}

void* TAVRIN_LoginCloudDev(void* lpUserID, const tagTAVRINCloudDevLoginInfo* pstCloudInfo,
                           tagTAVRINDeviceInfo* pstDevInfo)
{
    return cloudDevLogin(__func__, {nullptr, false, ""}, lpUserID, pstCloudInfo, pstDevInfo, 0, false);
}

void* TAVRIN_LoginCloudDevEx(void* lpUserID, const tagTAVRINCloudDevLoginInfoEx* pstCloudInfo,
                             tagTAVRINDeviceInfo* pstDevInfo)
{
    return cloudDevLogin(__func__, {nullptr, false, ""}, lpUserID, pstCloudInfo, pstDevInfo, 0, false);
}

void* TAVRIN_LoginByDynamic(void* lpUserID, const tagTAVRINCloudDevLoginInfo* pstCloudInfo,
                            tagTAVRINDeviceInfo* pstDevInfo)
{
    return cloudDevLogin(__func__, {nullptr, true, ""}, lpUserID, pstCloudInfo, pstDevInfo, 1, false);
}

void* TAVRIN_LoginByDynamicEx(void* lpUserID, const tagTAVRINCloudDevLoginInfoEx* pstCloudInfo,
                              tagTAVRINDeviceInfo* pstDevInfo)
{
    return cloudDevLogin(__func__, {"", true, " ,"}, lpUserID, pstCloudInfo, pstDevInfo, 1, false);
}

void* TAVRIN_LoginCloudDeviceByDynamic(void* lpUserID, const tagTAVRINCloudDevLoginInfoEx* pstCloudInfo,
                                       tagTAVRINDeviceInfo* pstDevInfo)
{
    return cloudDevLogin(__func__, {"", true, " ,"}, lpUserID, pstCloudInfo, pstDevInfo, 1, true);
}
