/** @file
 * What a device can do, asked before it is configured: per channel with TAVRIN_GetDeviceCapability(), device-wide
 * with TAVRIN_GetDeviceCapabilityInfo(). The type names the record and the protocol: the ONVIF encoder options
 * for #TAVRIN_CAP_VIDEO_ENCODE, HYLA for the others.
 */
#ifndef TAVRIN_CAPABILITY_H
#define TAVRIN_CAPABILITY_H

#include "tavrin/types.h"
#include "tavrin/video.h"

TAVRIN_BEGIN_DECLS

/** The encoder of one stream (tagTAVRINVideoStreamCap, video.h), over ONVIF. */
#define TAVRIN_CAP_VIDEO_ENCODE 1
/** The OSD of a channel (tagTAVRINOsdCapabilities). */
#define TAVRIN_CAP_OSD 2
/** The smart analysis of a channel (tagTAVRINSmartCapInfo); the bytes returned are its size. */
#define TAVRIN_CAP_SMART 3
/** The encoding of a channel as a HYLA device tells it (tagTAVRINVideoCapabilityInfo, video.h). */
#define TAVRIN_CAP_VIDEO_ENCODE_EX 4

/** Whether the device recognises faces (tagTAVRINDevFaceCapInfo); the bytes returned are its size. */
#define TAVRIN_DEV_CAPABILITY_FACE 0

/** Face detection, from "FaceDetection". */
typedef struct tagTAVRINFaceDetectionCap {
    int32_t isSupport;                    /**< "IsSupport", 0 or 1. */
    int32_t qualityAnalysisIsSupport;     /**< "QualityAnalysisIsSupport", 0 or 1. */
    int32_t qualityAnalysisType;          /**< "QualityAnalysisType". */
    int32_t attributeAnalysisIsSupport;   /**< "AttributeAnalysisIsSupport", 0 or 1. */
    uint32_t attributeAnalysisSkills[16]; /**< "AttributeAnalysisSkills", read while attribute analysis is on. */
    int32_t featurelIsSupport;            /**< "FeaturelIsSupport", 0 or 1. */
    int32_t recognitionIsSupport;         /**< "RecognitionIsSupport", 0 or 1. */
    int32_t faceRecognitionType;          /**< "FaceRecognitionType". */
} tagTAVRINFaceDetectionCap;
TAVRIN_ASSERT_SIZE(tagTAVRINFaceDetectionCap, 92);

/** Intrusion detection, from "IntrusionDetection"; the ranges are read only where it is supported. */
typedef struct tagTAVRINIntrusionDetectionCap {
    int32_t isSupport;    /**< "IsSupport", 0 or 1. */
    int32_t pecentMin;    /**< "PecentMin". */
    int32_t pecentMax;    /**< "PecentMax". */
    int32_t thresholdMin; /**< "ThresholdMin". */
    int32_t thresholdMax; /**< "ThresholdMax". */
    uint8_t byRes[32];    /**< Reserved. */
} tagTAVRINIntrusionDetectionCap;
TAVRIN_ASSERT_SIZE(tagTAVRINIntrusionDetectionCap, 52);

/** A smart function that reports only whether it is supported. */
typedef struct tagTAVRINSmartSupportCap {
    int32_t isSupport; /**< "IsSupport", 0 or 1. */
    uint8_t byRes[32]; /**< Reserved. */
} tagTAVRINSmartSupportCap;
TAVRIN_ASSERT_SIZE(tagTAVRINSmartSupportCap, 36);

/** Audio detection, from "AudioDetection"; the range is read only where it is supported. */
typedef struct tagTAVRINAudioDetectionCap {
    int32_t isSupport; /**< "IsSupport", 0 or 1. */
    int32_t diffMin;   /**< "DiffMin". */
    int32_t diffMax;   /**< "DiffMax". */
} tagTAVRINAudioDetectionCap;
TAVRIN_ASSERT_SIZE(tagTAVRINAudioDetectionCap, 12);

/**
 * Object tracking, from "ObjTrack": the modes are read where it is supported, and the tracking times where one of
 * the modes is 1 and the device describes the overall mode ("OverAll"), from there or else from "ObjTrack".
 */
typedef struct tagTAVRINObjTrackCap {
    int32_t isSupport;    /**< "IsSupport", 0 or 1. */
    uint32_t mode[8];     /**< "Mode". */
    int32_t trackTimeMin; /**< "TrackTimeMin". */
    int32_t trackTimeMax; /**< "TrackTimeMax". */
} tagTAVRINObjTrackCap;
TAVRIN_ASSERT_SIZE(tagTAVRINObjTrackCap, 44);

/**
 * The smart analysis of a channel (#TAVRIN_CAP_SMART). Each block is read from the object of its name; a block
 * that the device does not report keeps what the application put there. Lists hold no count.
 */
typedef struct tagTAVRINSmartCapInfo {
    tagTAVRINFaceDetectionCap faceDetection;           /**< From "FaceDetection". */
    tagTAVRINIntrusionDetectionCap intrusionDetection; /**< From "IntrusionDetection". */
    tagTAVRINSmartSupportCap crossLineDetection;       /**< From "CrossLineDetection". */
    tagTAVRINSmartSupportCap passengerFlow;            /**< From "PassengerFlow". */
    tagTAVRINAudioDetectionCap audioDetection;         /**< From "AudioDetection". */
    tagTAVRINObjTrackCap objTrack;                     /**< From "ObjTrack". */
} tagTAVRINSmartCapInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINSmartCapInfo, 272);

/** Whether the device recognises faces (#TAVRIN_DEV_CAPABILITY_FACE). */
typedef struct tagTAVRINDevFaceCapInfo {
    int32_t supportFaceRecognition; /**< "SupportFaceRecognition", 0 or 1. */
    uint8_t byRes[256];             /**< Reserved. */
} tagTAVRINDevFaceCapInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINDevFaceCapInfo, 260);

/**
 * Reads one capability of a channel of a logged-in device.
 *
 * @param lpUserID the device handle.
 * @param dwChannelID the channel, handed to the device operation as it stands.
 * @param dwCommand the capability type, #TAVRIN_CAP_VIDEO_ENCODE to #TAVRIN_CAP_VIDEO_ENCODE_EX.
 * @param lpOutBuffer the record of the type, filled in place; it may be partly written on failure.
 * @param dwOutBufferSize the size of that buffer in bytes; at least the size of the type's record.
 * @param pdwBytesReturned must not be null; for #TAVRIN_CAP_SMART it receives the record's size once the device
 *        was asked, whatever the answer; for the other types it is not written.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer or a buffer too small (nothing
 *         is sent then), #TAVRIN_E_USER_NOT_ONLINE for a handle that is not logged in, #TAVRIN_E_FAILED for a type
 *         that the library does not serve, else the code with which the device operation failed.
 */
TAVRIN_API int32_t TAVRIN_GetDeviceCapability(void* lpUserID, int32_t dwChannelID, uint32_t dwCommand,
                                              void* lpOutBuffer, uint32_t dwOutBufferSize, uint32_t* pdwBytesReturned);

/**
 * Reads one device-wide capability of a logged-in device.
 *
 * @param lpUserID the device handle.
 * @param dwCommand the capability type: #TAVRIN_DEV_CAPABILITY_FACE.
 * @param lpOutBuffer the record of the type, filled in place.
 * @param dwOutBufferSize the size of that buffer in bytes; at least the size of the type's record.
 * @param pudwBytesReturned must not be null; receives the record's size once the device was asked, whatever the
 *        answer.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with the codes of TAVRIN_GetDeviceCapability().
 */
TAVRIN_API int32_t TAVRIN_GetDeviceCapabilityInfo(void* lpUserID, uint32_t dwCommand, void* lpOutBuffer,
                                                  uint32_t dwOutBufferSize, uint32_t* pudwBytesReturned);

TAVRIN_END_DECLS

#endif
