/** @file
 * A device's audio: the capabilities of a channel's inputs, the device's audio-input settings (configuration codes
 * #TAVRIN_GET_AUDIOIN_CFG and #TAVRIN_SET_AUDIOIN_CFG), and which streams of a channel have their audio decoded.
 *
 * Codes of modes, formats and sample rates are the device's and pass through unchanged. Readers never clear the
 * record first; counts are stored as the device sends them, also above the entries that the record holds.
 */
#ifndef TAVRIN_AUDIO_H
#define TAVRIN_AUDIO_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** The modes of one input. */
typedef struct tagTAVRINAudioModeInfo {
    int32_t iChannel;         /**< "Channel": the input's number. */
    uint32_t udwModeNum;      /**< "ModeNum". */
    uint32_t audwModeList[8]; /**< "ModeList", the first 8. */
    uint8_t byRes[128];       /**< Reserved. */
} tagTAVRINAudioModeInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINAudioModeInfo, 168);

/** One encode format with its sample rates. */
typedef struct tagTAVRINAudioEncodeFormatInfo {
    uint32_t udwType;           /**< "Type". */
    uint32_t udwNum;            /**< "Num". */
    uint32_t audwSampleList[8]; /**< "SampleList", the first 8. */
    uint8_t byRes[128];         /**< Reserved. */
} tagTAVRINAudioEncodeFormatInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINAudioEncodeFormatInfo, 168);

/** The audio capabilities of a channel: each list is read only when its count is above 0, at most 16 entries. */
typedef struct tagTAVRINAudioCapInfo {
    int32_t iAudioInNum;                                        /**< "AudioInNum". */
    tagTAVRINAudioModeInfo astAudioInModeInfo[16];              /**< "AudioInModeInfoList". */
    int32_t iAudioInEncodeFormatNum;                            /**< "AudioInEncodeFormatNum". */
    tagTAVRINAudioEncodeFormatInfo astAudioInEncodeFormat[16];  /**< "AudioInEncodeFormatInfoList". */
    int32_t iSerialInNum;                                       /**< "SerialInNum". */
    tagTAVRINAudioModeInfo astSerialInModeInfo[16];             /**< "SerialInModeInfoList". */
    int32_t iSerialInEncodeFormatNum;                           /**< "SerialInEncodeFormatNum". */
    tagTAVRINAudioEncodeFormatInfo astSerialInEncodeFormat[16]; /**< "SerialInEncodeFormatInfoList". */
} tagTAVRINAudioCapInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINAudioCapInfo, 10768);

/** One audio or serial input. */
typedef struct tagTAVRINAudioInputInfo {
    int32_t iID;         /**< "ID": the input's number. */
    uint32_t udwEnabled; /**< "Enabled", 0 or 1. */
    uint32_t udwMode;    /**< "Mode": one of the input's mode codes. */
    uint8_t byRes[128];  /**< Reserved. */
} tagTAVRINAudioInputInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINAudioInputInfo, 140);

/** The device's audio-input settings. */
typedef struct tagTAVRINAudioInputCfgInfo {
    int32_t bIsMute;          /**< "IsMute", 0 or 1. */
    uint32_t udwType;         /**< 0 reads the audio inputs, 1 the serial inputs; both lists are always written. */
    uint32_t udwEncodeFormat; /**< "EncodeFormat": one of the encode format codes. */
    uint32_t udwSampleRate;   /**< "SampleRate". */
    uint32_t udwInputGain;    /**< "InputGain". */
    int32_t bNoiseReduction;  /**< "Enabled" of "NoiseReduction". */
    int32_t iAudioInputNum;   /**< Sent unchanged; at most 16 entries are sent. */
    tagTAVRINAudioInputInfo astAudioInput[16];  /**< "AudioInputList". */
    int32_t iSerialInputNum;                    /**< Likewise. */
    tagTAVRINAudioInputInfo astSerialInput[16]; /**< "SerialInputList". */
    uint8_t byRes[256];                         /**< Reserved. */
} tagTAVRINAudioInputCfgInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINAudioInputCfgInfo, 4768);

/** Whether one stream's audio is decoded. */
typedef struct tagTAVRINAudioDecodeStatus {
    int32_t iStreamID;    /**< "StreamID". */
    int32_t bDecodeAudio; /**< "IsDecodeAudio", 0 or 1. */
} tagTAVRINAudioDecodeStatus;
TAVRIN_ASSERT_SIZE(tagTAVRINAudioDecodeStatus, 8);

/** The decoding of a channel's streams. */
typedef struct tagTAVRINAudioDecodeStatusList {
    int32_t iNum; /**< Read: the entries filled. Written: the entries to send, at most 3 (the count goes as it is). */
    tagTAVRINAudioDecodeStatus astStatus[3]; /**< "Statuses", in list order. */
} tagTAVRINAudioDecodeStatusList;
TAVRIN_ASSERT_SIZE(tagTAVRINAudioDecodeStatusList, 28);

/**
 * Reads the audio capabilities of a channel (its number is sent as it stands).
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer, #TAVRIN_E_USER_NOT_ONLINE,
 *         #TAVRIN_E_JSON_ERROR for a reply that lacks a count or a list that its count announces, #TAVRIN_E_FAILED,
 *         else the device's code.
 */
TAVRIN_API int32_t TAVRIN_GetChnAudioCap(void* lpUserID, int32_t dwChannelID, tagTAVRINAudioCapInfo* pbSupportAudio);
/** Reads which streams of a channel decode audio (a camera's channel 1 is the device's 0); 41 when none is listed. */
TAVRIN_API int32_t TAVRIN_GetChnAudioDecodeStatus(void* lpUserID, int32_t dwChannelID,
                                                  tagTAVRINAudioDecodeStatusList* pstAudioDecStatusList);
/** Writes which streams of a channel decode audio. */
TAVRIN_API int32_t TAVRIN_SetChnAudioDecodeStatus(void* lpUserID, int32_t dwChannelID,
                                                  tagTAVRINAudioDecodeStatusList* pstAudioDecStatusList);

TAVRIN_END_DECLS

#endif
