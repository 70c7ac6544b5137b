/* Logs in to a device, lists its channels, plays channel 1 live (in a window when there is a display), saves a
 * snapshot and a short clip, prints the alarms that the device reports meanwhile, and says what it did.
 *
 *     live_view ADDRESS PORT USER [OUTPUT-DIRECTORY]
 *
 * The password comes from the environment variable TAVRIN_PASSWORD. The snapshot, the clip and the library's log
 * (tavrinsdk.log) go to OUTPUT-DIRECTORY; without one, the pictures go to the working directory and the log only
 * where TAVRIN_LOG_DIR says. tavrin-sim --kind live runs a camera to try.
 */
#define _XOPEN_SOURCE 700
#include <limits.h>
#include <time.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "common.h"

/* Written by the library's threads, read by main: plain counters are enough to show progress. */
static volatile int s_packets;
static volatile int s_frames;

static void onPacket(void* play, const uint8_t* data, int32_t length, int32_t type, void* user)
{
    (void)play, (void)data, (void)length, (void)type, (void)user;
    ++s_packets;
}

static void onFrame(void* play, const tagTAVRINParseVideoData* frame, void* user)
{
    (void)play, (void)frame, (void)user;
    ++s_frames;
}

static volatile int s_alarms;

/* Called on a thread of the library, one alarm at a time. */
static void onAlarm(void* device, int32_t channel, tagTAVRINAlarmInfo alarm, void* buffer, int32_t length, void* user)
{
    (void)device, (void)buffer, (void)length, (void)user;
    const time_t when = (time_t)alarm.llAlarmTime;
    char text[32] = "";
    if (when > 0)
        strftime(text, sizeof text, " at %H:%M:%S UTC", gmtime(&when));
    if (alarm.dwAlarmType == 1 || alarm.dwAlarmType == 1001)
        printf("Alarm: motion %s on channel %d%s.\n", alarm.dwAlarmType == 1 ? "began" : "ended", channel, text);
    else
        printf("Alarm of type %d on channel %d%s.\n", alarm.dwAlarmType, channel, text);
    fflush(stdout);
    ++s_alarms;
}

static void pause_ms(long ms)
{
    struct timespec wait = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&wait, NULL);
}

/* Waits up to `seconds` for `*counter` to reach `target`. */
static int waitFor(volatile int* counter, int target, int seconds)
{
    for (int i = 0; i < seconds * 20 && *counter < target; ++i)
        pause_ms(50);
    return *counter >= target;
}

/* Saves what the window shows as a PPM picture and tells how much of it is not black. */
static double saveWindow(Display* display, Window window, int width, int height, const char* path)
{
    XImage* image = XGetImage(display, window, 0, 0, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    if (!image)
        return -1;
    FILE* out = fopen(path, "wb");
    long lit = 0;
    if (out)
        fprintf(out, "P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const unsigned char rgb[3] = {(unsigned char)((pixel >> 16) & 0xff), (unsigned char)((pixel >> 8) & 0xff),
                                          (unsigned char)(pixel & 0xff)};
            if (rgb[0] > 16 || rgb[1] > 16 || rgb[2] > 16)
                ++lit;
            if (out)
                fwrite(rgb, 1, 3, out);
        }
    }
    if (out)
        fclose(out);
    XDestroyImage(image);
    return (double)lit / ((double)width * height);
}

static const char* where(const char* directory, const char* name, char* buffer, size_t size)
{
    snprintf(buffer, size, "%s/%s", directory, name);
    return buffer;
}

int main(int argc, char** argv)
{
    int16_t port = 0;
    if (argc < 4 || argc > 5 || !readPort(argv[2], &port))
        return usage(argv[0], "ADDRESS PORT USER [OUTPUT-DIRECTORY]  (password in TAVRIN_PASSWORD)");
    /* An empty password is one too: TAVRIN_PASSWORD= logs in without one. */
    const char* password = getenv("TAVRIN_PASSWORD");
    if (!password) {
        fprintf(stderr, "no password: put the password of %s at %s in the environment variable TAVRIN_PASSWORD\n",
                argv[3], argv[1]);
        return EXIT_FAILURE;
    }
    char directory[PATH_MAX];
    if (!realpath(argc == 5 ? argv[4] : ".", directory)) {
        fprintf(stderr, "no such directory: %s\n", argc == 5 ? argv[4] : ".");
        return EXIT_FAILURE;
    }
    /* The log goes where TAVRIN_LOG_DIR says, else with the output when a folder is given for it; it is set before
     * TAVRIN_Init() writes its first lines. */
    const char* logs = getenv("TAVRIN_LOG_DIR");
    setLogFolder(logs && *logs ? logs : argc == 5 ? directory : NULL);
    if (!startLibrary())
        return EXIT_FAILURE;

    int status = EXIT_FAILURE;
    tagTAVRINDeviceInfo info;
    char why[160];
    void* device = TAVRIN_Login_All(argv[1], port, argv[3], password, &info);
    if (!device) {
        fprintf(stderr, "login to %s:%s failed: %s\n", argv[1], argv[2], lastError(why, sizeof why));
        TAVRIN_Cleanup();
        return EXIT_FAILURE;
    }
    printf("Logged in to %s:%s as %s: device type %d with %d channel(s).\n", argv[1], argv[2], argv[3], info.dwDevType,
           info.dwChannelNum);
    for (int channel = 1; channel <= info.dwChannelNum; ++channel) {
        /* The query fills the number, streams, status and PTZ flag, not the name. */
        tagTAVRINVideoChlDetailInfo detail = {0};
        if (TAVRIN_QueryVideoChlInfo(device, channel, &detail))
            printf("  channel %d: %d stream(s)%s\n", detail.dwChannelID, detail.dwStreamNum,
                   detail.bPtzSupported ? ", PTZ" : "");
    }

    if (!TAVRIN_SetAlarmCallBack(device, onAlarm, NULL))
        printf("The device takes no alarm subscription, %s: no alarms will be shown.\n", lastError(why, sizeof why));

    Display* display = getenv("DISPLAY") ? XOpenDisplay(NULL) : NULL;
    Window window = 0;
    const int width = 640, height = 360;
    if (display) {
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, 0);
        XStoreName(display, window, "Tavrin live view");
        XMapWindow(display, window);
        XSync(display, False);
    }

    tagTAVRINPreviewInfo preview;
    memset(&preview, 0, sizeof preview);
    preview.dwChannelID = 1;
    preview.dwStreamType = 0;
    preview.dwLinkMode = 1;
    preview.hPlayWnd = display ? (void*)(uintptr_t)window : NULL;
    preview.dwStreamMode = 2;
    void* play = TAVRIN_RealPlay(device, &preview, onPacket, NULL);
    if (!play) {
        sayFailed("the live view of channel 1");
        goto out;
    }
    TAVRIN_SetPlayParseCB(play, onFrame, 1, NULL);
    printf("Playing channel 1 over RTSP/TCP %s.\n", display ? "in a window" : "without a window (no display)");
    if (!waitFor(&s_frames, 1, 10)) {
        fprintf(stderr, "no frame arrived within 10 s\n");
        goto stop;
    }

    char clip[PATH_MAX + 32], snapshot[PATH_MAX + 32], screen[PATH_MAX + 32];
    if (!TAVRIN_SaveRealData(play, where(directory, "live-clip.mp4", clip, sizeof clip), 0)) {
        sayFileFailed("the recording", clip);
        goto stop;
    }
    pause_ms(3000);
    if (!TAVRIN_CapturePicture(play, where(directory, "live-snapshot.jpg", snapshot, sizeof snapshot), 0)) {
        sayFileFailed("the snapshot", snapshot);
        goto stop;
    }
    int32_t w = 0, h = 0, fps = 0, bps = 0;
    TAVRIN_GetResolution(play, &w, &h);
    TAVRIN_GetFrameRate(play, &fps);
    TAVRIN_GetBitRate(play, &bps);
    printf("Received %d packets and %d video frames: %dx%d at %d fps, %d kbit/s.\n", s_packets, s_frames, w, h, fps,
           bps / 1000);
    if (!TAVRIN_StopSaveRealData(play)) {
        sayFailed("ending the recording");
        goto stop;
    }
    printf("Saved a snapshot: %s\nSaved a clip of up to 3 seconds, from its first key frame on: %s\n", snapshot, clip);
    /* Through the play handle, the camera of the channel that plays turns right for half a second. */
    if (TAVRIN_PTZControl(play, TAVRIN_PTZ_PAN_RIGHT, 3)) {
        pause_ms(500);
        if (TAVRIN_PTZControl(play, TAVRIN_PTZ_PAN_TILT_STOP, 0))
            printf("Turned the camera right for half a second.\n");
        else
            printf("Stopping the camera failed: %s\n", lastError(why, sizeof why));
    } else {
        printf("The camera does not turn: %s.\n", lastError(why, sizeof why));
    }
    if (!waitFor(&s_alarms, 1, 5))
        printf("The device reported no alarm.\n");
    status = EXIT_SUCCESS;
    if (display) {
        const double lit =
            saveWindow(display, window, width, height, where(directory, "live-window.ppm", screen, sizeof screen));
        printf("Saved what the window showed: %s (%.0f%% of it lit)\n", screen, lit * 100);
        if (lit < 0.5) {
            fprintf(stderr, "the window does not show the picture\n");
            status = EXIT_FAILURE;
        }
    }

stop:
    TAVRIN_StopRealPlay(play);
    printf("Stopped the live view.\n");
out:
    TAVRIN_Logout(device);
    TAVRIN_Cleanup();
    if (display) {
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    if (logOn)
        printf("The library's log is in %s/tavrinsdk.log\n", logFolder);
    else
        printf("The library's log is off: TAVRIN_LOG_DIR names a folder for it.\n");
    return status;
}
