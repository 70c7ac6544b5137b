/* Logs in to a device and prints its alarms and exceptions until Enter is pressed.
 *
 *     alarms ADDRESS PORT USER PASSWORD
 *
 * Any ONVIF device with an event service will do, and a device of the vendor's pushes its HYLA alarms as well;
 * tavrin-sim runs simulated ones.
 */
#include "common.h"

/* Called on a thread of the library, one alarm at a time. */
static void onAlarm(void* device, int32_t channel, tagTAVRINAlarmInfo alarm, void* buffer, int32_t length, void* user)
{
    (void)buffer;
    (void)length;
    printf("%s: device %p, channel %d, type %d at %lld%s%s\n", (const char*)user, device, channel, alarm.dwAlarmType,
           (long long)alarm.llAlarmTime, alarm.pszInputToken[0] ? ", input " : "", alarm.pszInputToken);
    fflush(stdout);
}

/* An alarm that a device pushed over HYLA, on a thread of the library. */
static void onHylaAlarm(void* device, tagTAVRINAlarmDataEx* alarm, void* user)
{
    printf("%s: device %p, HYLA alarm type %d from source %u (%s), number %u\n", (const char*)user, device,
           alarm->dwAlarmType, alarm->dwAlarmSrcID, alarm->szAlarmSrcName, alarm->dwAlarmSeq);
    fflush(stdout);
}

static void onException(void* device, int32_t type, void* handle, void* user)
{
    (void)user;
    if (type == TAVRIN_EXCEPTION_REPORTS_DROPPED) {
        const tagTAVRINReportsDropped* dropped = (const tagTAVRINReportsDropped*)handle;
        printf("device %p: %u reports of kind %u dropped\n", device, dropped->dwCount, dropped->dwReportKind);
    } else {
        printf("device %p: %s\n", device, type == TAVRIN_EXCEPTION_DEVICE_OFFLINE ? "offline" : "alarm channel lost");
    }
    fflush(stdout);
}

int main(int argc, char** argv)
{
    int16_t port = 0;
    if (argc != 5 || !readPort(argv[2], &port))
        return usage(argv[0], "ADDRESS PORT USER PASSWORD");
    if (!startLibrary())
        return EXIT_FAILURE;
    TAVRIN_SetExceptionCallBack(onException, NULL);

    tagTAVRINDeviceInfo info;
    void* device = TAVRIN_Login_All(argv[1], port, argv[3], argv[4], &info);
    if (!device) {
        sayFailed("login");
        TAVRIN_Cleanup();
        return EXIT_FAILURE;
    }
    const int onvif = TAVRIN_SetAlarmCallBack(device, onAlarm, argv[1]);
    if (!onvif)
        sayFailed("the ONVIF alarm subscription");
    /* Only a device of the vendor's takes the HYLA subscription. */
    const int hyla = TAVRIN_SetAlarmCallBackEx(device, onHylaAlarm, argv[1]);
    if (!hyla)
        sayFailed("the HYLA alarm subscription");
    if (onvif || hyla) {
        printf("waiting for alarms; press Enter to stop\n");
        getchar();
        if (onvif)
            TAVRIN_SetAlarmCallBack(device, NULL, NULL);
        if (hyla)
            TAVRIN_SetAlarmCallBackEx(device, NULL, NULL);
    }

    TAVRIN_Logout(device);
    TAVRIN_Cleanup();
    return EXIT_SUCCESS;
}
