/** @file
 * A device's operation log and its stored alarms, searched as find lists (see find.h), and the start of a
 * network diagnosis on the device.
 *
 * Times are seconds since 1970-01-01 00:00 UTC. The device names log and alarm types by text; the library turns
 * them into the codes below. A stored entry whose type has no code is left out of the list.
 */
#ifndef TAVRIN_LOGS_H
#define TAVRIN_LOGS_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/**@{*/
/** Main log types. */
#define TAVRIN_LOG_ALL_TYPES 0
#define TAVRIN_LOG_ALARM 1
#define TAVRIN_LOG_ALERT 2
#define TAVRIN_LOG_OPERATION 3
#define TAVRIN_LOG_NOTIFICATION 4
/**@}*/

/** Log sub-type that matches every entry; the others run from 257 to 729 as devices number them. */
#define TAVRIN_LOG_SUB_ALL_TYPES 257

/**@{*/
/** Types of stored alarms (tagTAVRINFindAlarmInfo::iAlarmType). */
#define TAVRIN_ALARM_STORAGE_IS_FULL 1
#define TAVRIN_ALARM_STORAGE_WILL_FULL 2
#define TAVRIN_ALARM_STORAGE_FAILURE 3
#define TAVRIN_ALARM_STORAGE_ERROR_CLEARED 4
#define TAVRIN_ALARM_MOTION_ON 5
#define TAVRIN_ALARM_MOTION_OFF 6
#define TAVRIN_ALARM_MASK_IMAGE_ON 7
#define TAVRIN_ALARM_MASK_IMAGE_OFF 8
#define TAVRIN_ALARM_INPUT_ON 9
#define TAVRIN_ALARM_INPUT_OFF 10
#define TAVRIN_ALARM_BANDWIDTH_CHANGE 11
#define TAVRIN_ALARM_IMAGE_TOO_BLURRY_ON 12
#define TAVRIN_ALARM_IMAGE_TOO_BLURRY_OFF 13
#define TAVRIN_ALARM_GLOBAL_SCENE_CHANGE 14
#define TAVRIN_ALARM_ILLEGAL_LOGIN 15
#define TAVRIN_ALARM_DEVICE_ONLINE 16
#define TAVRIN_ALARM_DEVICE_OFFLINE 17
#define TAVRIN_ALARM_VIDEO_LOSS_ON 18
#define TAVRIN_ALARM_VIDEO_LOSS_OFF 19
#define TAVRIN_ALARM_COUNT_AGGREGATION 20
#define TAVRIN_ALARM_HEAT_MAP 21
#define TAVRIN_ALARM_LINE_DETECTOR 22
#define TAVRIN_ALARM_CELL_MOTION_DETECTOR 23
#define TAVRIN_ALARM_LINE_DETECTOR_CROSSED 24
#define TAVRIN_ALARM_INTRUSION_ZONE 25
#define TAVRIN_ALARM_ACCESS_ZONE 26
#define TAVRIN_ALARM_LEAVE_ZONE 27
#define TAVRIN_ALARM_HOVER_ZONE 28
#define TAVRIN_ALARM_OVER_FENCE 29
#define TAVRIN_ALARM_CARE_ARTICLE 30
#define TAVRIN_ALARM_REMAIN_ARTICLE 31
#define TAVRIN_ALARM_FACE_RECOGNITION 32
#define TAVRIN_ALARM_GATHER_ON 33
#define TAVRIN_ALARM_GATHER_OFF 34
#define TAVRIN_ALARM_FAST_MOVE 35
#define TAVRIN_ALARM_ILLEGAL_PARKED 36
/**@}*/

/** What a log search asks for. */
typedef struct tagTAVRINLogFindCond {
    int32_t iMainType;  /**< A main log type (TAVRIN_LOG_*). */
    int32_t iSubType;   /**< A log sub-type, TAVRIN_LOG_SUB_ALL_TYPES for all. */
    int64_t tBeginTime; /**< Start of the span. */
    int64_t tEndTime;   /**< End of the span. */
    int32_t iLimit;     /**< Entries that the device is to return at most; sent unchanged. */
    int32_t iOffset;    /**< Matching entries that the device is to skip; sent unchanged. */
} tagTAVRINLogFindCond;
TAVRIN_ASSERT_SIZE(tagTAVRINLogFindCond, 32);

/** One log entry. */
typedef struct tagTAVRINOptLogInfo {
    int64_t tTime;        /**< When it happened. */
    int32_t iMainType;    /**< Its main type. */
    int32_t iSubType;     /**< Its sub-type. */
    int32_t iID;          /**< The device's identifier of the entry. */
    char szLoginName[20]; /**< The user who caused it: at most 19 characters and a zero. */
    char szIP[64];        /**< The address it was caused from: at most 63 characters and a zero. */
    uint8_t byRes[256];   /**< Reserved; never written to the application. */
} tagTAVRINOptLogInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINOptLogInfo, 360);

/** What a stored-alarm search asks for. */
typedef struct tagTAVRINAlarmFindConds {
    int32_t iChannelID; /**< The channel; a camera's channel 1 is the device's channel 0. */
    int64_t tBeginTime; /**< Start of the span: "Begin" of the query, as it stands. */
    int64_t tEndTime;   /**< End of the span: "End" of the query, as it stands. */
} tagTAVRINAlarmFindConds;
TAVRIN_ASSERT_SIZE(tagTAVRINAlarmFindConds, 24);

/** One stored alarm. */
typedef struct tagTAVRINFindAlarmInfo {
    int64_t tTime;      /**< When it fired. */
    int32_t iAlarmType; /**< Its type (TAVRIN_ALARM_*). */
    uint8_t byRes[260]; /**< Reserved; never written to the application. */
} tagTAVRINFindAlarmInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINFindAlarmInfo, 272);

/** A network diagnosis for the device to run; the values are the device's to interpret. */
typedef struct tagTAVRINNetworkDiagnosis {
    uint32_t udwSize;     /**< "Size", passed to the device unchanged. */
    uint32_t udwNum;      /**< "Num", passed to the device unchanged. */
    uint32_t udwDuration; /**< "Duration", passed to the device unchanged. */
    char szUrl[260];      /**< The target address, zero-terminated. */
} tagTAVRINNetworkDiagnosis;
TAVRIN_ASSERT_SIZE(tagTAVRINNetworkDiagnosis, 272);

/**
 * Searches one page of the device's log: the device returns at most iLimit entries from iOffset on.
 *
 * @return a find handle, or NULL: #TAVRIN_E_INVALID_PARAM for a null pointer or a type code without a name
 *         (nothing is sent), #TAVRIN_E_USER_NOT_ONLINE, #TAVRIN_E_NO_RESULT when the device reports no entries,
 *         #TAVRIN_E_JSON_ERROR when its reply lacks "Logs", #TAVRIN_E_FAILED, else the device's code.
 */
TAVRIN_API void* TAVRIN_FindLogInfoList(void* lpUserID, tagTAVRINLogFindCond* pstLogFindCond);
/** Copies the next entry out: its time, types, ID, user and address; the rest of the record stays. */
TAVRIN_API int32_t TAVRIN_FindNextLogInfo(void* lpFindHandle, tagTAVRINOptLogInfo* pstLogInfo);
/** Frees a list of TAVRIN_FindLogInfoList(); #TAVRIN_E_NULL_POINT for another kind of list, which stays open. */
TAVRIN_API int32_t TAVRIN_FindCloseLogInfo(void* lpFindHandle);

/**
 * Searches the alarms that the device stored for a channel.
 *
 * @return a find handle, or NULL: as TAVRIN_FindLogInfoList(), #TAVRIN_E_NO_RESULT when the device reports none.
 */
TAVRIN_API void* TAVRIN_FindAlarmInfoList(void* lpUserID, tagTAVRINAlarmFindConds* pstAlarmFindCond);
/** Copies the next alarm out: its time and type; the rest of the record stays. */
TAVRIN_API int32_t TAVRIN_FindNextAlarmInfo(void* lpFindHandle, tagTAVRINFindAlarmInfo* pstAlarmInfo);
/** Frees a list of TAVRIN_FindAlarmInfoList(); #TAVRIN_E_NULL_POINT for another kind of list, which stays open. */
TAVRIN_API int32_t TAVRIN_FindCloseAlarmInfo(void* lpFindHandle);

/** Has the device start a network diagnosis with the record's values; the device's verdict is the result. */
TAVRIN_API int32_t TAVRIN_SetNetworkDiagnosis(void* lpUserID, tagTAVRINNetworkDiagnosis* pstNetworkDiag);

TAVRIN_END_DECLS

#endif
