/** @file
 * A recorder's storage: the quota of its channels and what it does when its disks are full.
 */
#ifndef TAVRIN_STORAGE_H
#define TAVRIN_STORAGE_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** The most target channels that one quota write carries. */
#define TAVRIN_MAX_QUOTA_CHANNELS 512
/** The most quota entries that one quota read holds. */
#define TAVRIN_MAX_QUOTA_ENTRIES 512

/** A storage quota and the channels that it is to be copied to. */
typedef struct tagTAVRINCISetQuotaInfo {
    uint32_t udwRecordQuota;  /**< In the device's unit. */
    uint32_t udwPictureQuota; /**< In the device's unit. */
    uint32_t udwGroupID;      /**< "GroupID", sent as it stands. */
    uint32_t udwNum;          /**< Number of target channels, at most #TAVRIN_MAX_QUOTA_CHANNELS. */
    uint32_t audwChannelIDs[TAVRIN_MAX_QUOTA_CHANNELS]; /**< The first `udwNum` are sent, as they stand. */
} tagTAVRINCISetQuotaInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINCISetQuotaInfo, 2064);

/** The storage quota of one channel. */
typedef struct tagTAVRINCIQuotaInfo {
    uint32_t udwChannelID;    /**< "ChannelID". */
    char szChannelName[64];   /**< "ChannelName", zero-terminated; a longer name is cut. */
    char szDeviceName[64];    /**< "DeviceName", zero-terminated; a longer name is cut. */
    uint32_t udwRecordQuota;  /**< "RecordQuota", in the device's unit. */
    uint32_t udwPictureQuota; /**< "PictureQuota", in the device's unit. */
    uint32_t udwGroupID;      /**< "GroupID". */
    uint32_t udwOrgID;        /**< "OrgID". */
} tagTAVRINCIQuotaInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINCIQuotaInfo, 148);

/** The storage quotas of a recorder's channels. */
typedef struct tagTAVRINCIGetQuotainolist {
    uint32_t udwNum; /**< Number of entries filled; written only when the read succeeds. */
    tagTAVRINCIQuotaInfo astQuotaInfo[TAVRIN_MAX_QUOTA_ENTRIES]; /**< In the device's order. */
} tagTAVRINCIGetQuotainolist;
TAVRIN_ASSERT_SIZE(tagTAVRINCIGetQuotainolist, 75780);

/**
 * Sets the storage quota of the listed channels of a recorder.
 *
 * @param pstQuotaInfo only read.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer or a channel count above
 *         #TAVRIN_MAX_QUOTA_CHANNELS (nothing is sent), #TAVRIN_E_USER_NOT_ONLINE, else the device's or the
 *         transport's code.
 */
TAVRIN_API int32_t TAVRIN_SetCapacity(void* lpUserID, tagTAVRINCISetQuotaInfo* pstQuotaInfo);

/**
 * Reads the storage quotas of a recorder's channels. An entry keeps a value that the device leaves out; entries
 * beyond #TAVRIN_MAX_QUOTA_ENTRIES are not read.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer, #TAVRIN_E_USER_NOT_ONLINE,
 *         #TAVRIN_E_FAILED when the device's list is missing or holds another number of entries than it says (no
 *         entry is written then), else the device's or the transport's code.
 */
TAVRIN_API int32_t TAVRIN_GetCapacity(void* lpUserID, tagTAVRINCIGetQuotainolist* pstQuotaInfoList);

/**
 * Sets what the recorder does when its storage is full.
 *
 * @param lpUserID the device handle.
 * @param udwStrategy the policy, in the device's own codes, sent unchanged.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null handle, #TAVRIN_E_USER_NOT_ONLINE,
 *         else the device's or the transport's code.
 */
TAVRIN_API int32_t TAVRIN_SetFullStrategy(void* lpUserID, uint32_t udwStrategy);

/**
 * Reads what the recorder does when its storage is full.
 *
 * @param lpUserID the device handle.
 * @param pudwStrategy receives the policy in the device's codes; left as it was when the reply does not name it.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer (nothing is sent),
 *         #TAVRIN_E_USER_NOT_ONLINE, else the device's or the transport's code.
 */
TAVRIN_API int32_t TAVRIN_GetFullStrategy(void* lpUserID, uint32_t* pudwStrategy);

TAVRIN_END_DECLS

#endif
