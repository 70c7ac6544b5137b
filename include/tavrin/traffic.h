/** @file
 * Passenger-flow (traffic) statistics: a channel's counts over a span at once, or a search that the device runs
 * over several IDs, followed by its progress and read as a find list (see find.h).
 *
 * Times are seconds since 1970-01-01 00:00 UTC. Statistic types, units and forms are the device's; they are sent
 * unchanged.
 */
#ifndef TAVRIN_TRAFFIC_H
#define TAVRIN_TRAFFIC_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** A one-shot query: one channel's counts over a span. */
typedef struct tagTAVRINTrafficStatisticsCond {
    int32_t iChannelID;      /**< A camera's channel 1 is the device's 0. */
    int32_t iStatisticsType; /**< 0 enter counts, 1 exit counts, 2 both; other values copy none. */
    int32_t iFormType;       /**< Sent unchanged. */
    int64_t tBeginTime;      /**< "Begin": start of the span, passed as it stands. */
    int64_t tEndTime;        /**< "End": end of the span, passed as it stands. */
} tagTAVRINTrafficStatisticsCond;
TAVRIN_ASSERT_SIZE(tagTAVRINTrafficStatisticsCond, 32);

/** The counts of a one-shot query. */
typedef struct tagTAVRINTrafficStatisticsData {
    int32_t iSize;            /**< The longer of the two lists that the device sent, at most 31. */
    int32_t aiEnterCount[31]; /**< Enter counts; positions the device did not fill are 0. */
    int32_t aiExitCount[31];  /**< Exit counts; likewise. */
} tagTAVRINTrafficStatisticsData;
TAVRIN_ASSERT_SIZE(tagTAVRINTrafficStatisticsData, 252);

/** The same query for TAVRIN_GetTrafficStatisticSingle(). */
typedef struct tagTAVRINTrafficStatisticsCondSingleEx {
    int32_t iChannelID;      /**< As in tagTAVRINTrafficStatisticsCond. */
    int32_t iStatisticsType; /**< As in tagTAVRINTrafficStatisticsCond. */
    int32_t iFormType;       /**< As in tagTAVRINTrafficStatisticsCond. */
    int64_t tBeginTime;      /**< As in tagTAVRINTrafficStatisticsCond. */
    int64_t tEndTime;        /**< As in tagTAVRINTrafficStatisticsCond. */
} tagTAVRINTrafficStatisticsCondSingleEx;
TAVRIN_ASSERT_SIZE(tagTAVRINTrafficStatisticsCondSingleEx, 32);

/** The counts of TAVRIN_GetTrafficStatisticSingle(): up to 60 of each. */
typedef struct tagTAVRINTrafficStatisticsDataeSingleEx {
    int32_t iSize;            /**< The longer of the two lists that the device sent, at most 60. */
    int32_t aiEnterCount[60]; /**< Enter counts; positions the device did not fill are 0. */
    int32_t aiExitCount[60];  /**< Exit counts; likewise. */
} tagTAVRINTrafficStatisticsDataeSingleEx;
TAVRIN_ASSERT_SIZE(tagTAVRINTrafficStatisticsDataeSingleEx, 484);

/** One ID of a statistic search. */
typedef struct tagTAVRINTrafficStatisticsID {
    int32_t iChannelID; /**< Sent as it stands. */
    uint8_t byRes[4];   /**< Reserved; never read. */
} tagTAVRINTrafficStatisticsID;
TAVRIN_ASSERT_SIZE(tagTAVRINTrafficStatisticsID, 8);

/** What a statistic search covers. */
typedef struct tagTAVRINTrafficStatisticsCondEx {
    int32_t iChannelNum;                       /**< Entries of pChannelIDs that are sent; not below 0. */
    tagTAVRINTrafficStatisticsID* pChannelIDs; /**< iChannelNum entries; may be null when iChannelNum is 0. */
    uint32_t udwStatisticsType;                /**< "StatisticsType", sent as it stands. */
    uint32_t udwStatisticsUnit;                /**< "StatisticsUnit", sent as it stands. */
    int64_t tBeginTime;                        /**< "Begin": start of the span, sent as it stands. */
    int64_t tEndTime;                          /**< "End": end of the span, sent as it stands. */
} tagTAVRINTrafficStatisticsCondEx;
TAVRIN_ASSERT_SIZE(tagTAVRINTrafficStatisticsCondEx, 40);

/** One result entry of a statistic search. */
typedef struct tagTAVRINTrafficStatisticsInfoEx {
    int32_t iChannelID;          /**< "ID": the ID that the entry reports on. */
    uint32_t udwTimeSection;     /**< The entry's time section, as the device numbers it. */
    uint32_t audwEnterCount[60]; /**< Enter counts; positions the device did not fill are 0. */
    uint32_t audwExitCount[60];  /**< Exit counts; likewise. */
} tagTAVRINTrafficStatisticsInfoEx;
TAVRIN_ASSERT_SIZE(tagTAVRINTrafficStatisticsInfoEx, 488);

/**
 * Reads a channel's counts over a span. Only iSize and the requested arrays are written: the first iSize
 * positions of each, those beyond the device's list zero.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer, #TAVRIN_E_USER_NOT_ONLINE,
 *         #TAVRIN_E_FAILED for every failure of the device's answer.
 */
TAVRIN_API int32_t TAVRIN_GetTrafficStatistic(void* lpUserID, tagTAVRINTrafficStatisticsCond* pstStatisticCond,
                                              tagTAVRINTrafficStatisticsData* pstTrafficStatistic);
/** As TAVRIN_GetTrafficStatistic(), with up to 60 counts of each. */
TAVRIN_API int32_t TAVRIN_GetTrafficStatisticSingle(void* lpUserID,
                                                    tagTAVRINTrafficStatisticsCondSingleEx* pstStatisticCond,
                                                    tagTAVRINTrafficStatisticsDataeSingleEx* pstTrafficStatistic);

/**
 * Starts a statistic search on the device; `*pudwSearchID` receives its ID (kept when the device names none).
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer, a negative count or a null
 *         ID array with a count above 0 (nothing is sent), #TAVRIN_E_USER_NOT_ONLINE, else the device's code.
 */
TAVRIN_API int32_t TAVRIN_StartTrafficStatisticEx(void* lpUserID, tagTAVRINTrafficStatisticsCondEx* pstStatisticCond,
                                                  uint32_t* pudwSearchID);
/** Reads how far a search has come, in percent; kept when the device does not say. */
TAVRIN_API int32_t TAVRIN_GetTrafficStatisticProgressEx(void* lpUserID, uint32_t udwSearchID, uint32_t* pudwProgress);
/** Stops a search. */
TAVRIN_API int32_t TAVRIN_StopTrafficStatisticEx(void* lpUserID, uint32_t udwSearchID);
/**
 * Fetches a search's results as a find list.
 *
 * @return a find handle, or NULL: #TAVRIN_E_NO_RESULT when the device reports none, #TAVRIN_E_JSON_ERROR when it
 *         lists fewer than it reports, else as the other calls.
 */
TAVRIN_API void* TAVRIN_FindTrafficStatisticInfoListEx(void* lpUserID, uint32_t udwSearchID);
/**
 * Copies the next result of the list and removes it.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_NO_RESULT at the end, #TAVRIN_E_INVALID_PARAM for a null
 *         argument or a handle that no list of this kind holds.
 */
TAVRIN_API int32_t TAVRIN_FindNextTrafficStatisticInfoEx(void* lpFindHandle,
                                                         tagTAVRINTrafficStatisticsInfoEx* pstStatisticInfo);
/** Frees the list; #TAVRIN_TRUE also for a handle that no list holds, #TAVRIN_FALSE with 41 for another kind of list.
 */
TAVRIN_API int32_t TAVRIN_FindCloseTrafficStatisticInfoEx(void* lpFindHandle);

TAVRIN_END_DECLS

#endif
