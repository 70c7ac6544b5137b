/** @file
 * A device's alarm inputs and outputs: the records of their lists and of a relay switch.
 */
#ifndef TAVRIN_ALARM_IO_H
#define TAVRIN_ALARM_IO_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** One alarm input of a device. */
typedef struct tagTAVRINAlarmInputInfo {
    char szToken[64]; /**< The input's token as the device names it: at most 63 characters and a zero. */
} tagTAVRINAlarmInputInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINAlarmInputInfo, 64);

/** One alarm output (relay) of a device, as read and as written. */
typedef struct tagTAVRINAlarmOutputInfo {
    char szToken[64];   /**< The output's token: at most 63 characters and a zero; empty when the device names none. */
    int32_t iChannelID; /**< The channel that the output belongs to; 0 unless a recorder's token names one. */
    int32_t iIdleState; /**< The relay's state at rest: 1 open, 2 closed; 0 when the device reports no settings. */
    int32_t iDelayTime; /**< Seconds that the output stays active after a trigger; 0 when no settings. */
} tagTAVRINAlarmOutputInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINAlarmOutputInfo, 76);

/** Switches one alarm output. */
typedef struct tagTAVRINTriggerAlarmOutput {
    char szToken[64]; /**< The output's token, zero-terminated. */
    int32_t iState;   /**< 0 active, 1 inactive. */
} tagTAVRINTriggerAlarmOutput;
TAVRIN_ASSERT_SIZE(tagTAVRINTriggerAlarmOutput, 68);

/** The most entries that a list of alarm inputs or outputs holds; a device's longer list is cut. */
#define TAVRIN_MAX_ALARM_IO_NUM 64

/** A device's or a channel's alarm inputs. */
typedef struct tagTAVRINAlarmInputInfoList {
    uint32_t dwSize;                                                /**< Entries filled, from the first. */
    tagTAVRINAlarmInputInfo astAlarmInput[TAVRIN_MAX_ALARM_IO_NUM]; /**< The inputs in the device's order. */
} tagTAVRINAlarmInputInfoList;
TAVRIN_ASSERT_SIZE(tagTAVRINAlarmInputInfoList, 4100);

/** A device's or a channel's alarm outputs. */
typedef struct tagTAVRINAlarmOutputList {
    uint32_t dwSize;                                                  /**< Entries filled, from the first. */
    tagTAVRINAlarmOutputInfo astAlarmOutput[TAVRIN_MAX_ALARM_IO_NUM]; /**< The outputs in the device's order. */
} tagTAVRINAlarmOutputList;
TAVRIN_ASSERT_SIZE(tagTAVRINAlarmOutputList, 4868);

/** The alarm state of one output switch. */
typedef struct tagTAVRINOutputSwitchAlarmStatus {
    int32_t dwOutputID;    /**< The switch's ID as the device reports it. */
    int32_t dwChannelID;   /**< The channel that the switch belongs to: the ID divided by 100 from 100 on, else 0. */
    int32_t enAlarmStatus; /**< 1 when the device reports the switch in alarm state 0, else 0. */
} tagTAVRINOutputSwitchAlarmStatus;
TAVRIN_ASSERT_SIZE(tagTAVRINOutputSwitchAlarmStatus, 12);

/** The alarm state of a device's output switches. */
typedef struct tagTAVRINOutputSwitchesAlarmStatusList {
    uint32_t dwSize;                                                          /**< Entries filled, from the first. */
    tagTAVRINOutputSwitchAlarmStatus astAlarmStatus[TAVRIN_MAX_ALARM_IO_NUM]; /**< In the device's order. */
    uint8_t byRes[128];                                                       /**< Reserved. */
} tagTAVRINOutputSwitchesAlarmStatusList;
TAVRIN_ASSERT_SIZE(tagTAVRINOutputSwitchesAlarmStatusList, 900);

/** An action that output switches take by hand. */
typedef struct tagTAVRINOutputSwitchesManualAlarmInfo {
    int32_t iNum;                           /**< How many IDs of aiIDs are sent: 0 to 64. */
    int32_t aiIDs[TAVRIN_MAX_ALARM_IO_NUM]; /**< The IDs of the switches to act on. */
    int32_t iAlarmAction;                   /**< The action, as the device codes it. */
    uint8_t byRes[128];                     /**< Reserved. */
} tagTAVRINOutputSwitchesManualAlarmInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINOutputSwitchesManualAlarmInfo, 392);

/**
 * Finds a device's alarm inputs (see find.h), one record per input that has a token, in the device's order.
 *
 * @return a find handle, also for a device without inputs; NULL: #TAVRIN_E_INVALID_PARAM, #TAVRIN_E_USER_NOT_ONLINE,
 *         #TAVRIN_E_NOT_SUPPORTED for a device without the I/O service, else the device's code.
 */
TAVRIN_API void* TAVRIN_FindAlarmInputList(void* lpUserID);
/** Copies the next alarm input out. */
TAVRIN_API int32_t TAVRIN_FindNextAlarmInputInfo(void* lpFindHandle, tagTAVRINAlarmInputInfo* pstAlarmInputInfo);
/** Frees a list of TAVRIN_FindAlarmInputList(). */
TAVRIN_API int32_t TAVRIN_FindCloseAlarmInputList(void* lpFindHandle);

/**
 * Finds a device's alarm outputs (see find.h), one zero-filled record per output in the device's order: the token,
 * the idle state and the delay in whole seconds (5 for a delay under a millisecond). A recorder's output whose
 * token is "AlarmOutput_D<n>_..." belongs to channel n.
 *
 * @return a find handle, or NULL: #TAVRIN_E_INVALID_PARAM, #TAVRIN_E_USER_NOT_ONLINE, #TAVRIN_E_FAILED for a device
 *         that reports no outputs, else the device's code.
 */
TAVRIN_API void* TAVRIN_FindAlarmOutputList(void* lpUserID);
/** Copies the next alarm output out. */
TAVRIN_API int32_t TAVRIN_FindNextAlarmOutputInfo(void* lpFindHandle, tagTAVRINAlarmOutputInfo* pstAlarmOutputInfo);
/** Frees a list of TAVRIN_FindAlarmOutputList(). */
TAVRIN_API int32_t TAVRIN_FindCloseAlarmOutputList(void* lpFindHandle);

TAVRIN_END_DECLS

#endif
