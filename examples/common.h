/* What the examples share: the usage line, reading a port from the command line, the words for an error code, and
 * where the library's log goes.
 *
 * The words are those of docs/errors.md and of the headers' comments; the library itself gives only the number, and
 * errno the system's reason when a file failed.
 *
 * The library's log goes to tavrinsdk.log in the folder that the environment variable TAVRIN_LOG_DIR names (or the
 * folder that an example is given for its output, as live_view is); without one the log is off. It never lands in
 * the working directory.
 */
#ifndef TAVRIN_EXAMPLE_COMMON_H
#define TAVRIN_EXAMPLE_COMMON_H

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tavrin/TavrinSDK.h"

/* Prints how the program is called and gives the exit status of a wrong call. */
static inline int usage(const char* program, const char* arguments)
{
    fprintf(stderr, "usage: %s %s\n", program, arguments);
    return EXIT_FAILURE;
}

/* Reads a port, 0 to 65535, in the signed 16-bit form that the logins take: ports above 32767 come out negative, as
 * they should. 0 has the device found by a discovery probe. Anything but such a number is refused (0 returned). */
static inline int readPort(const char* text, int16_t* port)
{
    char* end = NULL;
    const long value = strtol(text, &end, 10);
    if (text[0] < '0' || text[0] > '9' || *end != '\0' || value > 65535)
        return 0;
    *port = (int16_t)(uint16_t)value;
    return 1;
}

/* What a code that TAVRIN_GetLastError() gives means. */
static inline const char* reason(int32_t code)
{
    static const struct {
        int32_t code;
        const char* words;
    } known[] = {
        {TAVRIN_E_FAILED, "no closer reason: no answer over HTTP or an incomplete reply"},
        {TAVRIN_E_COMMON_FAIL, "a cloud-device login failed"},
        {TAVRIN_E_NULL_POINT, "something that the call needs does not exist, as before TAVRIN_Init()"},
        {TAVRIN_E_INVALID_PARAM, "an argument is empty, out of range or too long, or the device rejected a value"},
        {6, "the cloud service did not answer"},
        {TAVRIN_E_NO_MEMORY, "out of memory, or the cloud service did not answer"},
        {TAVRIN_E_NOT_SUPPORTED, "the device does not support the operation, or has no service for it"},
        {TAVRIN_E_SOCKET_BIND, "a listening port could not be opened"},
        {TAVRIN_E_BUFFER_TOO_SMALL, "the array or buffer is too short"},
        {TAVRIN_E_SDK_INTERNAL, "the name could not be resolved, or a credential could not be encrypted"},
        {TAVRIN_E_SOAP_TRANSPORT, "no answer from the device, or one that cannot be read"},
        {TAVRIN_E_NO_OPTIONS, "the device reported no options for the feature"},
        {TAVRIN_E_CREATE_THREAD, "a thread could not be started"},
        {TAVRIN_E_STRING_TOO_LONG, "a text does not fit its field"},
        {TAVRIN_E_NOT_AUTHORIZED, "the device refused the user name or password"},
        {TAVRIN_E_BIND_NOTIFY, "the device refused the alarm subscription"},
        {TAVRIN_E_DEVICE_NOT_ADMITTED, "the login mode does not admit this make of device"},
        {TAVRIN_E_FUNCTION_UNAVAILABLE, "the library does not offer this function"},
        {TAVRIN_E_UPGRADE_FAILED, "the device did not take the firmware"},
        {TAVRIN_E_JSON_ERROR, "a JSON reply lacks an object or list that it must hold"},
        {TAVRIN_E_NO_RESULT, "nothing was found"},
        {TAVRIN_E_DEVICE_IS_VMS, "the address belongs to a management server, not to a device"},
        {TAVRIN_E_USER_NOT_ONLINE, "the device handle is not logged in"},
        {TAVRIN_E_PROBE_FAILED, "the device did not answer the discovery probe"},
        {TAVRIN_E_WEAK_PASSWORD, "the device refuses remote logins with a weak password"},
        {TAVRIN_E_FIND_HANDLE_NOT_FOUND, "the find handle is closed"},
        {TAVRIN_E_RECORD_SEARCH_FAILED, "the recording search failed"},
        {1809, "the player could not write or read a file"},
        {2001, "the stream could not be reached or set up"},
        {TAVRIN_E_PLAY_HANDLE_NOT_FOUND, "the play handle is not open"},
        {2004, "the device refused the credentials for the stream"},
        {TAVRIN_E_CLOUD_DDNS, "the cloud's DDNS service knows no address for the name"},
        {TAVRIN_E_CLOUD_UNREACHABLE, "the device is out of resources, or cannot be reached in that network mode"},
        {TAVRIN_E_CLOUD_PULL_STREAM, "the cloud did not start the pull stream"},
        {TAVRIN_E_CLOUD_RTMP_URL, "the cloud gave no RTMP address for the live stream"},
        {TAVRIN_E_CLOUD_PUSH_STATUS, "the device is not pushing the live stream"},
        {TAVRIN_E_CLOUD_LIST_END, "no more devices in the list"},
        {TAVRIN_E_CLOUD_RECORD_END, "no more share records in the list"},
        {TAVRIN_E_CLOUD_NAT_TYPE, "the NAT type could not be read"},
        {TAVRIN_E_CLOUD_ADD_ORG, "the organisation was not added"},
        {TAVRIN_E_CLOUD_MODIFY_ORG, "the organisation was not renamed"},
        {TAVRIN_E_CLOUD_DELETE_ORG, "the organisation was not deleted"},
        {TAVRIN_E_CLOUD_BIND_DEVICE, "the device was not put into the organisation"},
        {TAVRIN_E_CLOUD_POPULATION, "the population could not be read"},
        {TAVRIN_E_CLOUD_CHANNEL_LIST, "the device's channels could not be read"},
    };
    size_t i;
    for (i = 0; i < sizeof known / sizeof known[0]; ++i)
        if (known[i].code == code)
            return known[i].words;
    if (code > 1800 && code < 1900)
        return "the player failed";
    /* A HYLA device's own status code, or an HTTP status, is passed on as it came. */
    return "a code of the device's own (see docs/errors.md)";
}

/* Whether the log has its folder (or is off) already, whether it is on, and in which folder. */
static int logChosen;
static int logOn;
static char logFolder[4096];

/* Sends the library's log to tavrinsdk.log in `folder`, made when missing (its parent must exist), or turns the log
 * off when there is no folder or it cannot be used. Called before TAVRIN_Init(), whose first lines would otherwise
 * open the log in the working directory. */
static inline void setLogFolder(const char* folder)
{
    logChosen = 1;
    /* Off while it moves, so that the line of a failure opens no file in the working directory either. */
    TAVRIN_SetWriteLogFlag(0);
    if (!folder || !*folder)
        return;
    logOn = TAVRIN_SetLogPath(folder);
    if (logOn) {
        TAVRIN_SetWriteLogFlag(1);
        snprintf(logFolder, sizeof logFolder, "%s", folder);
    } else
        fprintf(stderr, "the log cannot go to %s: it is off\n", folder);
}

/* Brings the library up, its log where TAVRIN_LOG_DIR says unless the log has its folder already; when it does not
 * come up, says why, cleans up and gives 0. */
static inline int startLibrary(void)
{
    if (!logChosen)
        setLogFolder(getenv("TAVRIN_LOG_DIR"));
    const int32_t result = TAVRIN_Init();
    if (result == TAVRIN_TRUE)
        return 1;
    fprintf(stderr, "the library did not come up: %d (%s)\n", result, reason(result));
    TAVRIN_Cleanup();
    return 0;
}

/* Writes the last error into `text` as its code and what it means, and gives `text`. */
static inline const char* lastError(char* text, size_t size)
{
    const int32_t code = TAVRIN_GetLastError();
    snprintf(text, size, "%d (%s)", code, reason(code));
    return text;
}

/* Says on the standard error that `what` failed, and why. */
static inline void sayFailed(const char* what)
{
    char text[160];
    fprintf(stderr, "%s failed: %s\n", what, lastError(text, sizeof text));
}

/* Says on the standard error that `what` into the file `path` failed, and why, with the system's reason that the
 * library leaves in errno when the file itself failed (1809 from the player). Called right after the failed call. */
static inline void sayFileFailed(const char* what, const char* path)
{
    const int system = errno;
    char text[160];
    lastError(text, sizeof text);
    if (TAVRIN_GetLastError() == 1809 && system != 0)
        fprintf(stderr, "%s into %s failed: %s: %s\n", what, path, text, strerror(system));
    else
        fprintf(stderr, "%s into %s failed: %s\n", what, path, text);
}

#endif
