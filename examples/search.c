/* Logs in to a device, lists the recordings of one channel in the last day, and prints the channel's replay
 * address.
 *
 *     search ADDRESS PORT USER PASSWORD [CHANNEL]
 *
 * "tavrin-sim --kind recorder" runs a recorder with a few recordings on its first channel.
 */
#include <time.h>

#include "common.h"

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
    int16_t port = 0;
    if ((argc != 5 && argc != 6) || !readPort(argv[2], &port))
        return usage(argv[0], "ADDRESS PORT USER PASSWORD [CHANNEL]");
    if (!startLibrary())
        return EXIT_FAILURE;
    tagTAVRINDeviceInfo info;
    void* device = TAVRIN_Login_All(argv[1], port, argv[3], argv[4], &info);
    if (!device) {
        sayFailed("login");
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
        sayFailed("the search");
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
