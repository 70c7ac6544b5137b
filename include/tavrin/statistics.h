/** @file
 * A channel's statistics: its passenger-flow counters.
 */
#ifndef TAVRIN_STATISTICS_H
#define TAVRIN_STATISTICS_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/**
 * Resets the passenger-flow counters of a channel. Devices reset them by one of two requests; the second is sent
 * when the first fails, and its result is the call's.
 *
 * @param lpUserID the device handle.
 * @param dwChannelID the channel, as the application numbers it; the device decides about one that it lacks.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null handle, #TAVRIN_E_USER_NOT_ONLINE for a
 *         handle that is not logged in, else the code with which the second request failed.
 */
TAVRIN_API int32_t TAVRIN_ResetPassengerFlow(void* lpUserID, int32_t dwChannelID);

TAVRIN_END_DECLS

#endif
