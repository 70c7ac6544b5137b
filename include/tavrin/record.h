/** @file
 * Recordings: searching a device's recordings of one channel in a time range.
 *
 * Times are seconds since 1970-01-01 00:00:00 UTC. Record types are the codes 1 "Normal", 2 "Motion",
 * 3 "DigitalInput", 4 "Manual", 5 "SignalLoss", 6 "AudioDetect", 7 "FaceDetect", 8 "LineDetect", 9 "FieldDetect",
 * 10 "FocusDetect", 11 "SceneChange" and 12 "SmartTracking".
 */
#ifndef TAVRIN_RECORD_H
#define TAVRIN_RECORD_H

#include "tavrin/types.h"

/** A search by time range, or by file type when `dwFileType` is not 0. */
typedef struct tagTAVRINFindCond {
    uint8_t byReserved[64];
    int32_t dwChannelID;  /**< The channel whose recordings are searched. */
    int32_t dwStreamType; /**< 2 searches the third stream's recordings; other values search the usual ones. */
    int32_t dwFileType;   /**< 0: by time range; 1 to 12: by that record type. */
    int64_t beginTime;    /**< Start of the range. */
    int64_t endTime;      /**< End of the range. */
} tagTAVRINFindCond;
TAVRIN_ASSERT_SIZE(tagTAVRINFindCond, 96);

/** A search by several record types. */
typedef struct tagTAVRINEventFindCond {
    int32_t dwRelation;         /**< 0: a recording must have every type ("And"); otherwise any one ("Or"). */
    int32_t dwTypeNum;          /**< Entries used in `adwRecordType`, 0 to 128. */
    int32_t adwRecordType[128]; /**< Record type codes. */
    int32_t dwChannelID;
    int64_t beginTime;
    int64_t endTime;
} tagTAVRINEventFindCond;
TAVRIN_ASSERT_SIZE(tagTAVRINEventFindCond, 544);

/** A search for motion inside a grid of 22 columns by 18 rows. */
typedef struct tagTAVRINSmartFindCond {
    int32_t dwSensitivity; /**< 1 to 8. */
    int32_t dwReserved;
    int32_t dwChannelID;
    int64_t beginTime;
    int64_t endTime;
    uint8_t byReserved[32];
    uint8_t abySmartBlock[18][22]; /**< Row by row; 1 selects a cell, 0 leaves it out. */
} tagTAVRINSmartFindCond;
TAVRIN_ASSERT_SIZE(tagTAVRINSmartFindCond, 464);

/** One recording found. */
typedef struct tagTAVRINFindData {
    char szFileName[256]; /**< The recording's token: at most 255 characters and a zero. */
    int64_t beginTime;
    int64_t endTime;
} tagTAVRINFindData;
TAVRIN_ASSERT_SIZE(tagTAVRINFindData, 272);

/** One recording found, with its record types. */
typedef struct tagTAVRINEventFindData {
    int32_t dwTypeNum;          /**< Entries used in `adwRecordType`. */
    int32_t adwRecordType[128]; /**< The recording's record type codes, at most the first 128. */
    int64_t beginTime;
    int64_t endTime;
    char szFileName[64]; /**< The recording's token: at most 63 characters and a zero. */
} tagTAVRINEventFindData;
TAVRIN_ASSERT_SIZE(tagTAVRINEventFindData, 600);

#endif
