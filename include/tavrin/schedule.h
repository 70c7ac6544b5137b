/** @file
 * A channel's week plans, its recording schedule, and the quick search of its recordings by day.
 *
 * Times of plans travel as the device's own texts, passed through unchecked. Readers never clear the record first:
 * a member that the device does not send keeps what the application put there. Counts are stored as the device
 * sends them, also when they exceed the entries that the record holds.
 */
#ifndef TAVRIN_SCHEDULE_H
#define TAVRIN_SCHEDULE_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** The kinds of event that have a week plan of their own. */
typedef enum tagTAVRINWeekPlanEvent {
    TAVRIN_WEEK_PLAN_MOTION_DETECT = 1,
    TAVRIN_WEEK_PLAN_AUDIO_DETECT = 2,
    TAVRIN_WEEK_PLAN_TAMPER_DETECT = 3,
    TAVRIN_WEEK_PLAN_INPUT_SWITCH = 4,
    TAVRIN_WEEK_PLAN_OUTPUT_SWITCH = 5,
    TAVRIN_WEEK_PLAN_CROSS_LINE = 6,
    TAVRIN_WEEK_PLAN_INTRUSION_ZONE = 7,
    TAVRIN_WEEK_PLAN_ACCESS_ZONE = 8,
    TAVRIN_WEEK_PLAN_LEAVE_ZONE = 9,
    TAVRIN_WEEK_PLAN_HOVER_ZONE = 10,
    TAVRIN_WEEK_PLAN_CARE_ARTICLE = 11,
    TAVRIN_WEEK_PLAN_REMAIN_ARTICLE = 12,
    TAVRIN_WEEK_PLAN_GATHER = 13,
    TAVRIN_WEEK_PLAN_FAST_MOVE = 14,
    TAVRIN_WEEK_PLAN_CAR_STOP = 15,
    TAVRIN_WEEK_PLAN_OUT_FOCUS = 16,
    TAVRIN_WEEK_PLAN_SCENE_CHANGE = 17,
    TAVRIN_WEEK_PLAN_FACE_DETECT = 18,
    TAVRIN_WEEK_PLAN_ROAD_DETECT = 19,
    TAVRIN_WEEK_PLAN_PEOPLE_COUNT = 20,
    TAVRIN_WEEK_PLAN_HEATMAP = 21,
    TAVRIN_WEEK_PLAN_SD_STORAGE = 22,
    TAVRIN_WEEK_PLAN_EVENT_MAX = 0x7fffffff /**< Keeps the enumeration 32 bits wide. */
} tagTAVRINWeekPlanEvent;
TAVRIN_ASSERT_SIZE(tagTAVRINWeekPlanEvent, 4);

/** One time section of a week-plan day. */
typedef struct tagTAVRINPlanTimeSection {
    char szBegin[64]; /**< "Begin": the device's time text, at most 63 characters and a zero. */
    char szEnd[64];   /**< "End": likewise. */
} tagTAVRINPlanTimeSection;
TAVRIN_ASSERT_SIZE(tagTAVRINPlanTimeSection, 128);

/** One day of a week plan. */
typedef struct tagTAVRINPlanDay {
    uint32_t udwID;                             /**< "ID": the day as the device numbers it. */
    uint32_t udwSectionNum;                     /**< "SectionNum": sections of the day; at most 4 are sent. */
    tagTAVRINPlanTimeSection astTimeSection[4]; /**< "TimeSection", in list order. */
} tagTAVRINPlanDay;
TAVRIN_ASSERT_SIZE(tagTAVRINPlanDay, 520);

/** The week plan of one event of a channel. */
typedef struct tagTAVRINPlanWeek {
    uint32_t udwDayNum;         /**< "DayNum": days of the plan; at most 7 are sent. */
    tagTAVRINPlanDay astDay[7]; /**< "Day", in list order. */
} tagTAVRINPlanWeek;
TAVRIN_ASSERT_SIZE(tagTAVRINPlanWeek, 3644);

/** One time section of a recording-schedule day. */
typedef struct tagTAVRINRecordTimeSection {
    char szBegin[64];       /**< "Begin": the device's time text, at most 63 characters and a zero. */
    char szEnd[64];         /**< "End": likewise. */
    uint32_t udwArmingType; /**< "ArmingType", as the device codes it. */
} tagTAVRINRecordTimeSection;
TAVRIN_ASSERT_SIZE(tagTAVRINRecordTimeSection, 132);

/** One day of a recording schedule. */
typedef struct tagTAVRINRecordPlanDay {
    uint32_t udwID;                               /**< "ID": the day as the device numbers it. */
    uint32_t udwSectionNum;                       /**< "Num": sections of the day; at most 8 are sent. */
    tagTAVRINRecordTimeSection astTimeSection[8]; /**< "TimeSectionInfos", in list order. */
} tagTAVRINRecordPlanDay;
TAVRIN_ASSERT_SIZE(tagTAVRINRecordPlanDay, 1064);

/** A channel's recording schedule: configuration codes #TAVRIN_GET_RECORDPLANINFO and #TAVRIN_SET_RECORDPLANINFO. */
typedef struct tagTAVRINRecordPlanCfgInfo {
    int32_t bEnabled;                 /**< "Enabled": 1 when the schedule is on. */
    int32_t bIsRedundantStorage;      /**< "IsRedundantStorage": 1 when redundant storage is on. */
    uint32_t udwPreRecordTime;        /**< "PreRecordTime" of "RecordRule", in the device's unit. */
    uint32_t udwPostRecordTime;       /**< "PostRecordTime" of "RecordRule". */
    uint8_t byRuleRes[32];            /**< Reserved. */
    int32_t bWeekPlanEnabled;         /**< "Enabled" of "WeekPlan". */
    uint32_t udwDayNum;               /**< "Num" of "WeekPlan": days of the plan; at most 8 are sent. */
    tagTAVRINRecordPlanDay astDay[8]; /**< "Days" of "WeekPlan", in list order. */
    uint8_t byRes[160];               /**< Reserved. */
} tagTAVRINRecordPlanCfgInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINRecordPlanCfgInfo, 8728);

/** The month that a quick search asks about. */
typedef struct tagTAVRINMonthInfo {
    uint32_t udwYear;     /**< The year, as in 2024; passed to the device unchanged. */
    uint32_t udwMonth;    /**< The month; passed to the device unchanged. */
    uint32_t udwPosition; /**< Passed to the device unchanged. */
} tagTAVRINMonthInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINMonthInfo, 12);

/** The answer of a quick search: one status per day, in the device's coding. */
typedef struct tagTAVRINMonthStatus {
    uint32_t udwNum;            /**< "Nums" as the device sends it; it does not bound the list. */
    uint32_t audwDayStatus[31]; /**< "DailyStatuses" from the first day; days that the device omits keep their value. */
} tagTAVRINMonthStatus;
TAVRIN_ASSERT_SIZE(tagTAVRINMonthStatus, 128);

/** The channels of a quick search over several channels. */
typedef struct tagTAVRINChannels {
    uint32_t udwNum;            /**< Channel numbers in abyChannelIDs that are sent: at most 256. */
    uint8_t abyChannelIDs[256]; /**< The channel numbers, one byte each, sent as the application gives them. */
} tagTAVRINChannels;
TAVRIN_ASSERT_SIZE(tagTAVRINChannels, 260);

/**
 * Reads the week plan of one event of a channel. A camera's channel 1 is the device's channel 0.
 *
 * @param lpUserID the device handle.
 * @param dwChannelID the channel.
 * @param enEvent the event whose plan is read.
 * @param pstWeekPlan filled with at most 7 days of at most 4 sections; the counts stay as the device sends them.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer, #TAVRIN_E_USER_NOT_ONLINE,
 *         #TAVRIN_E_FAILED for an event that has no plan (nothing is sent) or a failed exchange,
 *         #TAVRIN_E_JSON_ERROR when the reply lacks "Day" or a day lacks "TimeSection", else the device's code.
 */
TAVRIN_API int32_t TAVRIN_GetChnWeekPlan(void* lpUserID, int32_t dwChannelID, tagTAVRINWeekPlanEvent enEvent,
                                         tagTAVRINPlanWeek* pstWeekPlan);
/** Writes the week plan of one event of a channel: the counts unchanged, at most 7 days of at most 4 sections. */
TAVRIN_API int32_t TAVRIN_SetChnWeekPlan(void* lpUserID, int32_t dwChannelID, tagTAVRINWeekPlanEvent enEvent,
                                         tagTAVRINPlanWeek* pstWeekPlan);
/** Reads whether the week plan of one event is on: `*pbWeekPlanStatus` 1 or 0, kept when the device omits it. */
TAVRIN_API int32_t TAVRIN_GetChnWeekPlanStatus(void* lpUserID, int32_t dwChannelID, tagTAVRINWeekPlanEvent enEvent,
                                               int32_t* pbWeekPlanStatus);
/** Switches the week plan of one event on (1) or off (0); the value is sent as it stands. */
TAVRIN_API int32_t TAVRIN_SetChnWeekPlanStatus(void* lpUserID, int32_t dwChannelID, tagTAVRINWeekPlanEvent enEvent,
                                               int32_t bWeekPlanStatus);

/**
 * Asks which days of a month hold recordings of a channel (a camera's channel 1 is the device's channel 0).
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer, #TAVRIN_E_USER_NOT_ONLINE,
 *         #TAVRIN_E_JSON_ERROR when the reply lacks "DailyStatuses", #TAVRIN_E_FAILED for a failed exchange, else
 *         the device's code.
 */
TAVRIN_API int32_t TAVRIN_QuickSearch(void* lpUserID, int32_t dwChannelID, tagTAVRINMonthInfo* pstMonthInfo,
                                      tagTAVRINMonthStatus* pstMonthStatus);
/**
 * The same for several channels at once; their numbers are sent unchanged. #TAVRIN_E_INVALID_PARAM also for a
 * channel count above 256, with nothing sent.
 */
TAVRIN_API int32_t TAVRIN_QuickSearchMultiChl(void* lpUserID, tagTAVRINChannels* pstChannels,
                                              tagTAVRINMonthInfo* pstMonthInfo, tagTAVRINMonthStatus* pstMonthStatus);
/** Reads on how many days a channel holds recordings; `*dwDayNums` is kept when the device does not say. */
TAVRIN_API int32_t TAVRIN_GetVideoDayNums(void* lpUserID, int32_t dwChannelID, uint32_t* dwDayNums);

TAVRIN_END_DECLS

#endif
