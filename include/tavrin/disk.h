/** @file
 * A recorder's or camera's disks (read by command code #TAVRIN_GET_DISKSINFO, see config.h) and the manual
 * recording of a channel, both over the devices' own SOAP service.
 */
#ifndef TAVRIN_DISK_H
#define TAVRIN_DISK_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** The working states of a disk, from its status text ("Run" and the like, matched case and all). */
typedef enum tagTAVRINDiskStatus {
    TAVRIN_DISK_EMPTY = 0,     /**< "Empty" */
    TAVRIN_DISK_UNFORMAT = 1,  /**< "Unformat" */
    TAVRIN_DISK_FORMATING = 2, /**< "Formating" */
    TAVRIN_DISK_RUN = 3,       /**< "Run" */
    TAVRIN_DISK_HIBERNATE = 4, /**< "Hibernate" */
    TAVRIN_DISK_ABNORMAL = 5,  /**< "Abnormal" */
    TAVRIN_DISK_UNKNOWN = 6,   /**< "Unknown" */
    TAVRIN_DISK_OTHER = 7      /**< any other text */
} tagTAVRINDiskStatus;

/** One disk. */
typedef struct tagTAVRINDiskInfo {
    int32_t iDiskCabinetIndex; /**< The disk cabinet that holds it. */
    int32_t iSlotIndex;        /**< The slot within the cabinet. */
    int32_t iTotalCapacity;    /**< In the device's own unit. */
    int32_t iUsedCapacity;     /**< In the device's own unit. */
    int32_t iStatus;           /**< A tagTAVRINDiskStatus. */
    char szManufacturer[32];   /**< At most 31 characters and a zero. */
} tagTAVRINDiskInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINDiskInfo, 52);

/** The most disks that a list holds; a device's longer list is cut. */
#define TAVRIN_MAX_DISK_NUM 256

/** The device's disks (#TAVRIN_GET_DISKSINFO). Entries from iSize on are left as they were. */
typedef struct tagTAVRINDiskInfoList {
    int32_t iSize;                                      /**< Entries filled, from the first: at most 256. */
    tagTAVRINDiskInfo astDiskInfo[TAVRIN_MAX_DISK_NUM]; /**< The disks, from the first. */
} tagTAVRINDiskInfoList;
TAVRIN_ASSERT_SIZE(tagTAVRINDiskInfoList, 13316);

/** What TAVRIN_StartManualRecord() and TAVRIN_StopManualRecord() record. */
typedef struct tagTAVRINManualRecordcfg {
    int32_t iChannelID;  /**< The channel, 1 for the first. */
    int32_t iRecordType; /**< 0 manual recording, 1 normal recording; any other value sends no store type. */
    uint8_t byRes[64];   /**< Reserved; never read. */
} tagTAVRINManualRecordcfg;
TAVRIN_ASSERT_SIZE(tagTAVRINManualRecordcfg, 72);

/**
 * Starts recording a channel by hand.
 *
 * @param lpUserID the device handle.
 * @param pstManualRecordCFG the channel and the kind of recording; only read.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer or a channel that the device
 *         does not have (nothing is sent), #TAVRIN_E_USER_NOT_ONLINE, #TAVRIN_E_FAILED for a device without the
 *         service, else the device's or the transport's code.
 */
TAVRIN_API int32_t TAVRIN_StartManualRecord(void* lpUserID, tagTAVRINManualRecordcfg* pstManualRecordCFG);

/** Stops recording a channel by hand; as TAVRIN_StartManualRecord(). */
TAVRIN_API int32_t TAVRIN_StopManualRecord(void* lpUserID, tagTAVRINManualRecordcfg* pstManualRecordCFG);

TAVRIN_END_DECLS

#endif
