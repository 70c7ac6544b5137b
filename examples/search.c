/* Logs in to a device, lists the recordings of one channel in the last day, and prints the channel's replay
 * address.
 *
 *     search ADDRESS PORT USER PASSWORD [CHANNEL]
 *
 * "tavrin-sim --kind recorder" runs a recorder with a few recordings on its first channel.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "tavrin/TavrinSDK.h"

static void printSpan(const tagTAVRINFindData* found)
{
    char begin[32];
    char end[32];
    const time_t beginTime = (time_t)found->beginTime;
    const time_t endTime = (time_t)found->endTime;
    strftime(begin, sizeof begin, "%Y-%m-%d %H:%M:%S", gmtime(&beginTime));
    strftime(end, sizeof end, "%H:%M:%S", gmtime(&endTime));
    printf("%s  %s to %s UTC\n", found->szFileName, begin, end);
}

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 6) {
        fprintf(stderr, "usage: %s ADDRESS PORT USER PASSWORD [CHANNEL]\n", argv[0]);
        return EXIT_FAILURE;
    }
    if (TAVRIN_Init() != 1) {
        fprintf(stderr, "the library did not come up: %d\n", TAVRIN_GetLastError());
        return EXIT_FAILURE;
    }
    tagTAVRINDeviceInfo info;
    void* device = TAVRIN_Login_All(argv[1], (int16_t)atoi(argv[2]), argv[3], argv[4], &info);
    if (!device) {
        fprintf(stderr, "login failed: %d\n", TAVRIN_GetLastError());
        TAVRIN_Cleanup();
        return EXIT_FAILURE;
    }

    /* File type 0: by time range, whatever caused the recording. */
    tagTAVRINFindCond condition;
    memset(&condition, 0, sizeof condition);
    condition.dwChannelID = argc == 6 ? atoi(argv[5]) : 1;
    condition.endTime = (int64_t)time(NULL);
    condition.beginTime = condition.endTime - 24 * 3600;
    int status = EXIT_SUCCESS;
    void* find = TAVRIN_FindFile(device, &condition);
    if (!find) {
        fprintf(stderr, "search failed: %d\n", TAVRIN_GetLastError());
        status = EXIT_FAILURE;
    } else {
        tagTAVRINFindData found;
        int count = 0;
        while (TAVRIN_FindNextFile(find, &found)) {
            printSpan(&found);
            ++count;
        }
        printf("%d recordings\n", count);
        TAVRIN_FindClose(find);

        /* The search stored the channel's first recording, which has a replay address now. */
        char url[260];
        if (count > 0 && TAVRIN_GetReplayUrl(device, condition.dwChannelID, 0, url))
            printf("replay address: %s\n", url);
    }

    TAVRIN_Logout(device);
    TAVRIN_Cleanup();
    return status;
}
