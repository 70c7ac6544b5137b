/* A first program: logs in to a device, prints each channel's streams and live address, and logs out.
 *
 *     first ADDRESS PORT USER PASSWORD
 */
#include <stdio.h>
#include <stdlib.h>

#include <tavrin/TavrinSDK.h>

/* The usual reasons of a failed login; docs/errors.md explains every code. */
static const char* reason(int32_t code)
{
    switch (code) {
    case TAVRIN_E_INVALID_PARAM:
        return "an argument is empty, out of range or too long";
    case TAVRIN_E_SDK_INTERNAL:
        return "the name could not be resolved";
    case TAVRIN_E_SOAP_TRANSPORT:
        return "no answer from the device, or one that cannot be read";
    case TAVRIN_E_NOT_AUTHORIZED:
        return "the device refused the user name or password";
    default:
        return "see docs/errors.md";
    }
}

int main(int argc, char** argv)
{
    char* end = NULL;
    const long port = argc == 5 ? strtol(argv[2], &end, 10) : -1;
    if (argc != 5 || end == argv[2] || *end != '\0' || port < 0 || port > 65535) {
        fprintf(stderr, "usage: %s ADDRESS PORT USER PASSWORD\n", argv[0]);
        return EXIT_FAILURE;
    }
    /* The library's log goes to the folder that TAVRIN_LOG_DIR names, and is off without one; it is set before
     * TAVRIN_Init() writes its first lines, so that none land in the working directory. */
    const char* logs = getenv("TAVRIN_LOG_DIR");
    TAVRIN_SetWriteLogFlag(0);
    if (logs && TAVRIN_SetLogPath(logs))
        TAVRIN_SetWriteLogFlag(1);
    if (TAVRIN_Init() != TAVRIN_TRUE) {
        fprintf(stderr, "the library did not come up\n");
        TAVRIN_Cleanup();
        return EXIT_FAILURE;
    }
    /* The port travels as a signed 16-bit value: ports above 32767 come out negative, as they should. */
    tagTAVRINDeviceInfo info;
    void* device = TAVRIN_Login_All(argv[1], (int16_t)port, argv[3], argv[4], &info);
    if (!device) {
        const int32_t code = TAVRIN_GetLastError();
        fprintf(stderr, "login failed: error %d (%s)\n", code, reason(code));
        TAVRIN_Cleanup();
        return EXIT_FAILURE;
    }
    printf("device type %d with %d channel(s)\n", info.dwDevType, info.dwChannelNum);
    for (int32_t channel = 1; channel <= info.dwChannelNum; ++channel) {
        tagTAVRINVideoChlDetailInfo detail = {0};
        char url[260]; /* the main stream's RTSP address, without credentials */
        if (TAVRIN_QueryVideoChlInfo(device, channel, &detail) && TAVRIN_GetStreamUrl(device, channel, 0, url))
            printf("  channel %d: %d stream(s)%s, %s\n", channel, detail.dwStreamNum,
                   detail.bPtzSupported ? ", PTZ" : "", url);
    }
    TAVRIN_Logout(device);
    TAVRIN_Cleanup();
    return EXIT_SUCCESS;
}
