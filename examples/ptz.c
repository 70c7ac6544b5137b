/* Logs in to a camera, turns it left and up for a moment, stops it, sends it to a position, keeps that as
 * preset 1 and prints where it points.
 *
 *     ptz ADDRESS PORT USER PASSWORD
 *
 * tavrin-sim runs a simulated camera whose PTZ service keeps its position and presets.
 */
/* For nanosleep under strict C99. */
#define _POSIX_C_SOURCE 200809L

#include <time.h>

#include "common.h"

static void pause_briefly(void)
{
    const struct timespec wait = {0, 500 * 1000 * 1000};
    nanosleep(&wait, NULL);
}

static int fail(const char* what, void* device)
{
    sayFailed(what);
    if (device)
        TAVRIN_Logout(device);
    TAVRIN_Cleanup();
    return EXIT_FAILURE;
}

int main(int argc, char** argv)
{
    int16_t port = 0;
    if (argc != 5 || !readPort(argv[2], &port))
        return usage(argv[0], "ADDRESS PORT USER PASSWORD");
    if (!startLibrary())
        return EXIT_FAILURE;
    tagTAVRINDeviceInfo info;
    void* device = TAVRIN_Login_All(argv[1], port, argv[3], argv[4], &info);
    if (!device)
        return fail("login", NULL);

    /* Channel 1, at a third of full speed, until the stop. */
    if (!TAVRIN_PTZControl_Other(device, 1, TAVRIN_PTZ_LEFT_UP, 3))
        return fail("the move", device);
    pause_briefly();
    if (!TAVRIN_PTZControl_Other(device, 1, TAVRIN_PTZ_STOP_ALL, 0))
        return fail("the stop", device);

    tagTAVRINPTZAbsoluteMove target = {0.25f, -0.5f, 0.1f};
    if (!TAVRIN_PTZAbsoluteMove(device, 1, &target))
        return fail("the absolute move", device);
    char name[] = "entrance";
    if (!TAVRIN_PTZPreset_Other(device, 1, TAVRIN_PTZ_PRESET_SET, name, 1))
        return fail("setting the preset", device);

    tagTAVRINPTZStatus status;
    uint32_t unused = 0;
    if (!TAVRIN_GetDevConfig(device, 1, TAVRIN_GET_PTZSTATUS, &status, sizeof status, &unused))
        return fail("reading the position", device);
    printf("pan %.3f, tilt %.3f, zoom %.3f, %s\n", status.fPanTiltX, status.fPanTiltY, status.fZoomX,
           status.iPanTiltMoveStatus == 1 ? "moving" : "still");

    TAVRIN_Logout(device);
    TAVRIN_Cleanup();
    return EXIT_SUCCESS;
}
