/** @file
 * Voice between the application and a channel of a device: talk (the device's sound to the application, the
 * microphone to the device), input (audio that the application pushes) and broadcast (the microphone to the
 * device, nothing played here).
 *
 * A voice handle opens the channel's live address for its audio and the device's voice back channel; a device
 * that offers no back channel fails the start with 2001. Voice goes to the device as G.711 in 20 ms packets. A host
 * without a sound device plays into nothing and sends silence in place of the microphone.
 *
 * Voice handles are play handles: the sound and callback functions of live view work on them, and
 * TAVRIN_StopRealPlay() ends them too. Player failures are reported as the player's code plus 1000.
 */
#ifndef TAVRIN_VOICE_H
#define TAVRIN_VOICE_H

#include "tavrin/live.h"
#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** The samples that TAVRIN_InputVoiceData() pushes; zeros mean 8000, 1 and 16. */
typedef struct tagTAVRINAudioSampleParamType {
    int32_t dwValue1; /**< Sample rate in Hz. */
    int32_t dwValue2; /**< Channels. */
    int32_t dwValue3; /**< Bits per sample: 16, signed, host byte order. */
} tagTAVRINAudioSampleParamType;
TAVRIN_ASSERT_SIZE(tagTAVRINAudioSampleParamType, 12);

/**
 * The voice that a handle sends, as it is encoded: `pstData` holds 16-bit mono samples and lives only during the
 * call. `dwValue` is the player's.
 */
typedef void (*TAVRIN_VOICE_DATA_CALLBACK)(void* lpPlayHandle, tagTAVRINWaveData* pstData, void* pUserData,
                                           int32_t dwValue);

/**
 * Talks to a channel: its sound is played and handed to `pfnDecodeAudioCB` (which may be NULL), and the microphone
 * is sent to it (off until TAVRIN_OpenMic()).
 * @return the voice handle, or NULL: #TAVRIN_E_INVALID_PARAM, #TAVRIN_E_USER_NOT_ONLINE, the device's code for the
 *         address, 2001 for a device without a voice back channel, the player's code plus 1000.
 */
TAVRIN_API void* TAVRIN_StartVoiceCom(void* lpUserID, int32_t dwChannelID,
                                      TAVRIN_DECODE_AUDIO_CALLBACK pfnDecodeAudioCB, void* pUserData);
/** Ends a voice handle; a second stop fails with #TAVRIN_E_PLAY_HANDLE_NOT_FOUND. */
TAVRIN_API int32_t TAVRIN_StopVoiceCom(void* lpPlayHandle);
/** Opens a voice handle for audio that the application pushes with TAVRIN_InputVoiceData(); its sound is played. */
TAVRIN_API void* TAVRIN_StartInputVoiceSrv(void* lpUserID, int32_t dwChannelID);
/** Ends a voice handle of TAVRIN_StartInputVoiceSrv(). */
TAVRIN_API int32_t TAVRIN_StopInputVoiceSrv(void* lpPlayHandle);
/**
 * Pushes samples to the device: `dwDataLen` bytes of 16-bit PCM as `pstParam` says (NULL: 8000 Hz mono).
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null buffer or a negative length.
 */
TAVRIN_API int32_t TAVRIN_InputVoiceData(void* lpPlayHandle, const void* lpDataBuf, int32_t dwDataLen,
                                         const tagTAVRINAudioSampleParamType* pstParam);
/** Registers the callback of the voice that the handle sends; NULL removes it. `dwFlag` is handed to the player. */
TAVRIN_API int32_t TAVRIN_SetParseVoiceDataCB(void* lpPlayHandle, TAVRIN_VOICE_DATA_CALLBACK pfnCB, int32_t dwFlag,
                                              void* pUserData);
/** Turns the microphone on at full volume (255). */
TAVRIN_API int32_t TAVRIN_OpenMic(void* lpPlayHandle);
/** Turns the microphone off. */
TAVRIN_API int32_t TAVRIN_CloseMic(void* lpPlayHandle);
/** The microphone's volume, 0 to 255; other values fail with #TAVRIN_E_INVALID_PARAM. */
TAVRIN_API int32_t TAVRIN_MicVolumeControl(void* lpPlayHandle, int32_t dwVolume);
/** The microphone's volume, 0 to 255, into `*pdwVolume`. */
TAVRIN_API int32_t TAVRIN_GetMicVolume(void* lpPlayHandle, int32_t* pdwVolume);
/** Whether the handle's sound is muted: 1 muted, 0 not. */
TAVRIN_API int32_t TAVRIN_GetMuteStatus(void* lpPlayHandle, int32_t* pbMute);
/** Mutes (1) or unmutes (0) the handle's sound. */
TAVRIN_API int32_t TAVRIN_SetMuteStatus(void* lpPlayHandle, int32_t bMute);

/**
 * Broadcasts the microphone to a channel; nothing is played here. One handle per channel; they are independent.
 * @return the voice handle, or NULL as for TAVRIN_StartVoiceCom().
 */
TAVRIN_API void* TAVRIN_StartVoiceBroadcast(void* lpUserID, int32_t dwChannelID);
/** Ends a broadcast handle. */
TAVRIN_API int32_t TAVRIN_StopVoiceBroadcast(void* lpPlayHandle);

TAVRIN_END_DECLS

#endif
