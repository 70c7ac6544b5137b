/** @file
 * The XW video wall: a decoder, reached over HYLA, that shows video on a wall of screens.
 *
 * Readers fill the application's record in place and never clear it first: a member that the device does not send
 * keeps what the application left in it, and reserved blocks are never read or written. Counts beside arrays that
 * the application provides are capacities: they are read, and not written back unless a function says so.
 *
 * Every function returns #TAVRIN_TRUE, or #TAVRIN_FALSE with the last error set: #TAVRIN_E_INVALID_PARAM for a null
 * pointer, #TAVRIN_E_USER_NOT_ONLINE for a handle that is not logged in, #TAVRIN_E_FAILED for a failed exchange or
 * a reply that cannot be read, #TAVRIN_E_NOT_AUTHORIZED for an authentication scheme other than Digest and Basic,
 * or the device's own status code. A success leaves the last error as it was.
 */
#ifndef TAVRIN_XW_H
#define TAVRIN_XW_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** The video-input and video-output counts that the device reported at login. */
typedef struct tagTAVRINXWChannelsNum {
    int32_t dwVideoInNum;
    int32_t dwVideoOutNum;
} tagTAVRINXWChannelsNum;
TAVRIN_ASSERT_SIZE(tagTAVRINXWChannelsNum, 8);

/** One physical video input of the decoder. */
typedef struct tagTAVRINXWVideoInChlInfo {
    int32_t dwChannelID;       /**< "ChannelID". */
    int32_t dwIndex;           /**< "Index". */
    uint32_t udwVideoPortType; /**< "VideoPortType", as the device numbers it. */
    uint8_t byRes[64];
} tagTAVRINXWVideoInChlInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINXWVideoInChlInfo, 76);

/** One physical video output of the decoder. */
typedef struct tagTAVRINXWVideoOutChlInfo {
    int32_t dwChannelID;       /**< "ChannelID". */
    int32_t dwSlotID;          /**< "SlotID". */
    int32_t dwIndex;           /**< "Index". */
    uint32_t udwVideoPortType; /**< "VideoPortType", as the device numbers it. */
} tagTAVRINXWVideoOutChlInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINXWVideoOutChlInfo, 16);

/** The decoder's physical inputs and outputs, into arrays that the application provides. */
typedef struct tagTAVRINXWChannelsList {
    uint32_t udwVideoInNum;                         /**< Entries of the input array; never written. */
    tagTAVRINXWVideoInChlInfo* pstVideoInChlInfo;   /**< May be null while the capacity is 0. */
    uint32_t udwVideoOutNum;                        /**< Entries of the output array; never written. */
    tagTAVRINXWVideoOutChlInfo* pstVideoOutChlInfo; /**< May be null while the capacity is 0. */
} tagTAVRINXWChannelsList;

/** The most formats that a capability lists. */
#define TAVRIN_XW_MAX_VIDEO_FORMATS 32
/** The video-format code of a format name that the library does not know. */
#define TAVRIN_XW_FORMAT_UNKNOWN 255
/** The first pane type when the device reports none. */
#define TAVRIN_XW_NO_PANE_TYPES 65535

/**
 * What the wall can do. Each member is the device's member of the same name without its type prefix. Video formats
 * are codes: 2 to 6 are 1280x720 at 24, 25, 30, 50 and 60 frames; 10 to 14 are 1920x1080 at the same rates; 15
 * "1024x768@60", 16 "1280x1024@60", 17 "1600x1200@60", 19 "1366x768@60", 20 "1440x900@60", 21 "3840x2160@30", 22
 * "3840x2160@60", 23 "1920x1200@60"; a name not among them is #TAVRIN_XW_FORMAT_UNKNOWN.
 */
typedef struct tagTAVRINXWCAPINFO {
    uint32_t udwMaxTVWallsNum;
    uint32_t udwMaxScenesNum;
    uint32_t udwMaxRowNum;
    uint32_t udwMaxColumnNum;
    uint8_t byRes1[64];
    uint32_t udwSupportVideoFormatNum; /**< The length of the device's list, cut to 32. */
    uint32_t audwSupportVideoFormats[TAVRIN_XW_MAX_VIDEO_FORMATS];
    uint8_t byRes2[64];
    uint32_t udwMaxWindowsNum;
    uint32_t udwMaxPerScreenWindowAreas;
    uint32_t udwMaxPerWindowPaneNum;
    uint32_t udwMinWindowWidth;
    uint32_t udwMinWindowHeight;
    uint8_t byRes3[64];
    uint32_t udwMaxBaseMapNum;
    uint32_t udwMaxPerSceneBaseMapNum;
    uint8_t byRes4[4];
    uint32_t udwMaxBaseMapWidth;
    uint32_t udwMaxBaseMapHeight;
    uint8_t byRes5[64];
    uint32_t udwMaxPerSceneVirtualLEDNum;
    uint32_t udwMaxVirtualLEDRow;
    uint32_t udwMaxVirtualLEDChars;
    uint8_t byRes6[64];
    uint32_t udwMaxSequenceResourceNum;
    uint32_t udwMaxPaneSequenceNum;
    uint32_t udwMaxWindowSequenceNum;
    uint32_t udwMaxSceneSequenceNum;
    uint8_t byRes7[64];
    uint32_t udwPaneCapabilities;
    uint32_t udwWindowRoamingCapabilities;
    uint32_t udwWindowCapabilities;
    int32_t bIsSupportBacktoShow; /**< Flags read as numbers: a JSON true reads as 0. */
    int32_t bIsSupportOverlay;
    int32_t bIsSupportTopWindowSetTransparency;
    uint32_t udwMaxWindowsNumPerScreen; /**< 0 when the device does not report it. */
    uint8_t byRes8[4];
    uint32_t udwSupportPaneTypeNum; /**< Entries of the pane-type array; never written. */
    /**
     * The pane types, in the device's order, as far as they fit; #TAVRIN_XW_NO_PANE_TYPES in the first entry when
     * the device reports none. May be null while the capacity is 0.
     */
    uint32_t* pudwSupportPaneTypes;
    uint8_t byRes9[64];
    int32_t bIsRSASupported; /**< 1: video-source passwords go to this device encrypted with its key. */
} tagTAVRINXWCAPINFO;

/** A width and a height. */
typedef struct tagTAVRINXWResolution {
    uint32_t udwWidth;  /**< "Width". */
    uint32_t udwHeight; /**< "Height". */
} tagTAVRINXWResolution;
TAVRIN_ASSERT_SIZE(tagTAVRINXWResolution, 8);

/** A screen whose output format differs from its wall's. */
typedef struct tagTAVRINXWFormatSpec {
    uint32_t udwScreenID; /**< "ScreenID". */
    uint32_t udwFormat;   /**< The format as a code (see #tagTAVRINXWCAPINFO). */
    char szFormat[32];    /**< "Format": the format as the device names it, such as "1920x1080@60". */
    uint8_t byRes[32];
} tagTAVRINXWFormatSpec;
TAVRIN_ASSERT_SIZE(tagTAVRINXWFormatSpec, 72);

/** A screen whose LED resolution differs from its wall's. */
typedef struct tagTAVRINXWSpecialLEDResolution {
    uint32_t udwScreenID; /**< "ScreenID". */
    uint32_t udwWidth;    /**< "Width". */
    uint32_t udwHeight;   /**< "Height". */
    uint8_t byRes[32];
} tagTAVRINXWSpecialLEDResolution;
TAVRIN_ASSERT_SIZE(tagTAVRINXWSpecialLEDResolution, 44);

/** The decoder output that drives a screen. */
typedef struct tagTAVRINXWVideoOutInfo {
    uint32_t udwScreenID;   /**< "ScreenID". */
    uint32_t udwVideoOutID; /**< "VideoOutID". */
    uint8_t byRes[32];
} tagTAVRINXWVideoOutInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINXWVideoOutInfo, 40);

/**
 * One TV wall: a grid of screens with one output format and LED resolution, exceptions per screen, and the outputs
 * that drive the screens. Formats travel to the device by name; the application sets and reads the codes, which the
 * library turns into names before a write and back after a read.
 */
typedef struct tagTAVRINXWTVWallCfg {
    uint32_t udwID;                        /**< "ID": names the wall to read or modify; a create writes the new ID. */
    char szName[260];                      /**< "Name". */
    uint32_t udwRowScreenNum;              /**< "RowScreenNum". */
    uint32_t udwColumnScreenNum;           /**< "ColumnScreenNum". */
    uint32_t udwFormat;                    /**< The wall's format code. */
    char szFormat[32];                     /**< "Format": its name, written by the library from the code. */
    tagTAVRINXWResolution stLEDResolution; /**< "LEDResolution". */
    uint8_t byRes1[64];
    uint32_t udwFormatSpecNum;                                    /**< Entries in use, at most 256. */
    tagTAVRINXWFormatSpec astFormatSpec[256];                     /**< "SpecialFormats". */
    uint32_t udwSpecialLEDResolutionNum;                          /**< Entries in use, at most 256. */
    tagTAVRINXWSpecialLEDResolution astSpecialLEDResolution[256]; /**< "SpecialLEDResolution". */
    uint32_t udwVideoOutInfoNum;                                  /**< Entries in use, at most 64. */
    tagTAVRINXWVideoOutInfo astVideoOutInfo[64];                  /**< "VideoOutInfos". */
    uint8_t byRes[256];
} tagTAVRINXWTVWallCfg;
TAVRIN_ASSERT_SIZE(tagTAVRINXWTVWallCfg, 4 + 260 + 12 + 32 + 8 + 64 + 4 + 256 * 72 + 4 + 256 * 44 + 4 + 64 * 40 + 256);

/** One section of a day's scene plan: the scene shown from its begin to its end. */
typedef struct tagTAVRINXWTimeSection {
    char szBegin[16];    /**< "Begin", as the device's text. */
    char szEnd[16];      /**< "End", as the device's text. */
    uint32_t udwSceneID; /**< "SceneID". */
} tagTAVRINXWTimeSection;
TAVRIN_ASSERT_SIZE(tagTAVRINXWTimeSection, 36);

/** One day of a scene plan. */
typedef struct tagTAVRINXWDayPlan {
    uint32_t udwDayOfWeek;                    /**< "DayOfWeek", as the device numbers days. */
    uint32_t udwTimeSectionNum;               /**< "TimeSectionNum": sections in use, at most 8. */
    tagTAVRINXWTimeSection astTimeSection[8]; /**< "TimeSection". */
} tagTAVRINXWDayPlan;
TAVRIN_ASSERT_SIZE(tagTAVRINXWDayPlan, 296);

/** The weekly plan by which a TV wall switches its scenes. */
typedef struct tagTAVRINXWScenePlan {
    uint32_t udwID;                 /**< "ID" of the plan object. */
    int32_t bEnable;                /**< "Enable". */
    tagTAVRINXWDayPlan astPlans[8]; /**< "Plans": a write always sends all eight days. */
} tagTAVRINXWScenePlan;
TAVRIN_ASSERT_SIZE(tagTAVRINXWScenePlan, 2376);

/** A point on the wall. */
typedef struct tagTAVRINXWPoint {
    uint32_t udwX; /**< "X". */
    uint32_t udwY; /**< "Y". */
} tagTAVRINXWPoint;
TAVRIN_ASSERT_SIZE(tagTAVRINXWPoint, 8);

/** A rectangle on the wall by its corners. */
typedef struct tagTAVRINXWArea {
    tagTAVRINXWPoint stTopLeft;     /**< "TopLeft". */
    tagTAVRINXWPoint stBottomRight; /**< "BotRight" for a window, "BottomRight" for a virtual LED. */
} tagTAVRINXWArea;
TAVRIN_ASSERT_SIZE(tagTAVRINXWArea, 16);

/** One scene of a TV wall's scene list. */
typedef struct tagTAVRINXWSceneInfoShort {
    uint32_t udwID;   /**< "ID". */
    char szName[260]; /**< "Name". */
    uint8_t byRes1[32];
    uint32_t bIsCurrent; /**< "IsCurrent": the wall's current scene. */
    uint8_t byRes[64];
} tagTAVRINXWSceneInfoShort;
TAVRIN_ASSERT_SIZE(tagTAVRINXWSceneInfoShort, 364);

/** A scene to create. */
typedef struct tagTAVRINXWSceneInfoBase {
    uint32_t udwID;   /**< Receives the device's ID of the new scene. */
    char szName[260]; /**< "Name". */
} tagTAVRINXWSceneInfoBase;
TAVRIN_ASSERT_SIZE(tagTAVRINXWSceneInfoBase, 264);

/** How #TAVRIN_XW_ModifySceneInfo changes a scene. */
#define TAVRIN_XW_SCENE_RENAME 0u  /**< through the scene's name */
#define TAVRIN_XW_SCENE_REWRITE 1u /**< through the scene itself */

/** A change of a scene. */
typedef struct tagTAVRINXWSceneModifyInfo {
    uint32_t udwID;   /**< The scene to change. */
    char szName[260]; /**< "Name": its new name. */
    uint8_t byRes1[32];
    uint32_t udwModifyType; /**< #TAVRIN_XW_SCENE_RENAME or #TAVRIN_XW_SCENE_REWRITE. */
} tagTAVRINXWSceneModifyInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINXWSceneModifyInfo, 300);

/** What #TAVRIN_XW_SetVirtualLED sends besides the LED's ID. */
#define TAVRIN_XW_LED_ENABLE 0x01u
#define TAVRIN_XW_LED_TYPE 0x02u
#define TAVRIN_XW_LED_AREA 0x04u
#define TAVRIN_XW_LED_BACKGROUND 0x08u
#define TAVRIN_XW_LED_FONT 0x10u
#define TAVRIN_XW_LED_CONTENT 0x20u

/** A virtual LED's background. */
typedef struct tagTAVRINXWBackground {
    uint32_t udwTransparency; /**< "Transparency". */
    uint32_t udwColor;        /**< "Color". */
} tagTAVRINXWBackground;
TAVRIN_ASSERT_SIZE(tagTAVRINXWBackground, 8);

/** A virtual LED's font; every code is the device's. */
typedef struct tagTAVRINXWFontInfo {
    uint32_t udwFont;               /**< "Font". */
    uint32_t udwSize;               /**< "Size". */
    uint32_t udwReferFontSize;      /**< "ReferFontSize". */
    uint32_t udwGap;                /**< "Gap". */
    uint32_t udwLeftRightAlignment; /**< "LeftRightAlignment". */
    uint32_t udwUpDownAlignment;    /**< "UpDownAlignment". */
    uint32_t udwColor;              /**< "Color". */
    uint32_t udwScrollType;         /**< "ScrollType". */
    uint32_t udwScrollSpeed;        /**< "ScrollSpeed". */
} tagTAVRINXWFontInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINXWFontInfo, 36);

/** A virtual LED: a band of text on a TV wall. */
typedef struct tagTAVRINXWVirtualLEDInfo {
    uint32_t udwID;                     /**< "ID": names the LED to read or modify; a create writes the new ID. */
    uint32_t udwModifyMask;             /**< The TAVRIN_XW_LED_* groups that a modify sends; 0 in a found LED. */
    uint32_t bEnable;                   /**< "Enable". */
    uint32_t udwType;                   /**< "Type". */
    tagTAVRINXWArea stArea;             /**< "Area", its second corner as "BottomRight". */
    tagTAVRINXWBackground stBackground; /**< "Background". */
    uint8_t byRes1[16];
    tagTAVRINXWFontInfo stFontInfo; /**< "FontInfo". */
    uint8_t byRes2[32];
    char szContent[1024]; /**< "Content": the text shown; zero-terminated. */
    uint8_t byRes[32];
} tagTAVRINXWVirtualLEDInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINXWVirtualLEDInfo, 16 + 16 + 8 + 16 + 36 + 32 + 1024 + 32);

/** What #TAVRIN_XW_ModifyWnd sends besides the window's ID. */
#define TAVRIN_XW_WND_SPLIT_SCREEN_MOD 0x01u
#define TAVRIN_XW_WND_LAYER 0x02u
#define TAVRIN_XW_WND_TRANSPARENCY 0x04u
#define TAVRIN_XW_WND_AREA 0x08u
#define TAVRIN_XW_WND_NAME 0x10u

/** One window of a TV wall: a rectangle that shows video in its panes. */
typedef struct tagTAVRINXWSceneWndInfo {
    uint32_t udwID;             /**< "ID": names the window to read or modify; a create writes the new ID. */
    uint32_t udwModifyMask;     /**< The TAVRIN_XW_WND_* members that a modify sends; 0 in a found window. */
    char szName[260];           /**< "Name". */
    uint32_t udwSplitScreenMod; /**< "SplitScreenMod", as the device numbers the splits. */
    uint32_t udwLayer;          /**< "Layer". */
    uint32_t udwTransparency;   /**< "Transparency". */
    tagTAVRINXWArea stArea;     /**< "Area". */
    uint8_t byRes[64];
} tagTAVRINXWSceneWndInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINXWSceneWndInfo, 360);

/** One window of a batch to open. */
typedef struct tagTAVRINXWSenceBatchWndInfo {
    uint32_t udwReqSeq;                /**< "ReqSeq": the caller's number, which the result carries back. */
    tagTAVRINXWSceneWndInfo stWndInfo; /**< Every member is sent but the mask. */
    uint8_t byRes[32];
} tagTAVRINXWSenceBatchWndInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINXWSenceBatchWndInfo, 396);

/** Windows to open at once. */
typedef struct tagTAVRINXWSenceBatchWndList {
    uint32_t udwNum;                               /**< "Num": rows of the array. */
    tagTAVRINXWSenceBatchWndInfo* pstBatchWndInfo; /**< May be null while the count is 0. */
} tagTAVRINXWSenceBatchWndList;

/** The outcome for one window of a batch. */
typedef struct tagTAVRINXWSenceBatchResultInfo {
    uint32_t udwReqSeq;     /**< "ReqSeq". */
    uint32_t udwResultCode; /**< "ResultCode": the device's code for the window. */
    uint32_t udwID;         /**< "ID" of the opened window; for a removal the window to close ("WindowID"). */
} tagTAVRINXWSenceBatchResultInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINXWSenceBatchResultInfo, 12);

/** The outcomes of a batch, or the windows of a batch removal. */
typedef struct tagTAVRINXWSenceBatchResultList {
    uint32_t udwNum;                                /**< Rows of the array. */
    uint32_t udwLastChange;                         /**< "LastChange". */
    tagTAVRINXWSenceBatchResultInfo* pstResultInfo; /**< May be null while the count is 0. */
} tagTAVRINXWSenceBatchResultList;

/** The address of one pane: a pane of a window of a TV wall. */
typedef struct tagTAVRINXWDisplayerID {
    uint32_t udwTVWallID; /**< The TV wall. */
    uint32_t udwWindowID; /**< "WindowID": the window on that wall. */
    uint32_t udwPaneID;   /**< "PaneID": the pane of that window. */
} tagTAVRINXWDisplayerID;
TAVRIN_ASSERT_SIZE(tagTAVRINXWDisplayerID, 12);

/**
 * A video source that a pane pulls from another device: its stream, and the user name and password with which the
 * decoder logs in to that device. The password goes to the decoder scrambled, or encrypted with the decoder's own
 * RSA key once the decoder has one; in replies both credentials come back in plain text.
 */
typedef struct tagTAVRINXWVideoSource {
    tagTAVRINXWDisplayerID stDisplayerID; /**< The pane of a live bind; live play names its pane separately. */
    uint8_t byRes1[16];
    uint32_t udwVideoInChannelID; /**< Video input channel of the source: "VideoInID" for live play. */
    char szURL[512];              /**< "URL": the stream address of the source. */
    uint32_t udwStreamID;         /**< "StreamID". */
    uint32_t bLoginEnable;        /**< 1: the user name and password go with the request. */
    char szLoginName[256];        /**< "LoginName": user name at the source. */
    char szPassword[256];         /**< "PIN": password at the source. */
    uint8_t byRes2[68];
    uint32_t udwTransMode; /**< "TransMode": 0 TCP, another value UDP. */
    uint32_t bIsMulticast; /**< "IsMulticast", passed to the decoder unchanged. */
    uint32_t udwType;      /**< "Type": the source's type code, passed to the decoder unchanged. */
    uint32_t udwTCPMode;   /**< "TCPMode": 1 makes live play pull the stream from this computer's address. */
    uint8_t byRes3[64];
} tagTAVRINXWVideoSource;
TAVRIN_ASSERT_SIZE(tagTAVRINXWVideoSource, 1212);

/** One source of a window's sequence; the members from `udwVideoInChannelID` on are those of a video source. */
typedef struct tagTAVRINXWSequenceSource {
    uint32_t udwSequenceInterval; /**< "SequenceInterval": how long the window shows this source. */
    uint32_t udwPreset;           /**< "Preset" of the source. */
    uint32_t udwVideoInChannelID; /**< "VideoInChannelID". */
    char szURL[512];              /**< "URL". */
    uint32_t udwStreamID;         /**< "StreamID". */
    uint32_t bLoginEnable;        /**< 1: the user name and password go with a write. */
    char szLoginName[256];        /**< "LoginName". */
    char szPassword[256];         /**< "PIN". */
    uint8_t byRes1[68];
    uint32_t udwTransMode; /**< "TransMode". */
    uint32_t bIsMulticast; /**< "IsMulticast". */
    uint32_t udwType;      /**< "Type". */
    uint8_t byRes2[64];
} tagTAVRINXWSequenceSource;
TAVRIN_ASSERT_SIZE(tagTAVRINXWSequenceSource, 1188);

/** The sequence of one window: the sources that it shows in turn. About 150 KB: keep it off small stacks. */
typedef struct tagTAVRINXWSequenceSourceList {
    uint32_t udwWindowID;                      /**< "WindowID". */
    uint32_t udwSourceNum;                     /**< Rows of `astSources` in use, 0 to 128. */
    tagTAVRINXWSequenceSource astSources[128]; /**< "VideoInSourceList", in the order shown. */
    uint8_t byRes[32];
} tagTAVRINXWSequenceSourceList;
TAVRIN_ASSERT_SIZE(tagTAVRINXWSequenceSourceList, 152104);

/**
 * The video-input and video-output counts that the device reported at login; nothing is sent.
 *
 * @param lpUserID the device handle.
 * @param pstEncode receives both counts.
 */
TAVRIN_API int32_t TAVRIN_XW_GetChannelsNum(void* lpUserID, tagTAVRINXWChannelsNum* pstEncode);

/**
 * Reads the decoder's physical video inputs and outputs into the application's arrays: at most as many entries as
 * each capacity, from the first on; entries beyond those filled keep their contents.
 *
 * @param lpUserID the device handle.
 * @param pstChannelsList the capacities and arrays.
 * @return as the file says; #TAVRIN_E_INVALID_PARAM also for a null array with a capacity above 0 (nothing is
 *         sent), #TAVRIN_E_FAILED when the device counts inputs or outputs but does not list them.
 */
TAVRIN_API int32_t TAVRIN_XW_GetChannelsInfoList(void* lpUserID, tagTAVRINXWChannelsList* pstChannelsList);

/**
 * Reads what the wall can do. When the device reports the RSA support, video-source passwords go to it encrypted
 * from then on.
 *
 * @param lpUserID the device handle.
 * @param pstCapInfo filled in place; the application sets the pane-type capacity and array first.
 * @return as the file says; #TAVRIN_E_INVALID_PARAM also for a null pane-type array with a capacity above 0
 *         (nothing is sent), #TAVRIN_E_FAILED when the reply lists no video formats (the members before them are
 *         filled).
 */
TAVRIN_API int32_t TAVRIN_XW_GetCapability(void* lpUserID, tagTAVRINXWCAPINFO* pstCapInfo);

/**
 * Reads the wall configuration's change counter, which every change of the configuration advances.
 *
 * @param lpUserID the device handle.
 * @param pudwLastChange receives the counter; kept when the reply does not name it.
 */
TAVRIN_API int32_t TAVRIN_XW_GetLastChange(void* lpUserID, uint32_t* pudwLastChange);

/**
 * Deletes the whole wall configuration of the device: TV walls, scenes, windows and plans.
 *
 * @param lpUserID the device handle.
 */
TAVRIN_API int32_t TAVRIN_XW_DeleteAllCfg(void* lpUserID);

/**
 * Creates a TV wall. The format codes of the wall and of its first `udwFormatSpecNum` special formats (at most 256)
 * are written into their names first; at most 256 special LED resolutions and 64 outputs are sent.
 *
 * @param lpUserID the device handle.
 * @param pstTVWallCfg the wall; its `udwID` receives the device's ID of the new wall, kept when the reply has none.
 * @param pudwLastChange receives the configuration's change counter.
 * @return as the file says; #TAVRIN_E_INVALID_PARAM also for a format code that is not known (nothing is sent; the
 *         names converted before it stay in the record).
 */
TAVRIN_API int32_t TAVRIN_XW_CreateTVWallCfg(void* lpUserID, tagTAVRINXWTVWallCfg* pstTVWallCfg,
                                             uint32_t* pudwLastChange);
/**
 * Reads the TV wall that `udwID` names, in place. Each special format keeps its name and gets its code,
 * #TAVRIN_XW_FORMAT_UNKNOWN for a name that is not known; the lists that the reply lacks keep their counts and
 * entries.
 *
 * @return as the file says; #TAVRIN_E_INVALID_PARAM also when the wall's own format name is not known (its code then
 *         reads #TAVRIN_XW_FORMAT_UNKNOWN).
 */
TAVRIN_API int32_t TAVRIN_XW_GetTVWallCfg(void* lpUserID, tagTAVRINXWTVWallCfg* pstTVWallCfg);
/** Replaces the TV wall that `udwID` names with the record, converted and cut as #TAVRIN_XW_CreateTVWallCfg does. */
TAVRIN_API int32_t TAVRIN_XW_ModifyTVWallCfg(void* lpUserID, tagTAVRINXWTVWallCfg* pstTVWallCfg,
                                             uint32_t* pudwLastChange);
/** Deletes a TV wall; `pudwLastChange` receives the change counter. */
TAVRIN_API int32_t TAVRIN_XW_DeleteTVWallCfg(void* lpUserID, uint32_t udwTVWallID, uint32_t* pudwLastChange);

/**
 * Fetches the device's TV walls into a find list, read with #TAVRIN_XW_FindNextTVWallCfg and freed with
 * #TAVRIN_XW_FindCloseTVWallCfg (or by the logout).
 *
 * @return the find handle, or NULL with the last error: #TAVRIN_E_NO_RESULT when the device counts no walls,
 *         #TAVRIN_E_INVALID_PARAM when a format name is not known, or another code of the file.
 */
TAVRIN_API void* TAVRIN_XW_FindTVWallCfgList(void* lpUserID);
/**
 * Moves the next TV wall of the list into the record, whole.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_NO_RESULT at the end (the list stays open),
 *         #TAVRIN_E_FIND_HANDLE_NOT_FOUND for a handle that is not an open TV-wall list, #TAVRIN_E_INVALID_PARAM.
 */
TAVRIN_API int32_t TAVRIN_XW_FindNextTVWallCfg(void* lpFindHandle, tagTAVRINXWTVWallCfg* pstTVWallCfg);
/**
 * Frees the list. #TAVRIN_TRUE also for a handle that no device holds; #TAVRIN_FALSE with
 * #TAVRIN_E_FIND_HANDLE_NOT_FOUND for a list of another kind, which stays open.
 */
TAVRIN_API int32_t TAVRIN_XW_FindCloseTVWallCfg(void* lpFindHandle);

/**
 * Writes the scene plan of a TV wall: all eight days, each with as many sections as its count says, at most 8.
 *
 * @param pudwLastChange receives the change counter.
 */
TAVRIN_API int32_t TAVRIN_XW_SetScenePlan(void* lpUserID, uint32_t udwTVWallID, tagTAVRINXWScenePlan* pstScenePlan,
                                          uint32_t* pudwLastChange);
/**
 * Reads the scene plan of a TV wall in place: at most eight days of at most eight sections; a day's count becomes
 * the number of its sections, 0 for a day without any. Days and sections beyond those read keep their contents.
 *
 * @return as the file says; #TAVRIN_E_FAILED also when the reply lacks the days, or a day with sections lacks
 *         their list.
 */
TAVRIN_API int32_t TAVRIN_XW_GetScenePlan(void* lpUserID, uint32_t udwTVWallID, tagTAVRINXWScenePlan* pstScenePlan);

/**
 * Opens a window on a TV wall; every member but the mask is sent, its ID included.
 *
 * @param pstWndInfo the window; its `udwID` receives the device's ID of the new window, kept when the reply has none.
 * @param pudwLastChange receives the change counter.
 */
TAVRIN_API int32_t TAVRIN_XW_CreateWnd(void* lpUserID, uint32_t udwTVWallID, tagTAVRINXWSceneWndInfo* pstWndInfo,
                                       uint32_t* pudwLastChange);
/**
 * Reads the window that `udwID` names, in place; the mask and the members that the reply lacks keep their values.
 *
 * @return as the file says; #TAVRIN_E_FAILED also when the reply lacks the area or one of its corners.
 */
TAVRIN_API int32_t TAVRIN_XW_GetWnd(void* lpUserID, uint32_t udwTVWallID, tagTAVRINXWSceneWndInfo* pstWndInfo);
/** Changes the window that `udwID` names: its ID and the members that `udwModifyMask` selects are sent. */
TAVRIN_API int32_t TAVRIN_XW_ModifyWnd(void* lpUserID, uint32_t udwTVWallID, tagTAVRINXWSceneWndInfo* pstWndInfo,
                                       uint32_t* pudwLastChange);
/** Closes a window. */
TAVRIN_API int32_t TAVRIN_XW_DeleteWnd(void* lpUserID, uint32_t udwTVWallID, uint32_t udwWndID,
                                       uint32_t* pudwLastChange);
/**
 * Opens a batch of windows. The results fill at most one row per requested window, in the device's order, and
 * their count is the device's, but never above the request's; `udwLastChange` receives the change counter.
 *
 * @param pstResultInfoList the application's rows, at least one per requested window.
 * @return as the file says; #TAVRIN_E_INVALID_PARAM also for a null row array with rows to hold (nothing is sent),
 *         #TAVRIN_E_NO_RESULT when the reply lists no results (count and counter are already written).
 */
TAVRIN_API int32_t TAVRIN_XW_CreateBatchWnd(void* lpUserID, uint32_t udwTVWallID,
                                            tagTAVRINXWSenceBatchWndList* pstSenceWndList,
                                            tagTAVRINXWSenceBatchResultList* pstResultInfoList);
/**
 * Closes a batch of windows, named by the rows' `udwID`; the device's results for each are not read.
 *
 * @param dwTimeOut seconds for each attempt, 10 to 60; another value gives #TAVRIN_E_INVALID_PARAM.
 * @param pstWinInfoList the rows; its `udwLastChange` receives the change counter.
 */
TAVRIN_API int32_t TAVRIN_XW_DeleteBatchWnd(void* lpUserID, int32_t dwTimeOut, uint32_t udwTVWallID,
                                            tagTAVRINXWSenceBatchResultList* pstWinInfoList);
/**
 * Fetches the windows of a TV wall into a find list.
 *
 * @return the find handle, or NULL: #TAVRIN_E_NO_RESULT when the device counts no windows, #TAVRIN_E_FAILED when
 *         a window lacks its area or a corner, or another code of the file.
 */
TAVRIN_API void* TAVRIN_XW_FindWndList(void* lpUserID, uint32_t udwTVWallID);
/** Moves the next window of the list into the record: as #TAVRIN_XW_FindNextTVWallCfg does. */
TAVRIN_API int32_t TAVRIN_XW_FindNextWnd(void* lpFindHandle, tagTAVRINXWSceneWndInfo* pstWndInfo);
/** Frees the list: as #TAVRIN_XW_FindCloseTVWallCfg does. */
TAVRIN_API int32_t TAVRIN_XW_FindCloseWnd(void* lpFindHandle);

/**
 * Creates a virtual LED on a TV wall; every member but the mask is sent.
 *
 * @param pstVirtualLEDInfo the LED; its `udwID` receives the device's ID of the new LED, kept when the reply has
 *        none.
 * @param pudwLastChange receives the change counter.
 */
TAVRIN_API int32_t TAVRIN_XW_CreateVirtualLED(void* lpUserID, uint32_t udwTVWallID,
                                              tagTAVRINXWVirtualLEDInfo* pstVirtualLEDInfo, uint32_t* pudwLastChange);
/**
 * Reads the virtual LED that `udwID` names, in place.
 *
 * @return as the file says; #TAVRIN_E_FAILED also when the reply lacks the area, a corner, the background or the
 *         font (the members before it are written).
 */
TAVRIN_API int32_t TAVRIN_XW_GetVirtualLED(void* lpUserID, uint32_t udwTVWallID,
                                           tagTAVRINXWVirtualLEDInfo* pstVirtualLEDInfo);
/** Changes the virtual LED that `udwID` names: its ID and the groups that `udwModifyMask` selects are sent. */
TAVRIN_API int32_t TAVRIN_XW_SetVirtualLED(void* lpUserID, uint32_t udwTVWallID,
                                           tagTAVRINXWVirtualLEDInfo* pstVirtualLEDInfo, uint32_t* pudwLastChange);
/** Deletes one virtual LED of a TV wall. */
TAVRIN_API int32_t TAVRIN_XW_DeleteOneVirtualLED(void* lpUserID, uint32_t udwTVWallID, uint32_t udwLEDID,
                                                 uint32_t* pudwLastChange);
/** Deletes every virtual LED of a TV wall. */
TAVRIN_API int32_t TAVRIN_XW_DeleteAllVirtualLED(void* lpUserID, uint32_t udwTVWallID, uint32_t* pudwLastChange);
/**
 * Fetches the virtual LEDs of a TV wall into a find list.
 *
 * @return the find handle, or NULL: #TAVRIN_E_NO_RESULT when the device counts none, #TAVRIN_E_FAILED when an LED
 *         lacks one of its objects, or another code of the file.
 */
TAVRIN_API void* TAVRIN_XW_FindVirtualLEDList(void* lpUserID, uint32_t udwTVWallID);
/** Moves the next LED of the list into the record: as #TAVRIN_XW_FindNextTVWallCfg does. */
TAVRIN_API int32_t TAVRIN_XW_FindNextVirtualLED(void* lpFindHandle, tagTAVRINXWVirtualLEDInfo* pstVirtualLEDInfo);
/** Frees the list: as #TAVRIN_XW_FindCloseTVWallCfg does. */
TAVRIN_API int32_t TAVRIN_XW_FindCloseVirtualLED(void* lpFindHandle);

/**
 * Creates a scene on a TV wall; only its name is sent.
 *
 * @param pstSceneBase the scene; its `udwID` receives the device's ID of the new scene, kept when the reply has
 *        none.
 * @param pudwLastChange receives the change counter.
 */
TAVRIN_API int32_t TAVRIN_XW_CreateSceneInfo(void* lpUserID, uint32_t udwTVWallID,
                                             tagTAVRINXWSceneInfoBase* pstSceneBase, uint32_t* pudwLastChange);
/**
 * Changes the name of the scene that `udwID` names, through the way that `udwModifyType` chooses.
 *
 * @return as the file says; #TAVRIN_E_INVALID_PARAM also for another modification type (nothing is sent).
 */
TAVRIN_API int32_t TAVRIN_XW_ModifySceneInfo(void* lpUserID, uint32_t udwTVWallID,
                                             tagTAVRINXWSceneModifyInfo* pstSceneModifyInfo, uint32_t* pudwLastChange);
/** Deletes a scene of a TV wall. */
TAVRIN_API int32_t TAVRIN_XW_DeleteSceneInfo(void* lpUserID, uint32_t udwTVWallID, uint32_t udwSceneID,
                                             uint32_t* pudwLastChange);
/**
 * Fetches the scenes of a TV wall into a find list.
 *
 * @return the find handle, or NULL: #TAVRIN_E_NO_RESULT when the device counts no scenes, or another code of the
 *         file.
 */
TAVRIN_API void* TAVRIN_XW_FindSceneCfgList(void* lpUserID, uint32_t udwTVWallID);
/** Moves the next scene of the list into the record: as #TAVRIN_XW_FindNextTVWallCfg does. */
TAVRIN_API int32_t TAVRIN_XW_FindNextSceneCfg(void* lpFindHandle, tagTAVRINXWSceneInfoShort* pstSceneInfo);
/** Frees the list: as #TAVRIN_XW_FindCloseTVWallCfg does. */
TAVRIN_API int32_t TAVRIN_XW_FindCloseSceneCfg(void* lpFindHandle);

/** Switches a TV wall to a scene, which becomes its current scene; the device is given 20 s. */
TAVRIN_API int32_t TAVRIN_XW_SetCurrentSceneID(void* lpUserID, uint32_t udwTVWallID, uint32_t udwSceneID,
                                               uint32_t* pudwLastChange);
/** Reads the ID of a TV wall's current scene; kept when the reply does not name it. */
TAVRIN_API int32_t TAVRIN_XW_GetCurrentSceneID(void* lpUserID, uint32_t udwTVWallID, uint32_t* pudwSceneID);
/**
 * Deletes the current scene of a TV wall.
 *
 * @param dwTimeOut seconds for each attempt, 10 to 60; another value gives #TAVRIN_E_INVALID_PARAM.
 */
TAVRIN_API int32_t TAVRIN_XW_DeleteCurrentSceneInfo(void* lpUserID, int32_t dwTimeOut, uint32_t udwTVWallID);

/* Live play in a pane. */

/**
 * Makes a pane decode a live video source. The decoder logs in to the source with the source's user name and
 * password when `bLoginEnable` is 1: scrambled, or, once the decoder's RSA key is known (fetched at login by
 * TAVRIN_Login(), or when the decoder reports RSA support), the user name in plain text and the password encrypted
 * with that key. A decoder that answers that it wants the encrypted password (status 60068) is asked for its key
 * and sent the request once more, then always with the user name and password.
 *
 * With `udwTCPMode` 1 the pane pulls the stream from this computer instead: the address sent is "tcp://" (or
 * "udp://" when `udwTransMode` is not 0), this computer's address toward the decoder, and the port after the last
 * ':' of `szURL` (0 when no digit follows it, and for an empty address), ending in "/".
 *
 * @param lpUserID the device handle of the decoder.
 * @param pstDisplayerID the pane; only read.
 * @param pstVideoSource the source; only read. Its `stDisplayerID` is not looked at.
 * @param pudwTaskNo receives the decoder's task number, which TAVRIN_XW_StopRealPlay() takes; kept when the reply
 *        names none.
 * @return as the file says; #TAVRIN_E_INVALID_PARAM also, with nothing sent, for `udwTCPMode` 1 with a non-empty
 *         address without ':', a text of the source without its terminator, or a scrambled user name or password
 *         of more than 192 characters; #TAVRIN_E_SDK_INTERNAL, with nothing sent, when the decoder's key is known
 *         and the password cannot be encrypted with it (more than 117 bytes); 60068 when the decoder refuses also
 *         the encrypted password, or the code with which the key could not be fetched.
 */
TAVRIN_API int32_t TAVRIN_XW_StartRealPlay(void* lpUserID, tagTAVRINXWDisplayerID* pstDisplayerID,
                                           tagTAVRINXWVideoSource* pstVideoSource, uint32_t* pudwTaskNo);
/**
 * Stops a live play of a pane by the task number that its start gave; the decoder judges the number.
 *
 * @param pstDisplayerID the pane; only read.
 * @param udwTaskNo the task.
 */
TAVRIN_API int32_t TAVRIN_XW_StopRealPlay(void* lpUserID, tagTAVRINXWDisplayerID* pstDisplayerID, uint32_t udwTaskNo);
/**
 * Stops whatever live play a pane runs, without naming its task.
 *
 * @param pstDisplayerID the pane; only read.
 */
TAVRIN_API int32_t TAVRIN_XW_StopRealPlayWithoutTaskNo(void* lpUserID, tagTAVRINXWDisplayerID* pstDisplayerID);

TAVRIN_END_DECLS

#endif /* TAVRIN_XW_H */
