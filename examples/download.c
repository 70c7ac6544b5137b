/* Logs in to a device, finds the first recording of one channel in the last day and downloads it into a file
 * that ordinary players open.
 *
 *     download ADDRESS PORT USER PASSWORD FILE [CHANNEL]
 *
 * The device must serve its recordings over RTSP; the simulator's recorder answers the search only.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "tavrin/TavrinSDK.h"

/* Follows the download's position until it reaches the end of the recording or stands still for ten seconds. */
static void waitForEnd(void* download, int64_t endTime)
{
    uint32_t position = 0;
    uint32_t last = 0;
    int still = 0;
    while (still < 10 && TAVRIN_PlayBackControl(download, TAVRIN_PLAY_CTRL_GETPLAYTIME, &position)) {
        printf("\rat %u of %lld", position, (long long)endTime);
        fflush(stdout);
        if ((int64_t)position >= endTime)
            break;
        still = position == last ? still + 1 : 0;
        last = position;
        sleep(1);
    }
    printf("\n");
}

int main(int argc, char** argv)
{
    if (argc != 6 && argc != 7) {
        fprintf(stderr, "usage: %s ADDRESS PORT USER PASSWORD FILE [CHANNEL]\n", argv[0]);
        return EXIT_FAILURE;
    }
    if (TAVRIN_Init() != 1) {
        fprintf(stderr, "the library did not come up: %d\n", TAVRIN_GetLastError());
        return EXIT_FAILURE;
    }
    tagTAVRINDeviceInfo info;
    void* device = TAVRIN_Login(argv[1], (int16_t)atoi(argv[2]), argv[3], argv[4], &info);
    if (!device) {
        fprintf(stderr, "login failed: %d\n", TAVRIN_GetLastError());
        TAVRIN_Cleanup();
        return EXIT_FAILURE;
    }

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
        fprintf(stderr, "no recording found: %d\n", TAVRIN_GetLastError());
    } else {
        tagTAVRINPlayBackCond what;
        memset(&what, 0, sizeof what);
        what.channelID = condition.dwChannelID;
        what.beginTime = found.beginTime;
        what.endTime = found.endTime;
        what.downloadSpeed = 8; /* as fast as the device sends */
        void* download = TAVRIN_GetFileByTime(device, &what, argv[5], 0);
        if (!download) {
            fprintf(stderr, "download failed: %d\n", TAVRIN_GetLastError());
        } else {
            printf("downloading %s into %s\n", found.szFileName, argv[5]);
            waitForEnd(download, found.endTime);
            /* The file is put in place when the download is stopped. */
            if (TAVRIN_StopGetFile(download))
                status = EXIT_SUCCESS;
        }
    }

    TAVRIN_Logout(device);
    TAVRIN_Cleanup();
    return status;
}
