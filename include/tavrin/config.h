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

/**
 * Reads a device's alarm outputs (tagTAVRINAlarmOutputList, at most 64). Channel 0 gives the device's own, whose
 * channel numbers a recorder's tokens set. Any other channel must be one of the device's (else
 * #TAVRIN_E_INVALID_PARAM, with nothing sent); its own outputs are the plus service's, and #TAVRIN_E_FAILED
 * where that service does not give them.
 */
#define TAVRIN_GET_ALARM_OUTPUTCFG 150
/**
 * Writes one alarm output's settings (tagTAVRINAlarmOutputInfo: token, idle state 1 open or 2 closed, which any
 * other value refuses with #TAVRIN_E_INVALID_PARAM before anything is sent, and the delay in seconds). The relay
 * is written in bistable mode.
 */
#define TAVRIN_SET_ALARM_OUTPUTCFG 151
/** Switches one alarm output (tagTAVRINTriggerAlarmOutput: token, state 0 active or 1 inactive). */
#define TAVRIN_TRIGGER_ALARM_OUTPUT 152
/** Reads a device's alarm inputs (tagTAVRINAlarmInputInfoList, at most 64); channel as for code 150. */
#define TAVRIN_GET_ALARM_INPUTCFG 153
/** Reads a channel's recording schedule (tagTAVRINRecordPlanCfgInfo); the channel is sent as it stands. */
#define TAVRIN_GET_RECORDPLANINFO 252
/** Writes a channel's recording schedule (tagTAVRINRecordPlanCfgInfo). */
#define TAVRIN_SET_RECORDPLANINFO 253
/** Reads the device's audio input settings (tagTAVRINAudioInputCfgInfo); the channel is not sent. */
#define TAVRIN_GET_AUDIOIN_CFG 262
/** Writes the device's audio input settings (tagTAVRINAudioInputCfgInfo). */
#define TAVRIN_SET_AUDIOIN_CFG 263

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
 *         #TAVRIN_E_FAILED for a code that is not read, else the code with which the device operation failed.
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
 *         #TAVRIN_E_FAILED for a code that is not written, else the code with which the device operation failed.
 */
TAVRIN_API int32_t TAVRIN_SetDevConfig(void* lpUserID, int32_t dwChannelID, uint32_t dwCommand, void* lpInBuffer,
                                       uint32_t dwInBufferSize);

TAVRIN_END_DECLS

#endif
