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

// The lines of one login function: before the login (null for none), on success with the new device handle, and
// on failure with the account handle; each with the device user name.
using LoginLine = void (*)(void* pvHandle, const char* pszDevUserName);
struct LoginLines {
    LoginLine pfnBegin;
    LoginLine pfnSucceed;
    LoginLine pfnFail;
};

void dynamicSucceed(void* pvDevice, const char* pszDevUserName)
{
    TLOG(4, "Login dynamic succeed, userID : %p, device username : %s", pvDevice, pszDevUserName);
}

template <class Record>
void* cloudDevLogin(const char* pszName, const LoginLines& stLines, void* lpUserID, const Record* pstCloudInfo,
                    tagTAVRINDeviceInfo* pstDevInfo, int iUseDynamicPasswd, bool bRecordConnectMode)
{
    const Frame frame(pszName);
    return cloudCall<void*>(frame, {ARG(lpUserID), ARG(pstCloudInfo), ARG(pstDevInfo)}, nullptr, [&]() -> void* {
        const Record stRecord = *pstCloudInfo;
        const std::string strDevUserName = textOf(stRecord.szDevUserName);
        if (stLines.pfnBegin)
            stLines.pfnBegin(lpUserID, strDevUserName.c_str());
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
        void* pDevice = loginCloudDevice(*registry, stLogin, pstDevInfo);
        if (!pDevice) {
            stLines.pfnFail(lpUserID, strDevUserName.c_str());
            setLastError(TAVRIN_E_COMMON_FAIL);
            return nullptr;
        }
        stLines.pfnSucceed(pDevice, strDevUserName.c_str());
        return pDevice;
    });
}

} // namespace

void* ns_OstrelDEV::loginCloudDevice(CSingleObjectDEV& registry, const CloudLogin& stLogin,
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
    void* pvHandle = registry.addDevice(pDevice);
    CKeepAlivePool::addKeepAliveDevice(pvHandle);
    if (pstDevInfo)
        fillDeviceInfo(*pDevice, *pstDevInfo);
    return pvHandle;
}

void* TAVRIN_LoginCloudDev(void* lpUserID, const tagTAVRINCloudDevLoginInfo* pstCloudInfo,
                           tagTAVRINDeviceInfo* pstDevInfo)
{
    const LoginLines stLines = {
        nullptr,
        [](void* pvDevice, const char* pszName) {
            TLOG(4, "TAVRIN_LoginCloudDev. Login cloud device succeed, userID : %p, device username : %s", pvDevice,
                 pszName);
        },
        [](void* pvAccount, const char* pszName) {
            TLOG(4, "TAVRIN_LoginCloudDev. login cloud device failed, user id : %p, Device user name : %s", pvAccount,
                 pszName);
        }};
    return cloudDevLogin(__func__, stLines, lpUserID, pstCloudInfo, pstDevInfo, 0, false);
}

void* TAVRIN_LoginCloudDevEx(void* lpUserID, const tagTAVRINCloudDevLoginInfoEx* pstCloudInfo,
                             tagTAVRINDeviceInfo* pstDevInfo)
{
    const LoginLines stLines = {
        nullptr,
        [](void* pvDevice, const char* pszName) {
            TLOG(4, "TAVRIN_LoginCloudDevEx. Login cloud device succeed, userID : %p, device username : %s", pvDevice,
                 pszName);
        },
        [](void* pvAccount, const char* pszName) {
            TLOG(4, "TAVRIN_LoginCloudDevEx. login cloud device failed, user id : %p, Device user name : %s", pvAccount,
                 pszName);
        }};
    return cloudDevLogin(__func__, stLines, lpUserID, pstCloudInfo, pstDevInfo, 0, false);
}

void* TAVRIN_LoginByDynamic(void* lpUserID, const tagTAVRINCloudDevLoginInfo* pstCloudInfo,
                            tagTAVRINDeviceInfo* pstDevInfo)
{
    const LoginLines stLines = {nullptr, dynamicSucceed, [](void* pvAccount, const char* pszName) {
                                    TLOG(4,
                                         "TAVRIN_LoginByDynamic. login cloud device failed, user id : %p, Device user "
                                         "name : %s",
                                         pvAccount, pszName);
                                }};
    return cloudDevLogin(__func__, stLines, lpUserID, pstCloudInfo, pstDevInfo, 1, false);
}

void* TAVRIN_LoginByDynamicEx(void* lpUserID, const tagTAVRINCloudDevLoginInfoEx* pstCloudInfo,
                              tagTAVRINDeviceInfo* pstDevInfo)
{
    const LoginLines stLines = {
        [](void* pvAccount, const char* pszName) {
            TLOG(4, "TAVRIN_LoginByDynamicEx. login cloud device begin, user id : %p, Device user name : %s", pvAccount,
                 pszName);
        },
        dynamicSucceed,
        [](void* pvAccount, const char* pszName) {
            TLOG(4, "TAVRIN_LoginByDynamicEx. login cloud device failed, , user id : %p, Device user name : %s",
                 pvAccount, pszName);
        }};
    return cloudDevLogin(__func__, stLines, lpUserID, pstCloudInfo, pstDevInfo, 1, false);
}

void* TAVRIN_LoginCloudDeviceByDynamic(void* lpUserID, const tagTAVRINCloudDevLoginInfoEx* pstCloudInfo,
                                       tagTAVRINDeviceInfo* pstDevInfo)
{
    const LoginLines stLines = {
        [](void* pvAccount, const char* pszName) {
            TLOG(4, "TAVRIN_LoginCloudDeviceByDynamic. login cloud device begin, user id : %p, Device user name : %s",
                 pvAccount, pszName);
        },
        dynamicSucceed,
        [](void* pvAccount, const char* pszName) {
            TLOG(4,
                 "TAVRIN_LoginCloudDeviceByDynamic. login cloud device failed, , user id : %p, Device user name : %s",
                 pvAccount, pszName);
        }};
    return cloudDevLogin(__func__, stLines, lpUserID, pstCloudInfo, pstDevInfo, 1, true);
}
