#include "tavrin/login.h"

#include <cstring>
#include <memory>
#include <string>

#include "api/cloud.h"
#include "api/frame.h"
#include "api/live.h"
#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/last_error.h"
#include "device/cloud_ddns.h"
#include "platform/cloud/cirra.h"
#include "session/alarm_handlers.h"
#include "session/keep_alive.h"
#include "tavrin/alarm_io.h"
#include "tavrin/device_info.h"
#include "tavrin/errors.h"

using namespace ns_OstrelDEV;

namespace {

constexpr int kLoginModeKnownMakes = 1;
constexpr int kLoginModeAnyMake = -1;
constexpr std::size_t kPasswordBuffer = 64;

// A device that is not registered yet: the creator's reference goes with it unless the registry takes it.
struct ReleaseRef {
    void operator()(CVavUzeice* pDevice) const { pDevice->ReleaseRef(); }
};
using NewDevice = std::unique_ptr<CVavUzeice, ReleaseRef>;

int _getDeviveInfo_(CVavUzeice& device, tagTAVRINDeviceInfo& stInfo)
{
    stInfo.dwDevType = device.getDevType();
    const bool bOutputs = stInfo.dwDevType == TAVRIN_DEVICE_DECODER || stInfo.dwDevType == TAVRIN_DEVICE_DMC;
    stInfo.dwChannelNum = bOutputs ? device.getVideoOutNum() : device.getVideoInNum();

    // The lists are large; they live on the heap for the moment it takes to count them.
    const auto pInputs = std::make_unique<tagTAVRINAlarmInputInfoList>();
    const auto pOutputs = std::make_unique<tagTAVRINAlarmOutputList>();
    const bool bInputs = device.getAlarmInputInfo(0, *pInputs) == 0;
    const bool bOutputsRead = device.getAlarmOutputList(0, *pOutputs) == 0;
    stInfo.wAlarmInPortNum = static_cast<std::uint16_t>(bInputs ? pInputs->dwSize : 0);
    stInfo.wAlarmOutPortNum = static_cast<std::uint16_t>(bOutputsRead ? pOutputs->dwSize : 0);
    return 0;
}

// The RSA key is asked for at the address the application gave, unless that cannot reach the HYLA service: a
// discovery login (port 0), an IPv6 address and a cloud DDNS address ask the device at its address and port after
// the login.
bool keyAfterLogin(const char* pszAddr, std::uint16_t usPort)
{
    return usPort == 0 || CCommonFuncDEV::IsValidIPV6(pszAddr) || CCloudDdns::IsDdnsAddress(pszAddr);
}

/** The handle of a registered device for a direct login with this data; the one already logged in with it, else a
 *  new one. */
void* _login_(CSingleObjectDEV& registry, const char* pszGivenAddr, std::uint16_t usPort, const char* pszUsername,
              const char* pszPasswd, int iLoginMode, bool bV2, tagTAVRINDeviceInfo* pstDevInfo, int& iError)
{
    // "[::1]" is the address ::1: the device keeps its address without brackets and adds them where a URL needs them.
    const std::size_t uiGivenLength = std::strlen(pszGivenAddr);
    const std::string strAddr = pszGivenAddr[0] == '[' && uiGivenLength > 2 && pszGivenAddr[uiGivenLength - 1] == ']'
                                    ? std::string(pszGivenAddr + 1, uiGivenLength - 2)
                                    : std::string(pszGivenAddr);
    const char* pszAddr = strAddr.c_str();
    if (CVavUzeice* pExisting = registry.getLoginDeviceRef(pszAddr, usPort, pszUsername, pszPasswd)) {
        void* pvHandle = pExisting->handle();
        TLOG(2, "The device is exist, userID : %p", pvHandle);
        if (pstDevInfo)
            _getDeviveInfo_(*pExisting, *pstDevInfo);
        CSingleObjectDEV::releaseDeviceRef(pExisting);
        return pvHandle;
    }

    NewDevice pDevice(new CVavUzeice);
    pDevice->setLoginMode(iLoginMode);
    const bool bKeyAfter = keyAfterLogin(pszAddr, usPort);
    if (!bV2 && !bKeyAfter)
        pDevice->getRSAPublicKey(pszAddr, usPort, pszUsername, pszPasswd);

    const int iResult = bV2 ? pDevice->loginV2(pszAddr, usPort, pszUsername, pszPasswd)
                            : pDevice->login(pszAddr, usPort, pszUsername, pszPasswd);
    if (iResult != 0) {
        TLOG(4, "%s fail, retcode : %d , IP : %s, port : %d", bV2 ? "loginV2" : "_login_", iResult, pszAddr,
             static_cast<int>(usPort));
        iError = iResult;
        return nullptr;
    }
    if (!bV2 && bKeyAfter)
        pDevice->getRSAPublicKey(pDevice->getAddr(), pDevice->getOnvifPort(), pszUsername, pszPasswd);
    if (pstDevInfo)
        _getDeviveInfo_(*pDevice, *pstDevInfo);

    void* pvHandle = registry.addDevice(pDevice.release());
    CKeepAlivePool::addKeepAliveDevice(pvHandle);
    return pvHandle;
}

/** The shape of a login: argument and value checks, the registry, then `fnBody`, which gives the handle. */
template <class Body>
void* loginCall(const Frame& frame, std::initializer_list<Arg> args, Body&& fnBody) noexcept
{
    return guarded<void*>(frame, nullptr, [&]() -> void* {
        if (!frame.argumentsValid(args) || frame.checkValues() != 0)
            return nullptr;
        const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
        if (!registry) {
            frame.notInitialised();
            return nullptr;
        }
        return fnBody(*registry);
    });
}

void* directLogin(const char* pszFunction, int iLoginMode, const char* pszDevIP, std::int16_t wDevPort,
                  const char* pszUserName, const char* pszPassword, tagTAVRINDeviceInfo* pstDevInfo)
{
    const auto check = [&]() -> int {
        if (*pszUserName)
            return 0;
        TLOG(4, "%s. Invalid param, pszUserName : %s", pszFunction, pszUserName);
        return TAVRIN_E_INVALID_PARAM;
    };
    return loginCall(Frame(pszFunction).check(check),
                     {DEVICE_ARG(pszDevIP), ARG(pszUserName), ARG(pszPassword), ARG(pstDevInfo)},
                     [&](CSingleObjectDEV& registry) -> void* {
                         int iError = TAVRIN_E_FAILED;
                         void* pDevice = _login_(registry, pszDevIP, static_cast<std::uint16_t>(wDevPort), pszUserName,
                                                 pszPassword, iLoginMode, false, pstDevInfo, iError);
                         if (!pDevice) {
                             TLOG(4, "%s. Login fail,IP : %s", pszFunction, pszDevIP);
                             setLastError(iError);
                             return nullptr;
                         }
                         TLOG(4, "%s. Login succeed, IP : %s, userID : %p", pszFunction, pszDevIP, pDevice);
                         return pDevice;
                     });
}

// One direct mode of TAVRIN_LoginV2; the two differ in the makes they admit and in the wording of their lines.
struct DirectMode {
    int iLoginMode;
    bool bTextLines; // the emptiness lines show the text, else the field's address
};

constexpr DirectMode gastDirectModes[] = {
    {kLoginModeKnownMakes, true},
    {kLoginModeAnyMake, false},
};

void logDirectResult(const DirectMode& stMode, const char* pszAddr, const void* pvDevice)
{
    if (stMode.bTextLines) {
        if (pvDevice)
            TLOG(4, "TAVRIN_LoginV2. _login_V2 succeed, IP : %s, userID : %p , Mode : %d ", pszAddr, pvDevice,
                 stMode.iLoginMode);
        else
            TLOG(4, "TAVRIN_LoginV2 _login_V2 fail,IP : %s ,Mode : %d ", pszAddr, stMode.iLoginMode);
    } else if (pvDevice) {
        TLOG(4, "TAVRIN_LoginV2 _login_V2 succeed, IP : %s, userID : %p ,Mode : %d ", pszAddr, pvDevice,
             stMode.iLoginMode);
    } else {
        TLOG(4, "TAVRIN_LoginV2 _login_V2 fail,IP : %s ,Mode : %d", pszAddr, stMode.iLoginMode);
    }
}

constexpr std::uint32_t kModeDirect = 0;
constexpr std::uint32_t kModeDirectAny = 2;
constexpr std::uint32_t kHighestMode = 3;
constexpr std::int32_t kHighestPort = 65535;

// 0 when the record's direct-mode fields can be used, else the code (logged).
int checkDirectRecord(const tagTAVRINLoginInfo& stInfo, const DirectMode& stMode)
{
    const struct {
        const char* pszField;
        const char* pszText;
        std::size_t uiSize;
    } astFields[] = {
        {"DevIP", stInfo.szDevIP, sizeof stInfo.szDevIP},
        {"UserName", stInfo.szUserName, sizeof stInfo.szUserName},
        {"Password", stInfo.szPassword, sizeof stInfo.szPassword},
    };
    for (const auto& stField : astFields) {
        const std::size_t uiLength = strnlen(stField.pszText, stField.uiSize);
        if (uiLength == stField.uiSize) {
            TLOG(4, "TAVRIN_LoginV2. Invalid param, sz%s is not terminated", stField.pszField);
            return TAVRIN_E_INVALID_PARAM;
        }
        if (uiLength != 0)
            continue;
        if (stMode.bTextLines)
            TLOG(4, "TAVRIN_LoginV2. Invalid param, sz%s : %s", stField.pszField, stField.pszText);
        else
            TLOG(4, "TAVRIN_LoginV2. Invalid param, psz%s : %p", stField.pszField,
                 static_cast<const void*>(stField.pszText));
        return TAVRIN_E_INVALID_PARAM;
    }
    if (!isDeviceAddress(stInfo.szDevIP)) {
        TLOG(4, "TAVRIN_LoginV2. Invalid param, szDevIP is no host address");
        return TAVRIN_E_INVALID_PARAM;
    }
    // A wider port would be cut to another one.
    if (stInfo.dwDevPort < 0 || stInfo.dwDevPort > kHighestPort) {
        TLOG(4, "TAVRIN_LoginV2. Invalid param, dwDevPort : %d", stInfo.dwDevPort);
        return TAVRIN_E_INVALID_PARAM;
    }
    return 0;
}

} // namespace

int ns_OstrelDEV::fillDeviceInfo(CVavUzeice& device, tagTAVRINDeviceInfo& stInfo)
{
    return _getDeviveInfo_(device, stInfo);
}

void* TAVRIN_Login(const char* pszDevIP, int16_t wDevPort, const char* pszUserName, const char* pszPassword,
                   tagTAVRINDeviceInfo* pstDevInfo)
{
    return directLogin(__func__, kLoginModeKnownMakes, pszDevIP, wDevPort, pszUserName, pszPassword, pstDevInfo);
}

void* TAVRIN_Login_All(const char* pszDevIP, int16_t wDevPort, const char* pszUserName, const char* pszPassword,
                       tagTAVRINDeviceInfo* pstDevInfo)
{
    return directLogin(__func__, kLoginModeAnyMake, pszDevIP, wDevPort, pszUserName, pszPassword, pstDevInfo);
}

void* TAVRIN_LoginV2(const tagTAVRINLoginInfo* pstLoginInfo)
{
    // The record is the caller's; the checks and the login read one copy of it.
    tagTAVRINLoginInfo stInfo{};
    const auto check = [&]() -> int {
        stInfo = *pstLoginInfo;
        if (stInfo.dwLoginMode > kHighestMode)
            return TAVRIN_E_INVALID_PARAM;
        if (stInfo.dwLoginMode == kModeDirect || stInfo.dwLoginMode == kModeDirectAny)
            return checkDirectRecord(stInfo, gastDirectModes[stInfo.dwLoginMode == kModeDirect ? 0 : 1]);
        if (!stInfo.lpUserID) {
            TLOG(4, "TAVRIN_LoginV2. Invalid param, lpUserID : %p", stInfo.lpUserID);
            return TAVRIN_E_INVALID_PARAM;
        }
        if (!stInfo.pstCloudInfo) {
            TLOG(4, "TAVRIN_LoginV2. Invalid param, pstCloudInfo : %p", static_cast<void*>(stInfo.pstCloudInfo));
            return TAVRIN_E_INVALID_PARAM;
        }
        return 0;
    };
    return loginCall(Frame(__func__).check(check), {ARG(pstLoginInfo)}, [&](CSingleObjectDEV& registry) -> void* {
        if (stInfo.dwLoginMode != kModeDirect && stInfo.dwLoginMode != kModeDirectAny) {
            const bool bDynamic = stInfo.dwLoginMode == TAVRIN_LOGIN_CLOUD_DYNAMIC;
            const tagTAVRINCloudDevLoginInfoEx stCloud = *stInfo.pstCloudInfo;
            const CloudLogin stLogin = {stInfo.lpUserID,  textOf(stCloud.szDevUserName), textOf(stCloud.szPassword),
                                        bDynamic ? 1 : 0, stCloud.dwConnectMode,         TAVRIN_LOGIN_MODE_V2};
            void* pDevice = loginCloudDevice(registry, stLogin, nullptr);
            if (!pDevice) {
                if (bDynamic)
                    TLOG(4, "TAVRIN_LoginV2 login by dynamic failed, user id : %p, Device user name : %s",
                         stInfo.lpUserID, stLogin.strDevUserName.c_str());
                else
                    TLOG(4, "TAVRIN_LoginV2. login cloud device failed, user id : %p, Device user name : %s",
                         stInfo.lpUserID, stLogin.strDevUserName.c_str());
                setLastError(TAVRIN_E_COMMON_FAIL);
                return nullptr;
            }
            if (bDynamic)
                TLOG(4, "TAVRIN_LoginV2 login by dynamic succeed, userID : %p, device username : %s", pDevice,
                     stLogin.strDevUserName.c_str());
            else
                TLOG(4, "TAVRIN_LoginV2. Login cloud device succeed, userID : %p, device username : %s", pDevice,
                     stLogin.strDevUserName.c_str());
            return pDevice;
        }
        const DirectMode& stMode = gastDirectModes[stInfo.dwLoginMode == kModeDirect ? 0 : 1];
        int iError = TAVRIN_E_FAILED;
        void* pDevice = _login_(registry, stInfo.szDevIP, static_cast<std::uint16_t>(stInfo.dwDevPort),
                                stInfo.szUserName, stInfo.szPassword, stMode.iLoginMode, true, nullptr, iError);
        logDirectResult(stMode, stInfo.szDevIP, pDevice);
        if (!pDevice)
            setLastError(iError);
        return pDevice;
    });
}

int32_t TAVRIN_GetDeviceInfo(void* lpUserID, tagTAVRINDeviceInfo* pstDevInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstDevInfo)}, "Get device info",
                      [&](CVavUzeice& device) { return _getDeviveInfo_(device, *pstDevInfo); });
}

int32_t TAVRIN_Logout(void* lpUserID)
{
    const Frame frame(__func__);
    return guarded<std::int32_t>(frame, TAVRIN_FALSE, [&]() -> std::int32_t {
        if (!frame.argumentsValid({ARG(lpUserID)}))
            return TAVRIN_FALSE;
        const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
        if (!registry) {
            frame.deviceNotFound(lpUserID);
            return TAVRIN_FALSE;
        }
        // An account handle ends the account; the devices logged in through it stay logged in.
        if (logoutCloudAccount(*registry, lpUserID))
            return TAVRIN_TRUE;
        CKeepAlivePool::deleteKeepAliveDevice(lpUserID);
        // Held across the removal, so that the device outlives its own logout below.
        const CDeviceRef device(*registry, lpUserID);
        // The registry frees the device's find lists and drops its reference; a call still running on the device
        // keeps it until that call lets go. Only the logout that takes the device out goes on, and no call that
        // starts afterwards reaches the device, so nothing subscribes it again once it is unbound.
        if (!device.get() || !registry->removeDevice(lpUserID)) {
            frame.deviceNotFound(lpUserID);
            return TAVRIN_FALSE;
        }
        CVavUzeice& oDevice = *device.get();
        // No callback carries the handle once the logout has returned: a later session may get the same handle.
        CAlarmThreads::endDeviceReports(oDevice);
        // Its media sessions close only once the device is out of the map: a play on another thread that opens
        // meanwhile can no longer register a session under a device that has gone.
        closeDeviceMedia(lpUserID, oDevice.getCloudHandle());
        void* pConnection = oDevice.getConnectHandler();
        // A device that stopped answering is sent nothing more.
        oDevice.logout(static_cast<int>(registry->getTryTimes()));
        // The cloud connection of a device logged in through an account ends with its session.
        if (pConnection)
            CIRRA_Disconnect(pConnection);
        TLOG(4, "Login out succeed, userID : %p", lpUserID);
        return TAVRIN_TRUE;
    });
}

int32_t TAVRIN_GetDevLoginSuccessInfo(void* lpUserID, tagTAVRINDevLoginSuccessInfo* pstDevInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstDevInfo)}, "Get device login success info",
                      [&](CVavUzeice& device) {
                          pstDevInfo->dwNetWorkMode = device.getNetWorkMode();
                          return 0;
                      });
}

int32_t TAVRIN_GetDevPassword(void* lpUserID, char* pszPassword)
{
    const auto failLine = [&](int) { TLOG(4, "Get device password fail,userID : %p", lpUserID); };
    return deviceCall(Frame(__func__).failLine(failLine), {ARG(lpUserID), ARG(pszPassword)}, nullptr,
                      [&](CVavUzeice& device) {
                          const std::string strPasswd = device.getPasswd();
                          if (strPasswd.empty())
                              return static_cast<int>(TAVRIN_E_FAILED);
                          const std::size_t uiLength = strPasswd.copy(pszPassword, kPasswordBuffer - 1);
                          pszPassword[uiLength] = '\0';
                          return 0;
                      });
}
