/* Logs in to a device, prints its settings and those of one channel, and writes one of them back unchanged.
 *
 *     config ADDRESS PORT USER PASSWORD [CHANNEL]
 *
 * CHANNEL counts from 1 (default 1). Any ONVIF device will do; tavrin-sim runs simulated ones.
 */
#include "common.h"

/* Reads the setting `command` into `record`; prints why when the device refuses. */
static int readSetting(void* device, int32_t channel, uint32_t command, void* record, uint32_t size, const char* what)
{
    uint32_t returned = 0;
    char why[160];
    memset(record, 0, size);
    if (TAVRIN_GetDevConfig(device, channel, command, record, size, &returned) != TAVRIN_TRUE) {
        printf("%-10s not read: %s\n", what, lastError(why, sizeof why));
        return 0;
    }
    return 1;
}

static const char* codecName(tagTAVRINVideoCodec codec)
{
    switch (codec) {
    case TAVRIN_VIDEO_CODEC_H264:
        return "H.264";
    case TAVRIN_VIDEO_CODEC_H265:
        return "H.265";
    case TAVRIN_VIDEO_CODEC_JPEG:
        return "JPEG";
    default:
        return "other";
    }
}

static void printDevice(void* device)
{
    tagTAVRINDeviceBasicInfo basic;
    tagTAVRINNetworkInterfaces network;
    tagTAVRINSystemNTPInfo ntp;
    tagTAVRINSystemTimeInfo clock;
    char why[160];

    if (readSetting(device, 0, TAVRIN_GET_DEVICECFG, &basic, sizeof basic, "device"))
        printf("device     %s \"%s\", serial %s, firmware %s, MAC %s\n", basic.szModel, basic.szDeviceName,
               basic.szSerialNumber, basic.szFirmwareVersion, basic.szMACAddress);
    if (readSetting(device, 0, TAVRIN_GET_NETWORKCFG, &network, sizeof network, "network"))
        printf("network    %s mask %s gateway %s, MTU %d, %s\n", network.szIPAddress, network.szSubnetMask,
               network.szGateway, network.dwMTU, network.bDHCP ? "DHCP" : "set by hand");
    if (readSetting(device, 0, TAVRIN_GET_NTPCFG, &ntp, sizeof ntp, "NTP"))
        printf("NTP        %s%s\n", ntp.szAddress, ntp.bDHCP ? " (from DHCP)" : "");

    memset(&clock, 0, sizeof clock);
    if (TAVRIN_GetSystemTimeCfg(device, &clock) == TAVRIN_TRUE)
        printf("clock      %04d-%02d-%02d %02d:%02d:%02d, zone %d\n", clock.iYear, clock.iMonth, clock.iDay,
               clock.iHour, clock.iMinute, clock.iSecond, clock.iTimeZone);
    else
        printf("clock      not read: %s\n", lastError(why, sizeof why));
}

static void printChannel(void* device, int32_t channel)
{
    tagTAVRINVideoStreamInfo stream;
    tagTAVRINImagingSetting image;
    tagTAVRINOsdCfgInfo osd;
    char why[160];
    int i;

    /* The record names the stream to read: 0 is the channel's main stream. */
    memset(&stream, 0, sizeof stream);
    stream.enStreamType = 0;
    {
        uint32_t returned = 0;
        if (TAVRIN_GetDevConfig(device, channel, TAVRIN_GET_STREAMCFG, &stream, sizeof stream, &returned) ==
            TAVRIN_TRUE)
            printf("stream     %s %ux%u, %u fps, %u kbit/s, key frame every %u\n", codecName(stream.enCodec),
                   stream.udwWidth, stream.udwHeight, stream.udwFrameRate, stream.udwBitRate, stream.udwGop);
        else
            printf("stream     not read: %s\n", lastError(why, sizeof why));
    }
    if (readSetting(device, channel, TAVRIN_GET_IMAGECFG, &image, sizeof image, "image"))
        printf("image      brightness %d, contrast %d, saturation %d, sharpness %d (of 255)\n", image.dwBrightness,
               image.dwContrast, image.dwSaturation, image.dwSharpness);
    if (!readSetting(device, channel, TAVRIN_GET_OSDCFG, &osd, sizeof osd, "OSD"))
        return;
    if (osd.stTimeOsd.bEnabled)
        printf("OSD        time at (%d, %d)\n", osd.stTimeOsd.stArea.udwLocateX, osd.stTimeOsd.stArea.udwLocateY);
    if (osd.stNameOsd.bEnabled)
        printf("OSD        name \"%s\" at (%d, %d)\n", osd.stNameOsd.szText, osd.stNameOsd.stArea.udwLocateX,
               osd.stNameOsd.stArea.udwLocateY);
    for (i = 0; i < osd.wTextNum && i < TAVRIN_MAX_OSD_TEXT_OVERLAY; ++i)
        printf("OSD        text \"%s\" at (%d, %d)\n", osd.astTextOverlay[i].szText,
               osd.astTextOverlay[i].stArea.udwLocateX, osd.astTextOverlay[i].stArea.udwLocateY);

    /* A write sends what the record holds, so the record that a read filled goes back as it is. */
    if (TAVRIN_SetDevConfig(device, channel, TAVRIN_SET_OSDCFG, &osd, sizeof osd) == TAVRIN_TRUE)
        printf("OSD        written back unchanged\n");
    else
        printf("OSD        not written: %s\n", lastError(why, sizeof why));
}

int main(int argc, char** argv)
{
    tagTAVRINDeviceInfo info;
    void* device;
    int32_t channel = 1;
    int16_t port = 0;

    if ((argc != 5 && argc != 6) || !readPort(argv[2], &port))
        return usage(argv[0], "ADDRESS PORT USER PASSWORD [CHANNEL]");
    if (argc == 6)
        channel = atoi(argv[5]);
    if (!startLibrary())
        return EXIT_FAILURE;
    device = TAVRIN_Login_All(argv[1], port, argv[3], argv[4], &info);
    if (!device) {
        sayFailed("login");
        TAVRIN_Cleanup();
        return EXIT_FAILURE;
    }
    if (channel < 1 || channel > info.dwChannelNum) {
        fprintf(stderr, "the device has channels 1 to %d\n", info.dwChannelNum);
        TAVRIN_Logout(device);
        TAVRIN_Cleanup();
        return EXIT_FAILURE;
    }

    printDevice(device);
    printf("channel %d of %d\n", channel, info.dwChannelNum);
    printChannel(device, channel);

    TAVRIN_Logout(device);
    TAVRIN_Cleanup();
    return EXIT_SUCCESS;
}
