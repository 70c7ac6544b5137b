// What the cloud functions share: the conversion of a cloud code and the shape of a call into the cloud client.
#pragma once

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>

#include "api/frame.h"
#include "session/cloud_login.h"

namespace ns_OstrelDEV {

/** The library code for a cloud code; -1 for one that the table does not hold. */
int convertCloudErrorToTavrinError(int iCloudError);
/** The reverse of a few library codes that name cloud failures (15, 16, 18); others unchanged. */
int convertToCloudError(int iError);

/**
 * Reads the cloud client's last failure on this thread, stores its conversion as the last error and hands both
 * codes to `fnLine` for the failure line.
 */
void storeCloudFailure(const std::function<void(int iCloudError, int iError)>& fnLine);

/**
 * The shape of a cloud function: its arguments are checked in order (5), and `fnBody` runs on what passed; an
 * exception becomes the frame's failure and `onFail`.
 */
template <class R, class Body>
R cloudCall(const Frame& frame, std::initializer_list<Arg> args, R onFail, Body&& fnBody) noexcept
{
    return guarded<R>(frame, onFail, [&]() -> R {
        if (!frame.argumentsValid(args) || frame.checkValues() != 0)
            return onFail;
        return fnBody();
    });
}

/**
 * A single cloud call that answers 1 on success: TRUE, else the cloud's failure is stored and `fnLine(cloud, code)`
 * writes the failure line.
 */
template <class Call>
std::int32_t cloudAction(const Frame& frame, std::initializer_list<Arg> args,
                         const std::function<void(int, int)>& fnLine, Call&& fnCall) noexcept
{
    return cloudCall<std::int32_t>(frame, args, TAVRIN_FALSE, [&]() -> std::int32_t {
        if (fnCall() == 1)
            return TAVRIN_TRUE;
        storeCloudFailure(fnLine);
        return TAVRIN_FALSE;
    });
}

/** Logs the account out when `lpUserID` is one: its pull streams, lists and cached devices go. */
bool logoutCloudAccount(CSingleObjectDEV& registry, void* lpUserID);

/** A cloud address for the log: its user information and its query written as "***". */
std::string maskCloudUrl(const std::string& strUrl);

/** Masks all but the last two characters of a code that is enough to claim a device, for log lines. */
std::string maskCode(const char* pszCode);

} // namespace ns_OstrelDEV

namespace ns_OstrelDEV {

/** What one cloud-device login is given. */
struct CloudLogin {
    void* pAccount;
    std::string strDevUserName;
    std::string strPassword;
    int iUseDynamicPasswd;
    int iConnectMode;
    tagTAVRINLoginMode enLoginMode;
};

/**
 * Logs the device in through the account and registers it, with the account handle set: the registered device's
 * handle, or null. `pstDevInfo`, when given, is filled from it.
 */
void* loginCloudDevice(CSingleObjectDEV& registry, const CloudLogin& stLogin, tagTAVRINDeviceInfo* pstDevInfo);
/** The device information that a login hands back. */
int fillDeviceInfo(CVavUzeice& device, tagTAVRINDeviceInfo& stInfo);

/** A terminated text from a fixed field, also when the caller left it unterminated. */
template <std::size_t N>
std::string textOf(const char (&szField)[N])
{
    return std::string(szField, strnlen(szField, N));
}

} // namespace ns_OstrelDEV
