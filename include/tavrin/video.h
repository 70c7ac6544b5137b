/** @file
 * A channel's video encoding: the settings of one stream by its stream type over ONVIF (configuration codes
 * #TAVRIN_GET_STREAMCFG and #TAVRIN_SET_STREAMCFG, with H.265 over the devices' own service), and, over HYLA, the
 * settings of all of a channel's streams (#TAVRIN_GET_STREAMCFG_EX, #TAVRIN_SET_STREAMCFG_EX) and its video mode
 * (#TAVRIN_GET_VIDEOMODECFG, #TAVRIN_SET_VIDEOMODECFG). What an encoder can do is asked with
 * TAVRIN_GetDeviceCapability() (capability.h).
 *
 * Codes of formats, types and modes in the HYLA records are the device's and pass through unchanged. Readers never
 * clear the record first: a value that the device does not report keeps what the application put there.
 */
#ifndef TAVRIN_VIDEO_H
#define TAVRIN_VIDEO_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** The codec of a stream. */
typedef enum tagTAVRINVideoCodec {
    TAVRIN_VIDEO_CODEC_JPEG = 0,         /**< Motion JPEG. */
    TAVRIN_VIDEO_CODEC_H264 = 1,         /**< H.264. */
    TAVRIN_VIDEO_CODEC_H265 = 2,         /**< H.265. */
    TAVRIN_VIDEO_CODEC_MAX = 0x7FFFFFFF, /**< Not a codec: keeps every 32-bit value a value of the type. */
} tagTAVRINVideoCodec;

/**
 * A stream's quality, from the device's best (0) to its worst (31); the device's own range is spread over the ten
 * levels below. -1 is read where the device's range is empty.
 */
typedef enum tagTAVRINVideoQuality {
    TAVRIN_VIDEO_QUALITY_INVALID = -1,
    TAVRIN_VIDEO_QUALITY_BEST = 0,
    TAVRIN_VIDEO_QUALITY_1 = 1,
    TAVRIN_VIDEO_QUALITY_4 = 4,
    TAVRIN_VIDEO_QUALITY_8 = 8,
    TAVRIN_VIDEO_QUALITY_12 = 12,
    TAVRIN_VIDEO_QUALITY_16 = 16,
    TAVRIN_VIDEO_QUALITY_20 = 20,
    TAVRIN_VIDEO_QUALITY_24 = 24,
    TAVRIN_VIDEO_QUALITY_28 = 28,
    TAVRIN_VIDEO_QUALITY_WORST = 31,
    TAVRIN_VIDEO_QUALITY_MAX = 0x7FFFFFFF, /**< Not a level: keeps every 32-bit value a value of the type. */
} tagTAVRINVideoQuality;

/**
 * The settings of one stream (#TAVRIN_GET_STREAMCFG, #TAVRIN_SET_STREAMCFG). The stream type is the position,
 * from 0, of the stream among the channel's streams. A write changes the device's configuration only in the
 * values named here; it needs the device's own service for the codec, and refuses with #TAVRIN_E_INVALID_PARAM,
 * before anything is sent, a codec that the device does not offer.
 */
typedef struct tagTAVRINVideoStreamInfo {
    int32_t enStreamType;            /**< Input: which stream of the channel. */
    int32_t bEnabled;                /**< Set to 1 when read; ignored when written. */
    uint32_t udwHeight;              /**< Picture height in pixels. */
    uint32_t udwWidth;               /**< Picture width in pixels. */
    uint32_t udwFrameRate;           /**< Frame-rate limit. */
    uint32_t udwBitRate;             /**< Bit-rate limit. */
    tagTAVRINVideoCodec enCodec;     /**< An MPEG-4 stream reads as the value that the application passed. */
    tagTAVRINVideoQuality enQuality; /**< A tagTAVRINVideoQuality level. */
    uint32_t udwGop;                 /**< Distance between key frames; 0 when written keeps the device's. */
    uint8_t reserved[32];            /**< Reserved. */
} tagTAVRINVideoStreamInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINVideoStreamInfo, 68);

/** A picture size, width first. */
typedef struct tagTAVRINVideoResolution {
    uint32_t udwWidth;  /**< Width in pixels. */
    uint32_t udwHeight; /**< Height in pixels. */
} tagTAVRINVideoResolution;
TAVRIN_ASSERT_SIZE(tagTAVRINVideoResolution, 8);

/** A range: minimum, then maximum. */
typedef struct tagTAVRINVideoRange {
    int32_t dwMin; /**< The least value. */
    int32_t dwMax; /**< The greatest value. */
} tagTAVRINVideoRange;
TAVRIN_ASSERT_SIZE(tagTAVRINVideoRange, 8);

/** What one codec of an encoder allows. */
typedef struct tagTAVRINVideoCodecCap {
    tagTAVRINVideoCodec enCodec;                 /**< #TAVRIN_VIDEO_CODEC_H264 or #TAVRIN_VIDEO_CODEC_JPEG. */
    uint32_t udwResolutionNum;                   /**< At most 32. */
    tagTAVRINVideoResolution astResolution[32];  /**< The resolutions offered, from the first. */
    tagTAVRINVideoRange stGovLengthRange;        /**< 0 and 0 for JPEG. */
    tagTAVRINVideoRange stFrameRateRange;        /**< The frame rates allowed. */
    tagTAVRINVideoRange stEncodingIntervalRange; /**< The encoding intervals allowed. */
    tagTAVRINVideoRange stBitRateRange;          /**< 1 to 24576 where the device names no range. */
} tagTAVRINVideoCodecCap;
TAVRIN_ASSERT_SIZE(tagTAVRINVideoCodecCap, 296);

/**
 * What the encoder of one stream allows (#TAVRIN_CAP_VIDEO_ENCODE): an entry for H.264, then one for JPEG, each
 * only when the device offers it; H.265 is not reported here.
 */
typedef struct tagTAVRINVideoStreamCap {
    int32_t enStreamType;                   /**< Input: which stream of the channel. */
    uint32_t udwCodecNum;                   /**< The entries filled, 0 to 2; those behind them are not touched. */
    tagTAVRINVideoCodecCap astCodecCap[16]; /**< The codecs, H.264 first. */
    uint32_t udwMinQuality;                 /**< The device's own quality range. */
    uint32_t udwMaxQuality;                 /**< The top of that range. */
} tagTAVRINVideoStreamCap;
TAVRIN_ASSERT_SIZE(tagTAVRINVideoStreamCap, 4752);

/** A channel's video mode (#TAVRIN_GET_VIDEOMODECFG, #TAVRIN_SET_VIDEOMODECFG). */
typedef struct tagTAVRINVideoModeInfo {
    uint32_t width;     /**< "Resolution"."Width". */
    uint32_t height;    /**< "Resolution"."Height". */
    uint32_t frameRate; /**< "FrameRate". */
} tagTAVRINVideoModeInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINVideoModeInfo, 12);

/** The settings of one stream as a HYLA device keeps them; all but the first three sit in "VideoEncodeInfo". */
typedef struct tagTAVRINVideoStreamDetail {
    int32_t enabled;          /**< "Enabled", 0 or 1. */
    uint32_t id;              /**< "ID": the stream's number. */
    uint32_t mainStreamType;  /**< "MainStreamType". */
    int32_t svcMode;          /**< "SVCMode", 0 or 1; not sent to a recorder. */
    uint32_t encodeFormat;    /**< "EncodeFormat". */
    uint32_t width;           /**< "Resolution"."Width". */
    uint32_t height;          /**< "Resolution"."Height". */
    uint32_t bitRate;         /**< "BitRate". */
    uint32_t bitRateType;     /**< "BitRateType". */
    uint32_t frameRate;       /**< "FrameRate". */
    uint32_t gopType;         /**< "GOPType"; not sent to a recorder. */
    uint32_t iFrameInterval;  /**< "IFrameInterval". */
    uint32_t imageQuality;    /**< "ImageQuality". */
    uint32_t smoothLevel;     /**< "SmoothLevel". */
    uint32_t smartEncodeMode; /**< "SmartEncodeMode". */
} tagTAVRINVideoStreamDetail;
TAVRIN_ASSERT_SIZE(tagTAVRINVideoStreamDetail, 60);

/**
 * All streams of a channel (#TAVRIN_GET_STREAMCFG_EX, #TAVRIN_SET_STREAMCFG_EX). A read sets the count to the
 * streams read, at most 16; a write sends the first `num` entries and refuses a count above 16 with
 * #TAVRIN_E_INVALID_PARAM.
 */
typedef struct tagTAVRINVideoStreamInfoList {
    uint32_t num;                                    /**< "Num". */
    tagTAVRINVideoStreamDetail videoStreamInfos[16]; /**< "VideoStreamInfos", in list order. */
} tagTAVRINVideoStreamInfoList;
TAVRIN_ASSERT_SIZE(tagTAVRINVideoStreamInfoList, 964);

/** One resolution that a stream offers, with its bit rates. */
typedef struct tagTAVRINVideoResolutionCap {
    uint32_t width;          /**< "Width". */
    uint32_t height;         /**< "Height". */
    uint32_t minBitRate;     /**< "MinBitRate". */
    uint32_t maxBitRate;     /**< "MaxBitRate". */
    uint32_t defaultBitRate; /**< "DefaultBitRate". */
} tagTAVRINVideoResolutionCap;
TAVRIN_ASSERT_SIZE(tagTAVRINVideoResolutionCap, 20);

/** What one stream of a HYLA channel can do. */
typedef struct tagTAVRINVideoStreamCapability {
    uint32_t id;                                              /**< "ID". */
    uint32_t resolutionNum;                                   /**< "ResolutionNum", at most 32. */
    uint32_t frameRateNum;                                    /**< "FrameRateNum". */
    uint32_t maxFrameRate;                                    /**< "MaxFrameRate". */
    uint32_t maxMJPEGFrameRate;                               /**< "MaxMJPEGFrameRate". */
    uint32_t frameRateList[16];                               /**< "FrameRateList". */
    tagTAVRINVideoResolutionCap resolutionCapabilityList[32]; /**< "ResolutionCapabilityList". */
    uint32_t h264SmartEncodeModeNum;                          /**< "SmartEncode"."H264SmartEncodeModeNum". */
    uint32_t h264SmartEncodeModeList[3];                      /**< "SmartEncode"."H264SmartEncodeModeList". */
    uint32_t h265SmartEncodeModeNum;                          /**< "SmartEncode"."H265SmartEncodeModeNum". */
    uint32_t h265SmartEncodeModeList[3];                      /**< "SmartEncode"."H265SmartEncodeModeList". */
} tagTAVRINVideoStreamCapability;
TAVRIN_ASSERT_SIZE(tagTAVRINVideoStreamCapability, 756);

/**
 * What a HYLA channel's encoding can do (#TAVRIN_CAP_VIDEO_ENCODE_EX). Where a list is in the reply its count
 * becomes the list's length, cut to the entries that the record holds; where it is not, the count keeps the
 * number that the device sent beside it.
 */
typedef struct tagTAVRINVideoCapabilityInfo {
    int32_t isSupportCfg;                                    /**< "IsSupportCfg", 0 or 1. */
    int32_t isSupportSmoothLevel;                            /**< "IsSupportSmoothLevel", 0 or 1. */
    int32_t isSupportImageFormat;                            /**< "IsSupportImageFormat", 0 or 1. */
    uint32_t encodeFormatNum;                                /**< "EncodeFormatNum". */
    uint32_t encodeFormatList[3];                            /**< "EncodeFormatList". */
    uint32_t minIFrameInterval;                              /**< "MinIFrameInterval". */
    uint32_t maxIFrameInterval;                              /**< "MaxIFrameInterval". */
    uint32_t gopTypeNum;                                     /**< "GOPTypeNum". */
    uint32_t gopTypeList[4];                                 /**< "GOPTypeList". */
    uint32_t videoModeNum;                                   /**< "VideoModeNum". */
    tagTAVRINVideoModeInfo videoModeInfoList[16];            /**< "VideoModeInfoList". */
    uint32_t streamCapabilityNum;                            /**< "StreamCapabilityNum". */
    tagTAVRINVideoStreamCapability streamCapabilityList[16]; /**< "StreamCapabilityList". */
} tagTAVRINVideoCapabilityInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINVideoCapabilityInfo, 12352);

TAVRIN_END_DECLS

#endif
