/** @file
 * What a device draws over a channel's picture: the on-screen display (OSD) and the privacy masks.
 *
 * Positions and mask corners lie on a grid of 0 to 10000 on each axis, the origin at the picture's top-left
 * corner, X to the right and Y downwards.
 *
 * Two kinds of device have their own OSD records: over ONVIF, a fixed layout of one time OSD, one name OSD and up
 * to six text overlays (#TAVRIN_GET_OSDCFG, #TAVRIN_SET_OSDCFG) or a list of up to eight OSDs
 * (#TAVRIN_GET_OSDCFG_EX, #TAVRIN_SET_OSDCFG_EX); over HYLA, OSD areas of typed contents with a shared style
 * (#TAVRIN_GET_OSD_CONTENT_CFG to #TAVRIN_SET_OSD_CONTENT_STYLE_CFG) and their capability. Privacy masks
 * (#TAVRIN_GET_PRIVACYMASKCFG to #TAVRIN_DELETE_PRIVACYMASKCFG) go through the devices' plus service.
 */
#ifndef TAVRIN_OSD_H
#define TAVRIN_OSD_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/* ---- OSD over ONVIF ---------------------------------------------------------------------------------------- */

/** An OSD's position. Both values are signed despite their prefix. */
typedef struct tagTAVRINAreaScope {
    int32_t udwLocateX; /**< 0 at the left edge to 10000 at the right. */
    int32_t udwLocateY; /**< 0 at the top edge to 10000 at the bottom. */
} tagTAVRINAreaScope;
TAVRIN_ASSERT_SIZE(tagTAVRINAreaScope, 8);

/**
 * The date-and-time OSD. Time formats: 0 the 24-hour clock ("HH:mm:ss"), 1 the 12-hour clock ("hh:mm:ss tt").
 * Date formats: 0 "M/d/yyyy", 1 "MM/dd/yyyy", 2 "dd/MM/yyyy", 3 "yyyy/MM/dd", 4 "yyyy-MM-dd",
 * 5 "dddd, MMMM dd, yyyy", 6 "MMMM dd, yyyy", 7 "dd MMMM, yyyy".
 */
typedef struct tagTAVRINOsdTime {
    int32_t bEnabled;          /**< 1 when shown. A read without a time OSD leaves it as it was. */
    int32_t dwReserved;        /**< Neither read nor written. */
    tagTAVRINAreaScope stArea; /**< Without a time OSD a read gives (200, 200). */
    uint32_t udwTimeFormat;    /**< 0 or 1, as above; 0 without a time OSD. */
    uint32_t udwDateFormat;    /**< 0 to 7, as above; 4 without a time OSD or for a format of another kind. */
} tagTAVRINOsdTime;
TAVRIN_ASSERT_SIZE(tagTAVRINOsdTime, 24);

/** A plain-text OSD: the channel's name, or a text overlay. */
typedef struct tagTAVRINOsdTextOverlay {
    int32_t bEnabled;            /**< 1 when shown. */
    tagTAVRINAreaScope stArea;   /**< Where it is shown. */
    char szText[68];             /**< At most 67 characters and a zero. */
    unsigned char byReserved[4]; /**< Neither read nor written. */
} tagTAVRINOsdTextOverlay;
TAVRIN_ASSERT_SIZE(tagTAVRINOsdTextOverlay, 84);

/** The number of text overlays that #tagTAVRINOsdCfgInfo holds. */
#define TAVRIN_MAX_OSD_TEXT_OVERLAY 6

/**
 * A channel's OSD in the fixed layout (#TAVRIN_GET_OSDCFG, #TAVRIN_SET_OSDCFG). A read fills the whole record from
 * the device: OSDs that the device does not have read as disabled. On a write an enabled OSD is changed, or
 * created when the device has none in its place; a disabled one is deleted from the device.
 */
typedef struct tagTAVRINOsdCfgInfo {
    tagTAVRINOsdTime stTimeOsd; /**< The date-and-time OSD. */
    /** On devices that name it so, the OSD whose token is "1"; else the first plain-text OSD. */
    tagTAVRINOsdTextOverlay stNameOsd;
    /** Text overlays in use, from the first; a write takes at most six, and none for a negative number. */
    int16_t wTextNum;
    tagTAVRINOsdTextOverlay astTextOverlay[TAVRIN_MAX_OSD_TEXT_OVERLAY]; /**< The text overlays. */
} tagTAVRINOsdCfgInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINOsdCfgInfo, 616);

/** What a channel's OSD can show over ONVIF. */
typedef struct tagTAVRINOsdAbilityInfo {
    uint32_t bTimeOsdSupported; /**< 1 when a date-and-time OSD is possible. */
    uint32_t bNameOsdSupported; /**< 1 when a plain-text OSD is possible; the first serves as the name. */
    uint32_t udwOsdNum;         /**< OSDs usable through #tagTAVRINOsdCfgInfo: time, name and up to six more. */
    uint32_t udwTextLimit;      /**< Always 20. */
    uint32_t udwTimeFormats;    /**< Bit 1 for the 24-hour, bit 2 for the 12-hour formats offered. */
    uint32_t udwDateFormats;    /**< Bit k set when date format k is offered. */
} tagTAVRINOsdAbilityInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINOsdAbilityInfo, 24);

/** One OSD of the list form. */
typedef struct tagTAVRINChlOsdCfg {
    uint32_t udwID;            /**< The OSD's number, 1 to 8; a read leaves it when the device's token names none. */
    int32_t enType;            /**< 0 date and time, 1 plain text; other OSDs read as 0 with an empty text. */
    tagTAVRINAreaScope stArea; /**< Where it is shown. */
    /** Type 1: the text shown. Type 0: the date format and the time format joined by a point, as in
     *  "yyyy-MM-dd.HH:mm:ss". At most 67 characters and a zero. */
    char szText[68];
} tagTAVRINChlOsdCfg;
TAVRIN_ASSERT_SIZE(tagTAVRINChlOsdCfg, 84);

/** The number of OSDs that #tagTAVRINChlOsdCfgList holds. */
#define TAVRIN_MAX_CHL_OSD_NUM 8

/**
 * A channel's OSDs as a list (#TAVRIN_GET_OSDCFG_EX, #TAVRIN_SET_OSDCFG_EX). A write changes each listed OSD in
 * place, naming it by its number; it creates and deletes none. A read fills the first entries and leaves the rest.
 */
typedef struct tagTAVRINChlOsdCfgList {
    uint32_t udwNum; /**< Entries in use, from the first; at most 8 (a write takes the first 8). */
    tagTAVRINChlOsdCfg astOsdCfg[TAVRIN_MAX_CHL_OSD_NUM]; /**< The OSDs, from the first. */
} tagTAVRINChlOsdCfgList;
TAVRIN_ASSERT_SIZE(tagTAVRINChlOsdCfgList, 676);

/* ---- OSD over HYLA ----------------------------------------------------------------------------------------- */
/* Codes of content types, formats, styles, colours and alignments are the device's own and pass unchanged. A read
 * writes only the fields that the device names, so fields that it leaves out keep what the application put there. */

/** What a channel's OSD can do over HYLA (capability type 2 of the capability query). */
typedef struct tagTAVRINOsdCapabilities {
    int32_t isSupportCfg;                     /**< 1 when the OSD can be configured. */
    int32_t isSupportFontSizeCfg;             /**< 1 when the font size can be set. */
    int32_t isSupportFontColorCfg;            /**< 1 when the font colour can be set. */
    uint32_t maxAreaNum;                      /**< The most OSD areas. */
    uint32_t maxOSDNum;                       /**< The most OSDs. */
    uint32_t maxPerAreaOSDNum;                /**< The most OSDs in one area. */
    uint32_t supportedOSDContentTypeNum;      /**< Entries of supportedOSDContentTypeList in use, at most 26. */
    uint32_t supportedTimeFormatNum;          /**< Entries of supportedTimeFormatList in use, at most 7. */
    uint32_t supportedDateFormatNum;          /**< Entries of supportedDateFormatList in use, at most 15. */
    uint32_t supportedDateFormatList[15];     /**< Date format codes. */
    uint32_t supportedTimeFormatList[7];      /**< Time format codes. */
    uint32_t supportedOSDContentTypeList[26]; /**< Content type codes. */
} tagTAVRINOsdCapabilities;
TAVRIN_ASSERT_SIZE(tagTAVRINOsdCapabilities, 228);

/** The style of a channel's OSD contents (#TAVRIN_GET_OSD_CONTENT_STYLE_CFG, #TAVRIN_SET_OSD_CONTENT_STYLE_CFG). */
typedef struct tagTAVRINOsdContentStyle {
    uint32_t fontStyle;       /**< "FontStyle". */
    uint32_t fontSize;        /**< "FontSize". */
    uint32_t color;           /**< "Color". */
    uint32_t dateFormat;      /**< "DateFormat". */
    uint32_t timeFormat;      /**< "TimeFormat". */
    int32_t fontAlignList[8]; /**< Alignment codes; a write sends all eight, a read replaces as many as it gets. */
    uint32_t margin;          /**< "Margin". */
} tagTAVRINOsdContentStyle;
TAVRIN_ASSERT_SIZE(tagTAVRINOsdContentStyle, 56);

/** One piece of an OSD's content. */
typedef struct tagTAVRINOsdContentInfo {
    uint32_t contentType; /**< One of the capability's content type codes. */
    char value[68];       /**< The content's text: at most 67 characters and a zero. */
} tagTAVRINOsdContentInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINOsdContentInfo, 72);

/** The most content pieces of one OSD entry. */
#define TAVRIN_MAX_OSD_CONTENT_INFO 8

/** One OSD of a HYLA channel. */
typedef struct tagTAVRINOsdContentEntry {
    int32_t enabled; /**< 1 when shown. */
    uint32_t id;     /**< The OSD's number on the device. */
    /** Pieces of content in contentInfo: a read gives the device's count, but never more than the pieces that it
     *  stored; a write sends this many and refuses more than eight. */
    uint32_t num;
    uint32_t x;                                                       /**< The top-left corner of the OSD's area. */
    uint32_t y;                                                       /**< "Area"."TopLeft"."Y". */
    tagTAVRINOsdContentInfo contentInfo[TAVRIN_MAX_OSD_CONTENT_INFO]; /**< "ContentInfo", in list order. */
} tagTAVRINOsdContentEntry;
TAVRIN_ASSERT_SIZE(tagTAVRINOsdContentEntry, 596);

/** The most OSD entries of #tagTAVRINOsdContent. */
#define TAVRIN_MAX_OSD_CONTENT_NUM 32

/** A channel's OSD contents (#TAVRIN_GET_OSD_CONTENT_CFG, #TAVRIN_SET_OSD_CONTENT_CFG). */
typedef struct tagTAVRINOsdContent {
    uint32_t num; /**< Entries in use, from the first; at most 32 (a write refuses more). */
    tagTAVRINOsdContentEntry contentList[TAVRIN_MAX_OSD_CONTENT_NUM]; /**< "ContentList", in list order. */
} tagTAVRINOsdContent;
TAVRIN_ASSERT_SIZE(tagTAVRINOsdContent, 19076);

/* ---- Privacy masks ----------------------------------------------------------------------------------------- */

/** One privacy mask: a rectangle of the picture. */
typedef struct tagPrivacyMaskArea {
    int32_t dwEnable;       /**< 1 when in use. Setting 0 does not remove the mask: delete it by its index. */
    int32_t dwTopLeftX;     /**< 0 to 10000. */
    int32_t dwTopLeftY;     /**< 0 to 10000. */
    int32_t dwBottomRightX; /**< 0 to 10000, not left of dwTopLeftX. */
    int32_t dwBottomRightY; /**< 0 to 10000, not above dwTopLeftY. */
    int32_t dwIndex;        /**< The mask's index on the device, from 1; filled by a read, ignored by a write. */
} tagPrivacyMaskArea;
TAVRIN_ASSERT_SIZE(tagPrivacyMaskArea, 24);

/** The number of areas that #tagPrivacyMaskPara holds. */
#define TAVRIN_MAX_PRIVACY_MASK_NUM 8

/**
 * A channel's privacy masks (#TAVRIN_GET_PRIVACYMASKCFG, #TAVRIN_SET_PRIVACYMASKCFG). The areas stand for the
 * channel's mask slots by position: a write compares area i with the device's i-th mask, for every slot that the
 * channel has, whatever dwSize says, and creates or changes masks where they differ. So a write should pass the
 * record that a read filled, changed where wanted.
 */
typedef struct tagPrivacyMaskPara {
    int32_t dwSize; /**< Areas in use: a read sets it (at most 8) and leaves the areas behind them. */
    tagPrivacyMaskArea astArea[TAVRIN_MAX_PRIVACY_MASK_NUM]; /**< The areas, by mask slot. */
} tagPrivacyMaskPara;
TAVRIN_ASSERT_SIZE(tagPrivacyMaskPara, 196);

TAVRIN_END_DECLS

#endif
