/** @file
 * A recorder's storage: what it does when its disks are full.
 */
#ifndef TAVRIN_STORAGE_H
#define TAVRIN_STORAGE_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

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
