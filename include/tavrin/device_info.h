/** @file
 * What a device tells about itself and its channels: its kind, the integration information, the identity of the
 * device behind each channel, the channel details and how its network bandwidth is shared.
 *
 * Texts are zero-terminated UTF-8 in fixed fields; a longer value from the device is cut to the field's size
 * less one. The values of status, type and format codes are the device's own and pass unchanged.
 */
#ifndef TAVRIN_DEVICE_INFO_H
#define TAVRIN_DEVICE_INFO_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** The kinds of device that the library tells apart. */
typedef enum tagTAVRINDeviceType {
    TAVRIN_DEVICE_UNKNOWN = 0,           /**< Not decided yet. */
    TAVRIN_DEVICE_IPC = 1,               /**< IP camera. */
    TAVRIN_DEVICE_FISHEYE_IPC = 2,       /**< Fish-eye IP camera. */
    TAVRIN_DEVICE_ECONOMIC_FISHEYE = 3,  /**< Economy fish-eye camera. */
    TAVRIN_DEVICE_NVR = 101,             /**< Network video recorder. */
    TAVRIN_DEVICE_HYLA_NVR = 103,        /**< Recorder that reports itself as one over HYLA. */
    TAVRIN_DEVICE_DECODER = 201,         /**< Video decoder. */
    TAVRIN_DEVICE_DMC = 202,             /**< Video-wall controller. */
    TAVRIN_DEVICE_ENCODER = 301,         /**< Video encoder. */
    TAVRIN_DEVICE_VMS = 501,             /**< Video management server. */
    TAVRIN_DEVICE_NOT_LOGGED_IN = 0xffff /**< What a HYLA session holds before its first login. */
} tagTAVRINDeviceType;

/**
 * A device's basic information (#TAVRIN_GET_DEVICECFG), read over ONVIF. Each text is cut to 63 characters; the
 * rest of the record is not written.
 */
typedef struct tagTAVRINDeviceBasicInfo {
    char szModel[64];           /**< Model, from the device information. */
    char szSerialNumber[64];    /**< Serial number, from the device information. */
    char szFirmwareVersion[64]; /**< Firmware version, from the device information. */
    char szMACAddress[64];      /**< Hardware address of the first network interface, as the device writes it. */
    char szDeviceName[64];      /**< Name from the device's scopes; empty when they name none. */
    uint8_t byRes[448];         /**< Reserved; not written. */
} tagTAVRINDeviceBasicInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINDeviceBasicInfo, 768);

/** One software interface that a device offers, from its integration information. */
typedef struct tagTAVRINSDKInfo {
    char szType[64];    /**< The interface's name. */
    char szVersion[64]; /**< Its version. */
} tagTAVRINSDKInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINSDKInfo, 128);

/** The identity of the device behind one channel (for a recorder, the camera on that channel). */
typedef struct tagTAVRINChlDeviceInfo {
    int32_t iChannelID;         /**< The channel, in the device's numbering. */
    char szDeviceModel[64];     /**< Model name. */
    char szSerialNumber[64];    /**< Serial number. */
    char szFirmwareVersion[64]; /**< Firmware version. */
    char szHardwareID[64];      /**< Hardware identification. */
    char szUbootVersion[64];    /**< Boot-loader version. */
    uint8_t byRes[512];         /**< Reserved; never written. */
} tagTAVRINChlDeviceInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINChlDeviceInfo, 836);

/** One video channel. */
typedef struct tagTAVRINVideoChlDetailInfo {
    int32_t dwChannelID;   /**< Channel number. */
    int32_t bPtzSupported; /**< 1 when the channel has PTZ. */
    uint32_t enStatus;     /**< Channel status; 2 marks a channel without PTZ, stream or address details. */
    int32_t dwStreamNum;   /**< Number of streams. */
    char szChnName[64];    /**< Channel name. */
    uint8_t byRes[4];      /**< Reserved; never written. */
} tagTAVRINVideoChlDetailInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINVideoChlDetailInfo, 84);

/** One video channel with the source bound to it. */
typedef struct tagTAVRINVideoChlDetailInfoEx {
    int32_t dwChannelID;        /**< Channel number. */
    int32_t bPtzSupported;      /**< 1 when the channel has PTZ. */
    uint32_t enStatus;          /**< Channel status, as in tagTAVRINVideoChlDetailInfo. */
    int32_t dwStreamNum;        /**< Number of streams. */
    uint32_t enChannelType;     /**< Channel type code. */
    uint32_t enVideoFormat;     /**< Video format code. */
    uint32_t enAddressType;     /**< Type code of szAddress. */
    char szAddress[64];         /**< Address of the source bound to the channel. */
    uint32_t dwPort;            /**< Port of that source. */
    char szChnName[64];         /**< Channel name. */
    int32_t bAllowDistribution; /**< 1 when the channel's stream may be distributed. */
    uint8_t byRes[92];          /**< Reserved; never written. */
} tagTAVRINVideoChlDetailInfoEx;
TAVRIN_ASSERT_SIZE(tagTAVRINVideoChlDetailInfoEx, 256);

/**
 * How a device's network bandwidth is shared, in the device's unit. The totals are the sums of the three parts
 * that follow them, wrapping around at 32 bits.
 */
typedef struct tagstTAVRINBandWithInfo {
    uint32_t udwTotalInput;    /**< Live + replay + free input. */
    uint32_t udwLiveInput;     /**< Input taken by live view. */
    uint32_t udwReplayInput;   /**< Input taken by replay and download. */
    uint32_t udwFreeInput;     /**< Input still free. */
    uint32_t udwTotalOutput;   /**< Live + replay + free output. */
    uint32_t udwLiveOutput;    /**< Output taken by live view. */
    uint32_t udwReplayOutput;  /**< Output taken by replay and download. */
    uint32_t udwFreeOutput;    /**< Output still free. */
    int32_t iCurrentStreamNum; /**< Streams now open; left as it was when the device does not say. */
    int32_t iTotalStreamNum;   /**< Streams the device can open; left as it was when the device does not say. */
} tagstTAVRINBandWithInfo;
TAVRIN_ASSERT_SIZE(tagstTAVRINBandWithInfo, 40);

/**
 * Lists the video channels of a logged-in device. The channel model is read afresh from the device; a device that
 * reports channel details gives each record its status and name, paired with the records by position.
 *
 * @param lpUserID the device handle.
 * @param pdwCount in: the records that the array holds; out: the device's number of video channels, also when the
 *        array is too short.
 * @param pstVideoChlList the application's array, filled from its first record, one per channel in ascending
 *        order; records past the channel count are left as they were. Zero it first: a name that the device does
 *        not report stays as the record held it.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer, #TAVRIN_E_USER_NOT_ONLINE,
 *         #TAVRIN_E_BUFFER_TOO_SMALL with the needed count in `*pdwCount`, else the code of the failed read. A device
 *         that reports no channel details is no failure.
 */
TAVRIN_API int32_t TAVRIN_QueryVideoChlDetailList(void* lpUserID, int32_t* pdwCount,
                                                  tagTAVRINVideoChlDetailInfo* pstVideoChlList);

/**
 * TAVRIN_QueryVideoChlDetailList() with the extended record, which also carries the channel type, video format,
 * the address and port of the source bound to the channel and whether its stream may be distributed.
 */
TAVRIN_API int32_t TAVRIN_QueryVideoChlDetailListEx(void* lpUserID, int32_t* pdwCount,
                                                    tagTAVRINVideoChlDetailInfoEx* pstVideoChlList);

/**
 * Reads one video channel from the channel model as the library holds it, without asking the device.
 *
 * @param lpUserID the device handle.
 * @param dwChannelID the channel, from 1.
 * @param pstVideoChlInfo receives the channel number, stream count, status and PTZ flag; its name and reserved bytes
 *        are left as they were. The PTZ flag is the device's answer, as the channel list gives it: asked for once,
 *        by the first list or query of the channel.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer or a channel that the device
 *         does not have (also before the channel model has been read: a session opened with TAVRIN_LoginV2()
 *         reads it with the first channel list), #TAVRIN_E_USER_NOT_ONLINE.
 */
TAVRIN_API int32_t TAVRIN_QueryVideoChlInfo(void* lpUserID, int32_t dwChannelID,
                                            tagTAVRINVideoChlDetailInfo* pstVideoChlInfo);

/**
 * Reads the identity of the device behind one channel of a recorder.
 *
 * @param lpUserID the device handle.
 * @param dwChannelID the channel, as the application counts it.
 * @param pstStatisticCond receives the five texts and the channel number asked for; `byRes` is left as it was, and
 *        so is the whole record on failure.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer, #TAVRIN_E_USER_NOT_ONLINE,
 *         else the device's or the transport's code.
 */
TAVRIN_API int32_t TAVRIN_GetDeviceChlInfo(void* lpUserID, int32_t dwChannelID,
                                           tagTAVRINChlDeviceInfo* pstStatisticCond);

/**
 * Tells whether the device records video: it lists a search and a replay service, and one of the maker's own
 * devices also counts at least one recording in its recording summary.
 *
 * @param lpUserID the device handle.
 * @param pbSupportRecord receives 1 or 0; 0 also when the summary cannot be read.
 * @return #TAVRIN_TRUE (also for a device without those services), or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a
 *         null pointer, #TAVRIN_E_USER_NOT_ONLINE, else the code of the failed recording summary.
 */
TAVRIN_API int32_t TAVRIN_GetRecordingCap(void* lpUserID, int32_t* pbSupportRecord);

/**
 * Finds the identities of the devices behind all channels of a recorder (see find.h).
 *
 * @return a find handle, or NULL: #TAVRIN_E_INVALID_PARAM, #TAVRIN_E_USER_NOT_ONLINE, #TAVRIN_E_NO_RESULT when the
 *         device lists none, #TAVRIN_E_FAILED for a reply without the list, else the device's code.
 */
TAVRIN_API void* TAVRIN_FindDeviceChlList(void* lpUserID);

/**
 * Copies the next identity out: the channel number and the five texts; the record's `byRes` is left as it was.
 */
TAVRIN_API int32_t TAVRIN_FindNextDeviceChlInfo(void* lpFindHandle, tagTAVRINChlDeviceInfo* pstDeviceInfo);

/** Frees a list of TAVRIN_FindDeviceChlList(). */
TAVRIN_API int32_t TAVRIN_FindCloseDeviceChlList(void* lpFindHandle);

/**
 * Finds the software interfaces that a device offers (see find.h).
 *
 * @return a find handle, or NULL: #TAVRIN_E_INVALID_PARAM, #TAVRIN_E_USER_NOT_ONLINE, #TAVRIN_E_NO_RESULT when the
 *         device lists none, #TAVRIN_E_FAILED for a reply without the list, else the device's code.
 */
TAVRIN_API void* TAVRIN_GetSDKInfoList(void* lpUserID);

/** Copies the next interface out. */
TAVRIN_API int32_t TAVRIN_FindNextSDKInfo(void* lpFindHandle, tagTAVRINSDKInfo* pstSDKInfo);

/**
 * Frees a list of TAVRIN_GetSDKInfoList(); #TAVRIN_E_NULL_POINT for a handle of another kind of list, which stays.
 */
TAVRIN_API int32_t TAVRIN_FindCloseSDKInfo(void* lpFindHandle);

TAVRIN_END_DECLS

#endif
