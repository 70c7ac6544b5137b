/** @file
 * Reading and writing a device's settings by command code.
 *
 * Each command code names one setting and the record that carries it; a code is either read with
 * TAVRIN_GetDevConfig() or written with TAVRIN_SetDevConfig(), never both. The buffer is handed to the device
 * operation in place: a read fills it, a write reads it. A read does not clear the record first, so a field that
 * the device does not report keeps what the application put there.
 */
#ifndef TAVRIN_CONFIG_H
#define TAVRIN_CONFIG_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/*
 * The command codes. Elsewhere a write's code is its read's plus one; the DNS and network-card pairs run the other
 * way, and the alarm-output codes interleave. A code that the library does not serve yet is refused as unknown.
 */

/** Reads the device's basic information (tagTAVRINDeviceBasicInfo, device_info.h); ONVIF devices. */
#define TAVRIN_GET_DEVICECFG 100
/** Reads the NTP server (tagTAVRINSystemNTPInfo, network.h); ONVIF devices. */
#define TAVRIN_GET_NTPCFG 110
/** Writes the NTP server (tagTAVRINSystemNTPInfo, network.h); ONVIF devices. */
#define TAVRIN_SET_NTPCFG 111
/** Reads one stream's encoder settings over ONVIF, with H.265 from the devices' own service (tagTAVRINVideoStreamInfo,
 *  video.h); any ONVIF device. */
#define TAVRIN_GET_STREAMCFG 120
/** Writes one stream's encoder settings (tagTAVRINVideoStreamInfo, video.h); ONVIF devices that also have the
 *  devices' own service, which carries the codec: #TAVRIN_E_INVALID_PARAM without it. */
#define TAVRIN_SET_STREAMCFG 121
/** Reads all stream settings of a channel (tagTAVRINVideoStreamInfoList, video.h); HYLA devices. */
#define TAVRIN_GET_STREAMCFG_EX 122
/** Writes all stream settings of a channel (tagTAVRINVideoStreamInfoList, video.h); HYLA devices. */
#define TAVRIN_SET_STREAMCFG_EX 123
/** Reads a channel's video mode (tagTAVRINVideoModeInfo, video.h); HYLA devices. */
#define TAVRIN_GET_VIDEOMODECFG 124
/** Writes a channel's video mode (tagTAVRINVideoModeInfo, video.h); HYLA devices. */
#define TAVRIN_SET_VIDEOMODECFG 125
/** Reads a channel's presets (tagstTAVRINPtzAllPresets, ptz.h) in the device's order; #TAVRIN_E_NO_RESULT when it
 *  has none. */
#define TAVRIN_GET_PTZPRESETS 130
/** Reads a channel's OSD (tagTAVRINOsdCfgInfo, osd.h), whole: ONVIF cameras and recorders. */
#define TAVRIN_GET_OSDCFG 140
/** Writes a channel's OSD (tagTAVRINOsdCfgInfo, osd.h): ONVIF cameras and recorders. */
#define TAVRIN_SET_OSDCFG 141
/** Reads a channel's OSD texts and positions (tagTAVRINChlOsdCfgList, osd.h): ONVIF cameras and recorders. */
#define TAVRIN_GET_OSDCFG_EX 142
/** Writes a channel's OSD texts and positions (tagTAVRINChlOsdCfgList, osd.h): ONVIF cameras and recorders. */
#define TAVRIN_SET_OSDCFG_EX 143
/** Reads a channel's OSD content (tagTAVRINOsdContent, osd.h): HYLA devices. */
#define TAVRIN_GET_OSD_CONTENT_CFG 144
/** Writes a channel's OSD content (tagTAVRINOsdContent, osd.h): HYLA devices. */
#define TAVRIN_SET_OSD_CONTENT_CFG 145
/** Reads the style of a channel's OSD content (tagTAVRINOsdContentStyle, osd.h): HYLA devices. */
#define TAVRIN_GET_OSD_CONTENT_STYLE_CFG 146
/** Writes the style of a channel's OSD content (tagTAVRINOsdContentStyle, osd.h): HYLA devices. */
#define TAVRIN_SET_OSD_CONTENT_STYLE_CFG 147
/**
 * Reads a device's alarm outputs (tagTAVRINAlarmOutputList, at most 64). Channel 0 gives the device's own, whose
 * channel numbers a recorder's tokens set; they are read from the ONVIF device service, or from the device-I/O
 * service where the device has them there only (codes 151 and 152 then write them there too). Any other channel
 * must be one of the device's (else #TAVRIN_E_INVALID_PARAM, with nothing sent); its own outputs come from the
 * device's own SOAP service by the channel's video source: each entry's token, idle state and delay, stored empty
 * or 0 where the device leaves them out. #TAVRIN_E_NOT_SUPPORTED for a device without that service,
 * #TAVRIN_E_FAILED for a channel without outputs.
 */
#define TAVRIN_GET_ALARM_OUTPUTCFG 150
/**
 * Writes one alarm output's settings (tagTAVRINAlarmOutputInfo: token, idle state 1 open or 2 closed, which any
 * other value refuses with #TAVRIN_E_INVALID_PARAM before anything is sent, and the delay in seconds). The relay
 * is written in bistable mode.
 */
#define TAVRIN_SET_ALARM_OUTPUTCFG 151
/** Switches one alarm output (tagTAVRINTriggerAlarmOutput: token, state 0 active or 1 inactive); ONVIF devices. */
#define TAVRIN_TRIGGER_ALARM_OUTPUT 152
/** Reads a device's alarm inputs (tagTAVRINAlarmInputInfoList, at most 64); channel as for code 150, a channel's
 *  inputs being those with a token, and the count the entries filled. */
#define TAVRIN_GET_ALARM_INPUTCFG 153
/**
 * Reads the alarm state of the device's output switches (tagTAVRINOutputSwitchesAlarmStatusList): channel 0 gives
 * them all, any other channel only those that belong to it (#TAVRIN_E_FAILED when none does).
 */
#define TAVRIN_GET_MANUAL_ALARM_CFG 154
/** Sets output switches by hand (tagTAVRINOutputSwitchesManualAlarmInfo): the action for the IDs listed; HYLA
 *  devices. */
#define TAVRIN_SET_MANUAL_ALARM_CFG 155
/**
 * Reads a channel's brightness, contrast, saturation and sharpness on 0 to 255 (tagTAVRINImagingSetting, imaging.h)
 * from an ONVIF device's imaging service. The device's ranges are asked for at the first read or write of a channel
 * and kept until the channel table is read anew.
 */
#define TAVRIN_GET_IMAGECFG 160
/** Writes the four values of a channel (tagTAVRINImagingSetting), leaving its other imaging settings alone. */
#define TAVRIN_SET_IMAGECFG 161
/** Reads the network interface (tagTAVRINNetworkInterfaces, network.h); ONVIF devices. */
#define TAVRIN_GET_NETWORKCFG 170
/**
 * Writes the network interface (tagTAVRINNetworkInterfaces, network.h); ONVIF devices. A mask other than the 32
 * contiguous ones is refused with #TAVRIN_E_INVALID_PARAM before anything is sent.
 */
#define TAVRIN_SET_NETWORKCFG 171
/** Reads a channel's privacy masks (tagPrivacyMaskPara, osd.h): devices with the plus service. */
#define TAVRIN_GET_PRIVACYMASKCFG 180
/** Writes a channel's privacy masks (tagPrivacyMaskPara, osd.h): devices with the plus service. */
#define TAVRIN_SET_PRIVACYMASKCFG 181
/** Deletes a channel's privacy mask by its index (a 32-bit index at the start of the buffer): devices with the plus
 *  service. */
#define TAVRIN_DELETE_PRIVACYMASKCFG 182
/** Reads a channel's tamper alarm rule (tagTAVRINTamperAlarmInfo, smart.h); ONVIF devices with analytics. */
#define TAVRIN_GET_TAMPERALARM 190
/** Writes a channel's tamper alarm rule (tagTAVRINTamperAlarmInfo, smart.h); ONVIF devices with analytics. */
#define TAVRIN_SET_TAMPERALARM 191
/** Reads a channel's motion alarm rule (tagTAVRINMotionAlarmInfo, smart.h); ONVIF devices with analytics. */
#define TAVRIN_GET_MOTIONALARM 200
/** Writes a channel's motion alarm rule (tagTAVRINMotionAlarmInfo, smart.h); ONVIF devices with analytics. */
#define TAVRIN_SET_MOTIONALARM 201
/** Reads a channel's line-crossing rule (tagTAVRINCrossLineAlarmInfo, smart.h); ONVIF devices with analytics. */
#define TAVRIN_GET_CROSSLINEALARM 202
/** Writes a channel's line-crossing rule (tagTAVRINCrossLineAlarmInfo, smart.h); ONVIF devices with analytics. */
#define TAVRIN_SET_CROSSLINEALARM 203
/** Reads a channel's intrusion rule (tagTAVRINIntrusionAlarmInfo, smart.h); ONVIF devices with analytics. */
#define TAVRIN_GET_INTRUSIONALARM 204
/** Writes a channel's intrusion rule (tagTAVRINIntrusionAlarmInfo, smart.h); ONVIF devices with analytics. */
#define TAVRIN_SET_INTRUSIONALARM 205
/** Reads the device's disks (tagTAVRINDiskInfoList, disk.h), at most 256, over its own SOAP service; the channel is
 *  not used. #TAVRIN_E_NOT_SUPPORTED for a device without that service. */
#define TAVRIN_GET_DISKSINFO 210
/** Reads a channel's PTZ position and state (tagTAVRINPTZStatus, ptz.h); ONVIF devices with PTZ. */
#define TAVRIN_GET_PTZSTATUS 220
/*
 * Focus mode, IR-cut filter and defogging of a channel (imaging.h) live in an ONVIF device's imaging settings of the
 * channel's video source. Each write reads those settings, changes only its own item and writes them all back;
 * #TAVRIN_E_NOT_SUPPORTED when the device has no imaging service, #TAVRIN_E_FAILED when it does not report the item.
 */
/** Reads a channel's focus mode (tagTAVRINFocusInfo). */
#define TAVRIN_GET_FOCUSINFO 230
/** Writes a channel's focus mode (tagTAVRINFocusInfo). */
#define TAVRIN_SET_FOCUSINFO 231
/** Reads a channel's IR-cut filter mode (tagTAVRINIrFilterInfo). */
#define TAVRIN_GET_IRCUTFILTERINFO 240
/** Writes a channel's IR-cut filter mode (tagTAVRINIrFilterInfo). */
#define TAVRIN_SET_IRCUTFILTERINFO 241
/** Reads a channel's defogging mode and level (tagTAVRINDefoggingInfo). */
#define TAVRIN_GET_DEFOGGINGINFO 250
/** Writes a channel's defogging mode and level (tagTAVRINDefoggingInfo). */
#define TAVRIN_SET_DEFOGGINGINFO 251
/** Reads a channel's recording plan (tagTAVRINRecordPlanCfgInfo, schedule.h); HYLA devices. */
#define TAVRIN_GET_RECORDPLANINFO 252
/** Writes a channel's recording plan (tagTAVRINRecordPlanCfgInfo, schedule.h); HYLA devices. */
#define TAVRIN_SET_RECORDPLANINFO 253
/** Reads the daylight-saving time (tagTAVRINDSTCfgInfo, device_time.h); HYLA devices. */
#define TAVRIN_GET_DST_CFG 260
/** Writes the daylight-saving time (tagTAVRINDSTCfgInfo, device_time.h); HYLA devices. */
#define TAVRIN_SET_DST_CFG 261
/** Reads a channel's audio input (tagTAVRINAudioInputCfgInfo, audio.h); HYLA devices. */
#define TAVRIN_GET_AUDIOIN_CFG 262
/** Writes a channel's audio input (tagTAVRINAudioInputCfgInfo, audio.h); HYLA devices. */
#define TAVRIN_SET_AUDIOIN_CFG 263
/** Writes the DNS servers (tagTAVRINDNSInfo, network.h); HYLA devices. */
#define TAVRIN_SET_DNS_CFG 270
/** Reads the DNS servers (tagTAVRINDNSInfo, network.h); HYLA devices. */
#define TAVRIN_GET_DNS_CFG 271
/** Writes the network cards (tagTAVRINNetworkCardsInfo, network.h); HYLA devices. */
#define TAVRIN_SET_NETWORK_CARDS 272
/** Reads the network cards (tagTAVRINNetworkCardsInfo, network.h); HYLA devices. */
#define TAVRIN_GET_NETWORK_CARDS 273

/**
 * Reads one setting of a logged-in device.
 *
 * @param lpUserID the device handle.
 * @param dwChannelID the channel, for the codes whose setting belongs to a channel; ignored by the others.
 * @param dwCommand a code that is read.
 * @param lpOutBuffer the application's record of the code, filled in place; it may be partly written on failure.
 * @param dwOutBufferSize the size of that buffer in bytes; at least the size of the code's record.
 * @param pdwBytesReturned must not be null; kept for older callers and not written.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer or a buffer too small for the
 *         code's record (nothing is sent then), #TAVRIN_E_USER_NOT_ONLINE for a handle that is not logged in,
 *         #TAVRIN_E_FAILED for a code that is not read, #TAVRIN_E_NOT_SUPPORTED for a channel's setting of a decoder
 *         or wall controller (which has no video input of its own), else the code with which the device operation
 *         failed.
 */
TAVRIN_API int32_t TAVRIN_GetDevConfig(void* lpUserID, int32_t dwChannelID, uint32_t dwCommand, void* lpOutBuffer,
                                       uint32_t dwOutBufferSize, uint32_t* pdwBytesReturned);

/**
 * Writes one setting of a logged-in device.
 *
 * @param lpUserID the device handle.
 * @param dwChannelID the channel, for the codes whose setting belongs to a channel; ignored by the others.
 * @param dwCommand a code that is written.
 * @param lpInBuffer the application's record of the code; only read.
 * @param dwInBufferSize the size of that buffer in bytes; at least the size of the code's record.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer or a buffer too small for the
 *         code's record (nothing is sent then), #TAVRIN_E_USER_NOT_ONLINE for a handle that is not logged in,
 *         #TAVRIN_E_FAILED for a code that is not written, #TAVRIN_E_NOT_SUPPORTED for a channel's setting of a
 *         decoder or wall controller, else the code with which the device operation failed.
 */
TAVRIN_API int32_t TAVRIN_SetDevConfig(void* lpUserID, int32_t dwChannelID, uint32_t dwCommand, void* lpInBuffer,
                                       uint32_t dwInBufferSize);

TAVRIN_END_DECLS

#endif
