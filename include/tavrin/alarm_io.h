/** @file
 * A device's alarm inputs and outputs: the records of their lists and of a relay switch.
 */
#ifndef TAVRIN_ALARM_IO_H
#define TAVRIN_ALARM_IO_H

#include "tavrin/types.h"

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

#endif
