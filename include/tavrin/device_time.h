/** @file
 * A device's clock: its date, time and time zone over ONVIF, and the daylight-saving rule of a HYLA device.
 *
 * Time zones are the indices of this table, each the offset from UTC that it stands for (hours:minutes):
 *
 * | Index | Offset | Index | Offset | Index | Offset | Index | Offset |
 * |---|---|---|---|---|---|---|---|
 * | 0 | -12:00 | 10 | -03:30 | 20 | +04:30 | 30 | +10:00 |
 * | 1 | -11:00 | 11 | -03:00 | 21 | +05:00 | 31 | +11:00 |
 * | 2 | -10:00 | 12 | -02:00 | 22 | +05:30 | 32 | +12:00 |
 * | 3 | -09:00 | 13 | -01:00 | 23 | +05:45 | 33 | +13:00 |
 * | 4 | -08:00 | 14 | +00:00 | 24 | +06:00 | 34 | -09:30 |
 * | 5 | -07:00 | 15 | +01:00 | 25 | +06:30 | 35 | +08:30 |
 * | 6 | -06:00 | 16 | +02:00 | 26 | +07:00 | 36 | +08:45 |
 * | 7 | -05:00 | 17 | +03:00 | 27 | +08:00 | 37 | +10:30 |
 * | 8 | -04:30 | 18 | +03:30 | 28 | +09:00 | 38 | +12:45 |
 * | 9 | -04:00 | 19 | +04:00 | 29 | +09:30 | 39 | +14:00 |
 */
#ifndef TAVRIN_DEVICE_TIME_H
#define TAVRIN_DEVICE_TIME_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** A device's time zone and local date and time, with the daylight-saving rule that a write sends. */
typedef struct tagTAVRINSystemTimeInfo {
    int32_t iTimeZone; /**< Index of the table above; a read gives 255 for a zone that is none of them. */
    int32_t iYear;     /**< The device's local date and time: year, four digits. */
    int32_t iMonth;    /**< 1 to 12. */
    int32_t iDay;      /**< 1 to 31. */
    int32_t iHour;     /**< 0 to 23. */
    int32_t iMinute;   /**< 0 to 59. */
    int32_t iSecond;   /**< 0 to 59. */
    /** 1: daylight saving with the rule below, sent as part of the device's zone; any other value: none. The rule
     *  fields are used only by a write and never filled by a read. */
    int32_t bEnableDST;
    int32_t iBeginMonth;   /**< Month in which daylight saving begins, 1 to 12. */
    int32_t iBeginWeek;    /**< Week of that month, 1 to 5 (5 the last). */
    int32_t iBeginWeekDay; /**< Day of the week, 0 (Sunday) to 6. */
    int32_t iBeginHour;    /**< Hour of the change. */
    int32_t iEndMonth;     /**< Month in which it ends. */
    int32_t iEndWeek;      /**< Week of that month, 1 to 5. */
    int32_t iEndWeekDay;   /**< Day of the week, 0 to 6. */
    int32_t iEndHour;      /**< Hour of the change. */
    int32_t iDSTOffset;    /**< Shift of daylight saving in minutes, 60 for an hour. */
    uint8_t byRes[220];    /**< Reserved; never read or written. */
} tagTAVRINSystemTimeInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINSystemTimeInfo, 288);

/** One end of the daylight-saving period. */
typedef struct tagTAVRINDSTTime {
    int32_t iMonth;   /**< "Month": the month of the change. */
    int32_t iWeekNum; /**< "WeekNum": the week of that month. */
    int32_t iWeekDay; /**< 0 (Sunday) to 6; the device's own 7 for Sunday reads as 0. */
    int32_t iHour;    /**< "Hour": hour of the change. */
} tagTAVRINDSTTime;
TAVRIN_ASSERT_SIZE(tagTAVRINDSTTime, 16);

/**
 * The daylight-saving rule of a HYLA device (#TAVRIN_GET_DST_CFG, #TAVRIN_SET_DST_CFG). Values are the device's
 * and pass unchanged, except that a weekday 0 goes to the device as its 7; the record itself is not changed.
 */
typedef struct tagTAVRINDSTCfgInfo {
    int32_t bEnabled;             /**< "Enabled": nonzero when daylight saving is kept. */
    tagTAVRINDSTTime stBeginTime; /**< "BeginTime": when daylight saving begins. */
    tagTAVRINDSTTime stEndTime;   /**< "EndTime": when daylight saving ends. */
    int32_t iDSTBias;             /**< "DSTBias": the shift of daylight saving, in the device's unit. */
    uint8_t byRes[128];           /**< Reserved; never read or written. */
} tagTAVRINDSTCfgInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINDSTCfgInfo, 168);

/**
 * Reads an ONVIF device's time zone and local date and time: `iTimeZone` (its standard-time part when the device
 * keeps daylight saving) and the six date and time fields; nothing else of the record is written.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with the failure's code as the last error; it may be the
 *         device's SOAP fault, or a zone text of three characters or fewer.
 */
TAVRIN_API int32_t TAVRIN_GetSystemTimeCfg(void* lpUserID, tagTAVRINSystemTimeInfo* pstSystemTimeInfo);

/**
 * Sets an ONVIF device's clock by hand: the zone of `iTimeZone` (with `bEnableDST` 1 followed by the
 * daylight-saving name and rule), and the local date and time converted to UTC by that zone's offset, whatever
 * this computer's own zone. An index that names no zone sends an empty zone, without a daylight-saving name or
 * rule even when `bEnableDST` is 1, and takes the time as UTC.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with the failure's code as the last error.
 */
TAVRIN_API int32_t TAVRIN_SetSystemTimeCfg(void* lpUserID, tagTAVRINSystemTimeInfo* pstSystemTimeInfo);

TAVRIN_END_DECLS

#endif
