/** @file
 * Alarms, exceptions and the other reports that devices push: the records that reach the application's callbacks,
 * and the callbacks' argument lists.
 *
 * Every callback runs on a thread of the library, never on the thread that registered it, and is called one report
 * at a time per kind. A record passed by pointer, and every pointer inside a record, is valid only while the
 * callback runs: the library owns that memory and frees it when the callback returns, so copy what you keep.
 * Texts are NUL-terminated; reserved bytes are zero.
 */
#ifndef TAVRIN_ALARM_H
#define TAVRIN_ALARM_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** @name Exception types passed to the exception callback */
/**@{*/
/** The device stopped answering the keep-alive probe: it is offline. Repeated at each failing round. */
#define TAVRIN_EXCEPTION_DEVICE_OFFLINE 0x8000
/**
 * The renewal of the device's permanent alarm subscription failed for the fourth time in a row; repeated at each
 * further failing renewal until one succeeds. Register the alarm callback again to reconnect.
 */
#define TAVRIN_EXCEPTION_ALARM_CHANNEL_LOST 0x8001
/**
 * Reports were dropped because the library's queue for them was full: a device sent more than the application's
 * callbacks took in. `lpUserID` is the device whose reports were dropped (NULL for alarms that reached the
 * alarm-listen address, which belong to no device) and `pHandle` points to a #tagTAVRINReportsDropped that says
 * which kind and how many, valid during the call only. It comes once the queue has room again, and counts the
 * reports dropped since the last such exception of that device and kind.
 */
#define TAVRIN_EXCEPTION_REPORTS_DROPPED 0x8002
/**@}*/

/** @name Values of tagTAVRINReportsDropped::dwReportKind: which callback missed the reports */
/**@{*/
#define TAVRIN_REPORT_KIND_ALARM 1          /**< ONVIF alarms and stream errors (TAVRINAlarmCallBack, V2). */
#define TAVRIN_REPORT_KIND_HYLA_ALARM 2     /**< HYLA alarms (TAVRINAlarmCallBackEx, V2). */
#define TAVRIN_REPORT_KIND_PASSENGER_FLOW 3 /**< Passenger-flow counts. */
#define TAVRIN_REPORT_KIND_FACE_SNAPSHOT 4  /**< Face pictures. */
#define TAVRIN_REPORT_KIND_HEAT_MAP 5       /**< Heat maps. */
#define TAVRIN_REPORT_KIND_CAR_PLATE 6      /**< Car plates. */
#define TAVRIN_REPORT_KIND_ALARM_LISTEN 7   /**< Alarms at the alarm-listen address. */
#define TAVRIN_REPORT_KIND_EXCEPTION 8      /**< Exceptions themselves, held while no exception callback was set. */
/**@}*/

/** What a #TAVRIN_EXCEPTION_REPORTS_DROPPED exception says. */
typedef struct tagTAVRINReportsDropped {
    uint32_t dwReportKind;  /**< A TAVRIN_REPORT_KIND_ value. */
    uint32_t dwCount;       /**< The reports dropped; 4294967295 stands for that many or more. */
    uint8_t byReserved[24]; /**< Zero. */
} tagTAVRINReportsDropped;

/** @name Values of tagTAVRINAlarmInfoV2::dwInfoType */
/**@{*/
#define TAVRIN_ALARM_INFO_ONVIF 1 /**< The alarm is in `stAlarmInfo`. */
#define TAVRIN_ALARM_INFO_HYLA 2  /**< The alarm is in `stAlarmDataEx`. */
/**@}*/

/** The most pictures that one heat-map or car-plate record carries. */
#define TAVRIN_TMS_PIC_COMMON_NUM 10

/**
 * An alarm of an ONVIF notification or of a stream that failed.
 *
 * Type codes: 1 motion, 2 video loss, 3 tampering, 4 digital input, 5 high and 6 low temperature, 7 sound, 8 disk
 * abnormal, 9 disk offline, 10 disk online, 11 storage nearly full, 12 storage full, 13 RAID disabled, 14 RAID
 * degraded, 15 RAID recovered, 503 line crossed, 504 field entered, 505 face recognised, 506 image too blurry, 507
 * scene changed, 508 object tracked, 509 loitering, 526 bandwidth changed, 601 encoder configuration changed, 602
 * and 604 to 606 article and zone alarms, 603 people gathering; the code plus 1000 when the alarm has ended. 100 a
 * channel came online, 101 it went offline, 106 it reported state 2, 0xFFFF any other channel state. Stream errors
 * carry codes of their own (202 a live view failed).
 */
typedef struct tagTAVRINAlarmInfo {
    int32_t dwAlarmType;          /**< The type code (above). */
    int64_t llAlarmTime;          /**< When it happened, in seconds since 1970-01-01 00:00:00 UTC. */
    int32_t dwChannelID;          /**< The channel that raised it. */
    uint16_t wIndex;              /**< Disk slot, RAID index, rule index or field key, where the type has one. */
    char* pszInputToken;          /**< The digital input's token for types 4 and 1004, else empty; never NULL. */
    int32_t dwTotalBandwidth;     /**< Type 526: the total bandwidth. */
    int32_t dwRemainingBandwidth; /**< Type 526: the bandwidth left. */
    int32_t dwTotalStreamNum;     /**< Type 526: the number of streams. */
    int32_t dwFreeStreamNum;      /**< Type 526: the number of free streams. */
    int32_t dwMode;               /**< The stream of type 601, the play mode of a stream error; else 255. */
    uint8_t byReserved[12];       /**< Reserved, zero. */
} tagTAVRINAlarmInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINAlarmInfo, 64);

/**
 * An alarm that a HYLA device pushed.
 *
 * Type codes: 0 to 13 "MotionAlarmOn", "MotionAlarmOff", "MaskImageAlarmOn", "MaskImageAlarmOff", "AbnormalAudioOn",
 * "AbnormalAudioOff", "LineDetectorCrossed", "FieldDetectorObjectsInside", "ObjectIsRecognized",
 * "GlobalSceneChange", "ImageTooBlurryOn", "ImageTooBlurryOff", "InputAlarmOn", "InputAlarmOff"; 100 to 110
 * "EnterArea" to "HeatMap"; 201 to 243 "DiskOffline" to "MultiZoneErrorRate", among them 222 "IPCOnline", 223
 * "IPCOffline" and 224 "ChannelDeleted"; 255 a name that the library does not know.
 */
typedef struct tagTAVRINAlarmDataEx {
    char szReference[64];     /**< The push's reference text, at most 63 characters. */
    int32_t dwAlarmType;      /**< The type code (above). */
    uint32_t dwTimeStamp;     /**< The device's time stamp. */
    uint32_t dwAlarmSeq;      /**< The device's sequence number. */
    uint32_t dwAlarmSrcType;  /**< The kind of source. */
    uint32_t dwAlarmSrcID;    /**< The source; a channel number for channel alarms. */
    char szAlarmSrcName[132]; /**< The source's name, at most 131 characters. */
} tagTAVRINAlarmDataEx;
TAVRIN_ASSERT_SIZE(tagTAVRINAlarmDataEx, 216);

/** Either kind of alarm, as the V2 alarm callback receives it. */
typedef struct tagTAVRINAlarmInfoV2 {
    int32_t dwInfoType;                 /**< #TAVRIN_ALARM_INFO_ONVIF or #TAVRIN_ALARM_INFO_HYLA. */
    tagTAVRINAlarmInfo stAlarmInfo;     /**< The alarm for #TAVRIN_ALARM_INFO_ONVIF, else all zero. */
    tagTAVRINAlarmDataEx stAlarmDataEx; /**< The alarm for #TAVRIN_ALARM_INFO_HYLA, else all zero. */
    uint8_t byReserved[128];            /**< Reserved, zero. */
} tagTAVRINAlarmInfoV2;
TAVRIN_ASSERT_SIZE(tagTAVRINAlarmInfoV2, 416);

/** One passenger-flow count. */
typedef struct tagTAVRINPassengerFlowStatisticData {
    int32_t dwChannelID;   /**< The channel that the push's path names. */
    int64_t tReportTime;   /**< The device's report time. */
    int32_t dwInterval;    /**< The counting interval. */
    int32_t dwInNum;       /**< People in during the interval. */
    int32_t dwOutNum;      /**< People out during the interval. */
    int32_t dwTotalInNum;  /**< People in, in total. */
    int32_t dwTotalOutNum; /**< People out, in total. */
} tagTAVRINPassengerFlowStatisticData;
TAVRIN_ASSERT_SIZE(tagTAVRINPassengerFlowStatisticData, 40);

/**
 * An alarm that reached the alarm-listen address.
 *
 * Type codes: "MotionAlarmOn" 1, "MotionAlarmOff" 1001, "VideoLossAlarmOn" 2, "VideoLossAlarmOff" 1002,
 * "MaskImageAlarmOn" 3, "MaskImageAlarmOff" 1003, "InputAlarmOn" 4, "InputAlarmOff" 1004, "AbnormalAudioOn" 7,
 * "AbnormalAudioOff" 1007, "LineDetectorCrossed" 503, "ObjectIsRecognized" 505, "FieldDetectorObjectsInside" 504,
 * "ImageTooBlurryOn" 506, "ImageTooBlurryOff" 1506, "GlobalSceneChange" 507, "AutoTrackingOn" 508, "DiskAbnormal" 8,
 * "DiskOffline" 9, "IllegalLogin" 502, "DiskOnline" 10, "AutoTrackingOff" 1508; 0xFFFF for any other name.
 */
typedef struct tagTAVRINAlarmListenInfo {
    int32_t dwAlarmType;    /**< The type code (above). */
    int32_t dwAlarmSrcType; /**< The kind of source. */
    int64_t tTimeStamp;     /**< The device's time stamp. */
    int32_t dwAlarmSrcID;   /**< The source. */
    uint8_t byRes[260];     /**< Reserved, zero. */
} tagTAVRINAlarmListenInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINAlarmListenInfo, 280);

/** The sender of an alarm that reached the alarm-listen address. */
typedef struct tagTAVRINAlarmDeviceInfo {
    char szIPAddr[16];  /**< The sender's IPv4 address in dotted decimals. */
    int32_t dwSrcID;    /**< The alarm's source when its source type is 8 or 9, else 0. */
    uint8_t byRes[128]; /**< Reserved, zero. */
} tagTAVRINAlarmDeviceInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINAlarmDeviceInfo, 148);

/** One alarm that TAVRIN_PullAlarm() fetched. */
typedef struct tagTAVRINPullAlarmInfo {
    int32_t dwAlarmType; /**< The type code, as in tagTAVRINAlarmInfo. */
    int32_t dwChannelID; /**< The channel for a recorder, else 0. */
} tagTAVRINPullAlarmInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINPullAlarmInfo, 8);

/** @name The records of a TMS device (face snapshots, heat maps, car plates) */
/**@{*/

/** One face of a face record: the rectangle from (X1, Y1) to (X2, Y2). */
typedef struct tagTAVRINTMSPersionFaceInfo {
    uint32_t udwFaceID;     /**< The face's ID within the record. */
    int32_t dwPosX1;        /**< X1 of the face's position. */
    int32_t dwPosY1;        /**< Y1 of the face's position. */
    int32_t dwPosX2;        /**< X2 of the face's position. */
    int32_t dwPosY2;        /**< Y2 of the face's position. */
    uint8_t byReserved[96]; /**< Reserved, zero. */
} tagTAVRINTMSPersionFaceInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINTMSPersionFaceInfo, 116);

/** One picture of a face record as the device described it. */
typedef struct tagTAVRINTMSPersionPicInfo {
    uint32_t udwFaceID;                     /**< The face that the picture shows. */
    uint32_t udwPicSize;                    /**< The picture's length in the frame. */
    char szPassTime[32];                    /**< When it was taken. */
    tagTAVRINTMSPersionFaceInfo stFaceInfo; /**< The face of the same ID, zero when there is none. */
    uint32_t udwImageType;                  /**< "ImageType", the device's code. */
    uint32_t udwImageFormat;                /**< "ImageFormat", the device's code. */
    uint32_t udwImageWidth;                 /**< "ImageWidth", in pixels. */
    uint32_t udwImageHeight;                /**< "ImageHeight", in pixels. */
    uint8_t byReserved[256];                /**< Reserved, zero. */
} tagTAVRINTMSPersionPicInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINTMSPersionPicInfo, 428);

/** The person of a face record, and the fields of the end of a face capture. */
typedef struct tagTAVRINTMSPersonInfo {
    uint32_t udwFaceID;            /**< 0 in a face record; the captured face at the end of a capture. */
    char szCamID[32];              /**< "CamID", zero-terminated. */
    char szRecordID[32];           /**< "RecordID", zero-terminated. */
    char szTollgateID[32];         /**< "TollgateID" of a face record, zero-terminated. */
    char szPassTime[32];           /**< "PassTime", zero-terminated. */
    uint32_t udwFaceCaptureFinish; /**< At the end of a capture: whether it finished. */
} tagTAVRINTMSPersonInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINTMSPersonInfo, 136);

/** A parsed face record. */
typedef struct tagTAVRINTMSFaceParseInfo {
    uint32_t udwFaceNum;                    /**< The number of faces. */
    uint32_t udwPicNum;                     /**< The number of pictures, the entries of `pstPicInfo`. */
    char* pcPktPicData;                     /**< The frame's picture area, NULL when it could not be located. */
    tagTAVRINTMSPersonInfo stPersonInfo;    /**< The person. */
    uint8_t byReserved1[128];               /**< Reserved. */
    tagTAVRINTMSPersionPicInfo* pstPicInfo; /**< The pictures; freed by the library. */
    uint8_t byReserved2[64];                /**< Reserved. */
} tagTAVRINTMSFaceParseInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINTMSFaceParseInfo, 352);

/** One face picture, as the face-snapshot callback receives it. */
typedef struct tagTAVRINTMSFaceSnapshotPicInfo {
    uint32_t udwFaceID;         /**< The face that the picture shows. */
    char* pcPicData;            /**< The picture's bytes. */
    uint32_t udwPicSize;        /**< The number of bytes at pcPicData. */
    uint32_t udwImageType;      /**< "ImageType", the device's code. */
    uint32_t udwImageFormat;    /**< "ImageFormat", the device's code. */
    int32_t dwPosX1;            /**< The face's rectangle, zero when the record had no face of this ID. */
    int32_t dwPosY1;            /**< Y1 of the face's rectangle. */
    int32_t dwPosX2;            /**< X2 of the face's rectangle. */
    int32_t dwPosY2;            /**< Y2 of the face's rectangle. */
    uint8_t byFaceReserved[32]; /**< Reserved, zero. */
    uint32_t udwImageWidth;     /**< "ImageWidth", in pixels. */
    uint32_t udwImageHeight;    /**< "ImageHeight", in pixels. */
    char szCamID[32];           /**< "CamID" of the record, zero-terminated. */
    char szRecordID[32];        /**< "RecordID" of the record, zero-terminated. */
    char szTollgateID[32];      /**< "TollgateID" of the record, zero-terminated. */
    char szPassTime[32];        /**< When the picture was taken. */
    uint8_t byReserved[100];    /**< Reserved, zero. */
} tagTAVRINTMSFaceSnapshotPicInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINTMSFaceSnapshotPicInfo, 312);

/** One picture of a heat map or a car plate. */
typedef struct tagTAVRINTMSPicData {
    uint32_t udwPicSize; /**< The number of bytes. */
    char* pcPicData;     /**< The bytes. */
} tagTAVRINTMSPicData;
TAVRIN_ASSERT_SIZE(tagTAVRINTMSPicData, 16);

/** A heat map, as the heat-map callback receives it. */
typedef struct tagTAVRINTMSHeatMapInfo {
    uint32_t udwPicNum;      /**< The pictures in `astPicInfo`, 1 to #TAVRIN_TMS_PIC_COMMON_NUM. */
    char szDevID[32];        /**< "DevID", at most 31 characters and a zero. */
    char szRecordID[16];     /**< "RecordID", at most 15 characters and a zero. */
    char szCollectTime[20];  /**< "CollectTime", at most 17 characters and a zero. */
    uint32_t udwColumns;     /**< "Columns" of the map. */
    uint32_t udwRows;        /**< "RowS": rows of the map. */
    uint32_t udwHoldTime;    /**< "HoldTime", as the device gave it. */
    uint8_t byReserved[260]; /**< Reserved, zero. */
    tagTAVRINTMSPicData astPicInfo[TAVRIN_TMS_PIC_COMMON_NUM]; /**< The pictures, from the first. */
} tagTAVRINTMSHeatMapInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINTMSHeatMapInfo, 504);

/**
 * A car plate, as the car-plate callback receives it. The reserved block is 512 bytes (not 504), which puts the
 * pictures at byte 648 of the 808-byte record.
 */
typedef struct tagTAVRINTMSCarPlateInfo {
    uint32_t udwPicNum;      /**< The pictures in `astPicInfo`, 1 to #TAVRIN_TMS_PIC_COMMON_NUM. */
    char szCamID[32];        /**< "CamID", at most 31 characters and a zero. */
    char szRecordID[16];     /**< "RecordID", at most 15 characters and a zero. */
    char szTollgateID[32];   /**< "TollgateID", at most 31 characters and a zero. */
    char szPassTime[18];     /**< "PassTime", at most 17 characters and a zero. */
    char szLaneID[2];        /**< "LaneID", one character and a zero. */
    char szCarPlate[32];     /**< "CarPlate", at most 31 characters and a zero. */
    uint8_t byReserved[512]; /**< Reserved, zero. */
    tagTAVRINTMSPicData astPicInfo[TAVRIN_TMS_PIC_COMMON_NUM]; /**< The pictures, from the first. */
} tagTAVRINTMSCarPlateInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINTMSCarPlateInfo, 808);

/** One received TMS frame and what was read from it. */
typedef struct tagTAVRINTMSInterface {
    uint32_t udwTmsProtoVer;                 /**< The frame's version, 2 or 3. */
    uint32_t udwTmsProtoCmd;                 /**< The frame's command. */
    char* pszBuf;                            /**< The received bytes. */
    uint32_t udwBuffLen;                     /**< Their number. */
    uint32_t udwTmsPktLen;                   /**< The frame's length. */
    uint32_t udwHeaderParsed;                /**< 1 once the header was accepted. */
    uint8_t byReserved1[36];                 /**< Reserved. */
    tagTAVRINTMSFaceParseInfo stFaceInfo;    /**< A face record, when the command is one. */
    tagTAVRINTMSHeatMapInfo stHeatMapInfo;   /**< A heat map, when the command is one. */
    tagTAVRINTMSCarPlateInfo stCarPlateInfo; /**< A car plate, when the command is one. */
    uint8_t byReserved2[256];                /**< Reserved. */
} tagTAVRINTMSInterface;
TAVRIN_ASSERT_SIZE(tagTAVRINTMSInterface, 1984);

/**@}*/

/** @name Callbacks. `lpUserID` is the device handle of the login; `pUser` the value given at registration. */
/**@{*/

/** An alarm of an ONVIF notification or a stream error; `dwChannel` equals `stAlarmInfo.dwChannelID`. */
typedef void (*TAVRINAlarmCallBack)(void* lpUserID, int32_t dwChannel, tagTAVRINAlarmInfo stAlarmInfo, void* pBuf,
                                    int32_t dwBufLen, void* pUser);
/** Either kind of alarm; called in place of the other alarm callbacks when it is set. */
typedef void (*TAVRINAlarmCallBackV2)(void* lpUserID, tagTAVRINAlarmInfoV2 stAlarmInfo, void* pUser);
/** An alarm that a HYLA device pushed. */
typedef void (*TAVRINAlarmCallBackEx)(void* lpUserID, tagTAVRINAlarmDataEx* pstAlarmData, void* pUser);
/** A passenger-flow count. */
typedef void (*TAVRINPassengerFlowCallBack)(void* lpUserID, tagTAVRINPassengerFlowStatisticData* pstData, void* pUser);
/** One face picture; a record with several pictures gives one call each. */
typedef void (*TAVRINFaceSnapshotCallBack)(void* lpUserID, tagTAVRINTMSFaceSnapshotPicInfo* pstInfo, void* pUser);
/** A heat map. */
typedef void (*TAVRINHeatMapCallBack)(void* lpUserID, tagTAVRINTMSHeatMapInfo* pstInfo, void* pUser);
/** A car plate. */
typedef void (*TAVRINCarPlateCallBack)(void* lpUserID, tagTAVRINTMSCarPlateInfo* pstInfo, void* pUser);
/**
 * An exception of the device: #TAVRIN_EXCEPTION_DEVICE_OFFLINE or #TAVRIN_EXCEPTION_ALARM_CHANNEL_LOST, with
 * `pHandle` NULL; or #TAVRIN_EXCEPTION_REPORTS_DROPPED, with `pHandle` pointing to a #tagTAVRINReportsDropped.
 */
typedef void (*TAVRINExceptionCallBack)(void* lpUserID, int32_t dwType, void* pHandle, void* pUser);
/** An alarm that reached the alarm-listen address; `pBuf` is NULL and `dwBufLen` 0. */
typedef void (*TAVRINAlarmListenCallBack)(tagTAVRINAlarmDeviceInfo stDevice, tagTAVRINAlarmListenInfo stAlarm,
                                          void* pBuf, int32_t dwBufLen, void* pUser);

/**@}*/

/** How TAVRIN_SetAlarmCallBackV2() subscribes. */
typedef struct tagTAVRINSubscribeInfo {
    int32_t dwSubscribeType; /**< The type that a permanent subscription asks the device for; 1 as the classic one. */
    uint8_t byReserved[64];  /**< Reserved; not read. */
} tagTAVRINSubscribeInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINSubscribeInfo, 68);

/** @name Registration */
/**@{*/

/**
 * Receives the ONVIF alarms of a device through `pfnAlarmCallBack`. The device is subscribed anew (for one hour,
 * renewed while it answers) with this host's event server as consumer; the server runs from the first
 * registration until TAVRIN_Cleanup(), on the first free port from 52000 unless TAVRIN_SetAlarmServerParam()
 * moves it. Each subscription has a consumer address of its own (a path of 128 random bits), and the server takes a
 * notification posted to it from any address; from the addresses of subscribed devices (the one that a device was
 * logged in by, or the one that its subscription reply names) it also takes one posted elsewhere, routed by its
 * subscription reference. Each alarm reaches the callback of its own device
 * with the user data given here, in the order the device sent them; a V2 callback of the same device takes
 * precedence. Once the call has returned, a callback or user data that it replaced or cancelled is not called
 * again: the device's alarms still queued for it are dropped, and a call of it under way is waited for (unless this
 * is called from inside a callback of the library's reports).
 *
 * @param lpUserID the device handle.
 * @param pfnAlarmCallBack the callback; NULL cancels the subscription and stops the alarms.
 * @param pUser handed back to the callback.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with the last error: #TAVRIN_E_INVALID_PARAM for a NULL handle,
 *         #TAVRIN_E_USER_NOT_ONLINE for a handle that is not logged in, #TAVRIN_E_BIND_NOTIFY when the device refuses
 *         the subscription (the old one is cancelled then), the device's code when a cancellation fails,
 *         #TAVRIN_E_SOCKET_BIND when the server is not running and no port of its range can be bound. When a
 *         thread of the library cannot be started the call fails with the last error left as it was.
 */
TAVRIN_API int32_t TAVRIN_SetAlarmCallBack(void* lpUserID, TAVRINAlarmCallBack pfnAlarmCallBack, void* pUser);

/**
 * As TAVRIN_SetAlarmCallBack(), for the V2 callback, which then receives the device's ONVIF alarms in place of the
 * classic one.
 *
 * @param pstSubscribeInfo how to subscribe; required, also when cancelling. Only `dwSubscribeType` is read.
 * @return as TAVRIN_SetAlarmCallBack(); #TAVRIN_E_INVALID_PARAM also for a NULL `pstSubscribeInfo`.
 */
TAVRIN_API int32_t TAVRIN_SetAlarmCallBackV2(void* lpUserID, TAVRINAlarmCallBackV2 pfnAlarmCallBack,
                                             const tagTAVRINSubscribeInfo* pstSubscribeInfo, void* pUser);

/**
 * Receives the alarms that a HYLA device pushes through `pfnAlarmCallBack`. The device is subscribed anew for
 * 3600 s (renewed while it answers) to this host's HYLA alarm listener, which runs from the first registration
 * until TAVRIN_Cleanup() on the first free port from 55000. A V2 callback of the same device takes precedence. As
 * for TAVRIN_SetAlarmCallBack(), a callback that the call replaced or cancelled is not called once it has returned.
 *
 * @param lpUserID the device handle.
 * @param pfnAlarmCallBack the callback; NULL cancels the subscription.
 * @param pUser handed back to the callback.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with the last error: #TAVRIN_E_INVALID_PARAM, #TAVRIN_E_USER_NOT_ONLINE,
 *         the device's code when the subscription or its cancellation fails (#TAVRIN_E_NOT_SUPPORTED for a device
 *         without the HYLA service, which answers 404), #TAVRIN_E_SOCKET_BIND when no port of the listener's range
 *         can be bound; a thread of the library that cannot be started fails the call with the last error left as
 *         it was.
 */
TAVRIN_API int32_t TAVRIN_SetAlarmCallBackEx(void* lpUserID, TAVRINAlarmCallBackEx pfnAlarmCallBack, void* pUser);

/**
 * Receives a device's passenger-flow counts: the device is subscribed (ONVIF, for an hour, renewed while it answers)
 * to send its counting reports to this host's passenger-flow listener, which runs from the first registration until
 * TAVRIN_Cleanup() on the first free port from 53000.
 *
 * @param lpUserID the device handle.
 * @param pfnCallBack the callback; NULL cancels the subscription.
 * @param pUser handed back to the callback.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with the last error: #TAVRIN_E_INVALID_PARAM, #TAVRIN_E_USER_NOT_ONLINE,
 *         the device's code when the subscription or its cancellation fails, #TAVRIN_E_SOCKET_BIND when no
 *         port of the listener's range can be bound; a thread of the library that cannot be started fails the call
 *         with the last error left as it was.
 */
TAVRIN_API int32_t TAVRIN_SetPassengerFlowStatisticCallBack(void* lpUserID, TAVRINPassengerFlowCallBack pfnCallBack,
                                                            void* pUser);

/**
 * Listens for alarms that devices send to an address of this host, and hands each to `pfnCallBack` with its
 * sender; no device needs to be logged in. The listener runs until it is stopped or TAVRIN_Cleanup().
 *
 * @param pszIP the local IPv4 address to listen on; NULL listens on every one.
 * @param dwPort the port, 0 to 65535.
 * @param pfnCallBack the callback for every alarm, replacing the previous one; NULL stops listening.
 * @param pUser handed back to the callback.
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_INVALID_PARAM for an address that is empty or no host address
 *         alone (a blank, a port or a path in it) or a port out of range, with #TAVRIN_E_NULL_POINT for a stop
 *         while nothing listens, #TAVRIN_E_CREATE_THREAD when the report thread cannot start, and
 *         #TAVRIN_E_SOCKET_BIND when the port cannot be bound.
 */
TAVRIN_API int32_t TAVRIN_StartAlarmListen(const char* pszIP, int32_t dwPort, TAVRINAlarmListenCallBack pfnCallBack,
                                           void* pUser);

/**
 * Fetches the ONVIF alarms that a device holds, without a subscription, from a pull point on the device. The
 * session's first call makes the pull point, which lives a minute beyond each wait; later calls use the same one,
 * renewed before a wait that would outlast it, and a new one is made only when the device says it no longer has it.
 * TAVRIN_Logout() ends it; one that is no longer used ends on the device a minute after its last use. A device
 * answers the first request of a pull point with the current state of its sources, which is no alarm: the pull
 * point is asked again, with what is left of the wait, until an alarm comes or the wait is over (no faster than
 * four times a second when the device answers at once). A device that refuses a wait or a count above its own most
 * names that most: the session asks it for no more from then on, and a longer wait is spent in several requests.
 *
 * @param lpUserID the device handle.
 * @param dwWaitTime how long to wait for alarms, in seconds (0 or more: one request, which the device answers at
 *        once).
 * @param pdwListCnt on entry the capacity of `pstAlarmList` (1 or more); on success the alarms written.
 * @param pstAlarmList receives the alarms, in the device's order; messages that name no known alarm are skipped.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with the last error: #TAVRIN_E_INVALID_PARAM for a null pointer, a count
 *         below 1 or a negative wait; #TAVRIN_E_USER_NOT_ONLINE; the device's code, or -1 when it names no pull point.
 */
TAVRIN_API int32_t TAVRIN_PullAlarm(void* lpUserID, int32_t dwWaitTime, int32_t* pdwListCnt,
                                    tagTAVRINPullAlarmInfo* pstAlarmList);

/**
 * Sets the device's face-snapshot callback, which receives each face picture of the TMS frames that the device
 * sends, one call per picture. The library does not itself accept TMS connections: frames reach it through the
 * transport that receives them.
 *
 * @param lpUserID the device handle.
 * @param pfnCallBack the callback; NULL stops the face snapshots of this device.
 * @param pUser handed back to the callback.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with the last error: #TAVRIN_E_INVALID_PARAM for a NULL handle,
 *         #TAVRIN_E_USER_NOT_ONLINE for a handle that is not logged in; a report thread that cannot be started fails
 *         the call with the last error left as it was.
 */
TAVRIN_API int32_t TAVRIN_SetFaceSnapshotCallBack(void* lpUserID, TAVRINFaceSnapshotCallBack pfnCallBack, void* pUser);

/** As TAVRIN_SetFaceSnapshotCallBack(), for the heat maps of the device, one call per heat map. */
TAVRIN_API int32_t TAVRIN_SetHeatMapCallBack(void* lpUserID, TAVRINHeatMapCallBack pfnCallBack, void* pUser);

/** As TAVRIN_SetFaceSnapshotCallBack(), for the car plates of the device, one call per car plate. */
TAVRIN_API int32_t TAVRIN_SetCarPlateCallBack(void* lpUserID, TAVRINCarPlateCallBack pfnCallBack, void* pUser);

/**
 * Receives the exceptions of every device (#TAVRIN_EXCEPTION_DEVICE_OFFLINE,
 * #TAVRIN_EXCEPTION_ALARM_CHANNEL_LOST, #TAVRIN_EXCEPTION_REPORTS_DROPPED). Exceptions wait while no callback is
 * set, up to the bound of their queue; those beyond it are counted and told as one
 * #TAVRIN_EXCEPTION_REPORTS_DROPPED once there is room.
 *
 * @param pfnExceptionCallBack the callback for all devices, replacing the previous one; NULL holds them back.
 * @param pUser handed back to the callback.
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE before TAVRIN_Init() (#TAVRIN_E_NULL_POINT) or when the thread cannot be
 *         started.
 */
TAVRIN_API int32_t TAVRIN_SetExceptionCallBack(TAVRINExceptionCallBack pfnExceptionCallBack, void* pUser);

/**
 * Sets a port of the event server, which exists once an alarm callback has been registered.
 *
 * @param dwPortType 0 moves the server to `dwPort` and subscribes every registered device anew with it; 1 sets the
 *        port that devices behind NAT are told (a router forwards it to the server), also subscribing them anew.
 *        Other types change nothing.
 * @param dwPort the port.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with the last error: #TAVRIN_E_INVALID_PARAM for a port below 0 or above
 *         65535, or before the server exists; #TAVRIN_E_SOCKET_BIND when the port cannot be bound (the server stays
 *         on its port).
 */
TAVRIN_API int32_t TAVRIN_SetAlarmServerParam(int32_t dwPortType, int32_t dwPort);

/**@}*/

TAVRIN_END_DECLS

#endif
