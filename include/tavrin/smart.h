/** @file
 * The smart alarms of a channel (tamper, motion, line crossing, intrusion) and its traffic-statistic report time.
 *
 * The device keeps all of them in the analytics configuration of the channel's main stream; the library keeps
 * nothing. Every read fetches the channel's rules and analytics modules; every write fetches them, changes the
 * items that it owns and sends both lists back whole, the rules first. When the rules were written and the modules
 * then fail, the rules stay changed on the device and the call reports the modules' failure.
 *
 * The smart-alarm records travel through TAVRIN_GetDevConfig() and TAVRIN_SetDevConfig() with the codes
 * #TAVRIN_GET_TAMPERALARM to #TAVRIN_SET_INTRUSIONALARM (config.h). A read fills only the fields whose items the
 * device has; the others keep what the application put there. Switches read as 1 only for the device's "true".
 * Their failures besides those of config.h: #TAVRIN_E_NOT_SUPPORTED for a device without an analytics service, -1
 * for a channel without a rule or module of the kind, #TAVRIN_E_INVALID_PARAM for a channel that the device does not
 * have, else the device's code.
 */
#ifndef TAVRIN_SMART_H
#define TAVRIN_SMART_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** Tamper detection of a channel (#TAVRIN_GET_TAMPERALARM, #TAVRIN_SET_TAMPERALARM). */
typedef struct tagTAVRINTamperAlarmInfo {
    int32_t iSensitivity; /**< The sensitivity in the device's own range. */
    uint8_t byRes[256];   /**< Reserved; neither read nor written. */
} tagTAVRINTamperAlarmInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINTamperAlarmInfo, 260);

/**@{*/
/** Rows and columns of the motion-detection grid. */
#define TAVRIN_MOTION_ROWS 18
#define TAVRIN_MOTION_COLUMNS 22
/**@}*/

/** Motion detection of a channel (#TAVRIN_GET_MOTIONALARM, #TAVRIN_SET_MOTIONALARM). */
typedef struct tagTAVRINMotionAlarmInfo {
    int32_t iSensitivity; /**< The sensitivity in the device's own range. */
    /**
     * How many changed cells raise the alarm: on an IP camera a percentage (0 to 100) of the 396 cells, on any other
     * device the device's cell count as it stands. A write leaves the record as it was.
     */
    int32_t iMinCount;
    int32_t iAlarmOnDelay; /**< Seconds before the alarm is raised; the device keeps milliseconds. */
    /** The grid, row 0 first: a cell other than 0 counts motion in it, 0 ignores it. A read gives 0 or 1. */
    int16_t asActiveCell[TAVRIN_MOTION_ROWS][TAVRIN_MOTION_COLUMNS];
    uint8_t byRes[64]; /**< Reserved; neither read nor written. */
} tagTAVRINMotionAlarmInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINMotionAlarmInfo, 868);

/** The lines of line-crossing detection and the areas of intrusion detection that a channel has. */
#define TAVRIN_MAX_SMART_RULES 4

/** One line of line-crossing detection; coordinates in the device's own space, passed through. */
typedef struct tagTAVRINCrossLineInfo {
    int32_t bLineEnable;       /**< 1 on, any other value off. A line written off gets the device's defaults. */
    int32_t iSensitivity;      /**< The sensitivity in the device's own range. */
    int32_t iTriggerDirection; /**< The crossing direction, as the device's code. */
    int32_t iStartX;           /**< x of the line's first point, from the rule's "Segments". */
    int32_t iStartY;           /**< y of the line's first point. */
    int32_t iEndX;             /**< x of the line's last point. */
    int32_t iEndY;             /**< y of the line's last point. */
} tagTAVRINCrossLineInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINCrossLineInfo, 28);

/**
 * Line-crossing detection of a channel (#TAVRIN_GET_CROSSLINEALARM, #TAVRIN_SET_CROSSLINEALARM). Line n is the
 * n-th rule from the channel's first line rule on while that rule is of the first one's type; a line without a rule
 * is left as it is on reading and, when it is on, refused with #TAVRIN_E_INVALID_PARAM before anything is sent.
 */
typedef struct tagTAVRINCrossLineAlarmInfo {
    int32_t bEnable; /**< The channel's line-crossing detection: 1 on, any other value off. */
    tagTAVRINCrossLineInfo astCrossLine[TAVRIN_MAX_SMART_RULES]; /**< Line n of the channel, from line 0. */
    uint8_t byRes[64];                                           /**< Reserved; neither read nor written. */
} tagTAVRINCrossLineAlarmInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINCrossLineAlarmInfo, 180);

/** One vertex of an intrusion area. */
typedef struct tagTAVRINPolygonPoint {
    int32_t iX; /**< The "x" of the vertex's "Point". */
    int32_t iY; /**< The "y" of the vertex's "Point". */
} tagTAVRINPolygonPoint;
TAVRIN_ASSERT_SIZE(tagTAVRINPolygonPoint, 8);

/** The most vertices that an area holds; a write accepts 3 to 6. */
#define TAVRIN_MAX_POLYGON_POINTS 14

/** One area of intrusion detection; coordinates in the device's own space, passed through. */
typedef struct tagTAVRINIntrusionInfo {
    int32_t bFieldEnable; /**< 1 on, 0 off (written with the device's defaults and a zero polygon). */
    int32_t iSensitivity; /**< The sensitivity in the device's own range. */
    int32_t iThreshold;   /**< Seconds that an object stays inside before the alarm. */
    int32_t iPercent;     /**< The percentage, in the device's own meaning. */
    /** Vertices held in astPoints: a read stores at most 14; a write of an area not off needs 3 to 6. */
    int32_t iPointNum;
    tagTAVRINPolygonPoint astPoints[TAVRIN_MAX_POLYGON_POINTS]; /**< The vertices, in order. */
} tagTAVRINIntrusionInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINIntrusionInfo, 132);

/**
 * Intrusion detection of a channel (#TAVRIN_GET_INTRUSIONALARM, #TAVRIN_SET_INTRUSIONALARM). Areas belong to rules
 * as the lines of tagTAVRINCrossLineAlarmInfo do.
 */
typedef struct tagTAVRINIntrusionAlarmInfo {
    int32_t bEnable; /**< The channel's intrusion detection: 1 on, any other value off. */
    tagTAVRINIntrusionInfo astIntrusion[TAVRIN_MAX_SMART_RULES]; /**< Area n of the channel, from area 0. */
    uint8_t byRes[64];                                           /**< Reserved; neither read nor written. */
} tagTAVRINIntrusionAlarmInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINIntrusionAlarmInfo, 596);

/** The traffic-statistic report settings of a channel. */
typedef struct tagTAVRINTrafficStatisticsReportTime {
    int32_t iReportTimeInterval; /**< Seconds between two reports of the counts. */
    int32_t bEnable;             /**< Counting: 1 on, any other value off. */
} tagTAVRINTrafficStatisticsReportTime;
TAVRIN_ASSERT_SIZE(tagTAVRINTrafficStatisticsReportTime, 8);

/**
 * Reads the report interval of the channel's first count-aggregation rule and the switch of its first
 * count-aggregation engine; a field whose rule, module or item is missing keeps its value.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with the last error: #TAVRIN_E_INVALID_PARAM for a null pointer or a
 *         channel that the device does not have, #TAVRIN_E_USER_NOT_ONLINE, #TAVRIN_E_NOT_SUPPORTED without an
 *         analytics service, else
 *         the device's code.
 */
TAVRIN_API int32_t TAVRIN_GetTrafficStatisticReportTime(void* lpUserID, int32_t dwChannelID,
                                                        tagTAVRINTrafficStatisticsReportTime* reportTimeValue);

/**
 * Writes the report interval and the switch, rules first, then modules. A channel with neither a count-aggregation
 * rule nor an engine fails with -1 before anything is sent; with one of them, the other list goes back unchanged.
 *
 * @return as TAVRIN_GetTrafficStatisticReportTime().
 */
TAVRIN_API int32_t TAVRIN_SetTrafficStatisticReportTime(void* lpUserID, int32_t dwChannelID,
                                                        tagTAVRINTrafficStatisticsReportTime* reportTimeValue);

TAVRIN_END_DECLS

#endif
