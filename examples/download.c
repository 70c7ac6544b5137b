/* Logs in to a device, finds the first recording of one channel in the last day and downloads it into a file
 * that ordinary players open.
 *
 *     download ADDRESS PORT USER PASSWORD FILE [CHANNEL]
 *
 * The device must serve its recordings over RTSP; "tavrin-sim --kind recorder" (or --kind live) replays its own.
 */
#define _POSIX_C_SOURCE 200809L
#include <pthread.h>
#include <time.h>

#include "common.h"

/* How the download ended, as the device's alarm callback hears it on a thread of the library: 201 at the end of
 * the range, 200 when the connection was lost, 202 when no data came, 1809 when the file could not be written (the
 * disk is full, say); 0 while it runs. */
static pthread_mutex_t endLock = PTHREAD_MUTEX_INITIALIZER;
static int endAlarm;

static void onAlarm(void* device, int32_t channel, tagTAVRINAlarmInfo alarm, void* buffer, int32_t length, void* user)
{
    (void)device;
    (void)channel;
    (void)buffer;
    (void)length;
    (void)user;
    /* Play mode 3 is a download. */
    if (alarm.dwMode == 3 && ((alarm.dwAlarmType >= 200 && alarm.dwAlarmType <= 202) || alarm.dwAlarmType == 1809)) {
        pthread_mutex_lock(&endLock);
        endAlarm = alarm.dwAlarmType;
        pthread_mutex_unlock(&endLock);
    }
}

static int ended(void)
{
    pthread_mutex_lock(&endLock);
    const int alarm = endAlarm;
    pthread_mutex_unlock(&endLock);
    return alarm;
}

/* Shows the download's position about once a second until its end is reported; gives the alarm that ended it. */
static int waitForEnd(void* download, int64_t endTime)
{
    const struct timespec tenth = {0, 100 * 1000 * 1000};
    int alarm;
    for (int tick = 0; (alarm = ended()) == 0; ++tick) {
        uint32_t position = 0;
        if (tick % 10 == 0 && TAVRIN_PlayBackControl(download, TAVRIN_PLAY_CTRL_GETPLAYTIME, &position)) {
            printf("\rat %u of %lld", position, (long long)endTime);
            fflush(stdout);
        }
        nanosleep(&tenth, NULL);
    }
    printf("\n");
    return alarm;
}

int main(int argc, char** argv)
{
    int16_t port = 0;
    if ((argc != 6 && argc != 7) || !readPort(argv[2], &port))
        return usage(argv[0], "ADDRESS PORT USER PASSWORD FILE [CHANNEL]");
    if (!startLibrary())
        return EXIT_FAILURE;
    tagTAVRINDeviceInfo info;
    void* device = TAVRIN_Login_All(argv[1], port, argv[3], argv[4], &info);
    if (!device) {
        sayFailed("login");
        TAVRIN_Cleanup();
        return EXIT_FAILURE;
    }

    TAVRIN_SetAlarmCallBack(device, onAlarm, NULL);

    /* The search stores the channel's recording, which the download by time then fetches. */
    tagTAVRINFindCond condition;
    memset(&condition, 0, sizeof condition);
    condition.dwChannelID = argc == 7 ? atoi(argv[6]) : 1;
    condition.endTime = (int64_t)time(NULL);
    condition.beginTime = condition.endTime - 24 * 3600;
    tagTAVRINFindData found;
    int haveOne = 0;
    void* find = TAVRIN_FindFile(device, &condition);
    if (find) {
        haveOne = TAVRIN_FindNextFile(find, &found);
        TAVRIN_FindClose(find);
    }
    int status = EXIT_FAILURE;
    if (!haveOne) {
        sayFailed("the search for a recording");
    } else {
        tagTAVRINPlayBackCond what;
        memset(&what, 0, sizeof what);
        what.channelID = condition.dwChannelID;
        what.beginTime = found.beginTime;
        what.endTime = found.endTime;
        what.downloadSpeed = 8; /* as fast as the device sends */
        void* download = TAVRIN_GetFileByTime(device, &what, argv[5], 0);
        if (!download) {
            sayFileFailed("the download", argv[5]);
        } else {
            printf("downloading %s into %s\n", found.szFileName, argv[5]);
            const int alarm = waitForEnd(download, found.endTime);
            /* A file that failed is not put in place: whatever stood at the path stays as it was. */
            if (alarm == 1809)
                fprintf(stderr, "writing %s failed: 1809 (%s); %s\n", argv[5], reason(1809),
                        logOn ? "the library's log says why"
                              : "set TAVRIN_LOG_DIR for the library's log, which says why");
            else if (alarm != 201)
                fprintf(stderr, "the download was cut off (alarm %d); the file holds what arrived\n", alarm);
            /* The file is finished and put in place when the download is stopped. */
            if (!TAVRIN_StopGetFile(download)) {
                if (alarm != 1809) /* said already */
                    sayFailed("finishing the file");
            } else if (alarm == 201)
                status = EXIT_SUCCESS;
        }
    }

    TAVRIN_Logout(device);
    TAVRIN_Cleanup();
    return status;
}
