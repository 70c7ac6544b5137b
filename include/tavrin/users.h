/** @file
 * The user accounts of a HYLA device: read one or all, create, modify and delete. Passwords travel only encrypted
 * with the device's RSA key; the log never holds them.
 *
 * @warning #tagTAVRINUserDetailList is some 8.7 MB: allocate it on the heap, never on the stack.
 */
#ifndef TAVRIN_USERS_H
#define TAVRIN_USERS_H

#include "tavrin/maintenance.h"
#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** One device user. */
typedef struct tagTAVRINUserDetailInfo {
    uint32_t udwLevel;                                /**< The device's level code. */
    char szUserName[64];                              /**< The user; names the user to read. */
    char szPassword[256];                             /**< Sent (encrypted) on creation; reading one user copies the
                                                           device's "PIN" text here. */
    uint32_t udwBasePermission;                       /**< The device's base permission code. */
    uint32_t udwNum;                                  /**< Valid entries of `astChnPermission`, at most 512 read. */
    tagTAVRINChnPermissionInfo astChnPermission[512]; /**< The channel permissions; creation sends at most 512. */
    uint8_t byRes[256];                               /**< Reserved. */
} tagTAVRINUserDetailInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINUserDetailInfo, 135756);

/** The users of a device, in its order. Some 8.7 MB: keep it on the heap. */
typedef struct tagTAVRINUserDetailList {
    uint32_t udwNum;                               /**< Valid users, at most 64. */
    tagTAVRINUserDetailInfo astUserDetailInfo[64]; /**< The users; their `szPassword` is left as it was. */
} tagTAVRINUserDetailList;
TAVRIN_ASSERT_SIZE(tagTAVRINUserDetailList, 8688388);

/** One modification of a user, who is named by `stUserDetailInfo.szUserName` (a user cannot be renamed). */
typedef struct tagTAVRINUserModifyDetailInfo {
    tagTAVRINUserDetailInfo stUserDetailInfo; /**< The new data; `szPassword` is not used. */
    int32_t bModifyPassword;                  /**< Non-zero: change the password to `szNewPassword`. */
    int32_t bOmitCurrentPassword;             /**< 0: `szCurrentPassword` goes along; non-zero: it is left out. */
    char szNewPassword[256];                  /**< The new password. */
    char szCurrentPassword[256];              /**< The current password. */
} tagTAVRINUserModifyDetailInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINUserModifyDetailInfo, 136276);

/**
 * Reads one user.
 *
 * @param pstUserDetailInfo in: `szUserName` (sent percent-encoded); out: the user. The record is not cleared: what
 *        the device leaves out keeps its value, and only the first `udwNum` permissions are written.
 */
TAVRIN_API int32_t TAVRIN_GetUserDetailInfo(void* lpUserID, tagTAVRINUserDetailInfo* pstUserDetailInfo);

/**
 * Creates a user with the record's password, permission count and first (at most 512) permissions.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_SDK_INTERNAL when the password cannot be encrypted (over 117
 *         bytes, or an unusable device key); nothing is sent then. A device that asks for its current key is sent
 *         the request once more with it.
 */
TAVRIN_API int32_t TAVRIN_CreateUser(void* lpUserID, tagTAVRINUserDetailInfo* pstUserDetailInfo);

/**
 * Modifies a user. When the change succeeds, sets a password with the current one given (`bModifyPassword` 1 and
 * `bOmitCurrentPassword` 0) and names the user this session is logged in as, the session goes on with the new
 * password on every protocol; another flag leaves the session's password as it was.
 *
 * @return as TAVRIN_CreateUser().
 */
TAVRIN_API int32_t TAVRIN_ModifyUser(void* lpUserID, tagTAVRINUserModifyDetailInfo* pstUserInfo);

/** Deletes the user `pszUserName`. */
TAVRIN_API int32_t TAVRIN_DeleteUser(void* lpUserID, const char* pszUserName);

/**
 * Reads all users.
 *
 * @param pstUserDetailList the application's list (on the heap); the users' passwords are left as they were.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_NO_RESULT when the device counts none, #TAVRIN_E_FAILED for a
 *         reply without the list.
 */
TAVRIN_API int32_t TAVRIN_GetUserDetailList(void* lpUserID, tagTAVRINUserDetailList* pstUserDetailList);

TAVRIN_END_DECLS

#endif
