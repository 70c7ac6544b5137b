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
    int32_t dwVideoInNum;  /**< The number of video inputs. */
    int32_t dwVideoOutNum; /**< The number of video outputs. */
} tagTAVRINXWChannelsNum;
TAVRIN_ASSERT_SIZE(tagTAVRINXWChannelsNum, 8);

/** One physical video input of the decoder. */
typedef struct tagTAVRINXWVideoInChlInfo {
    int32_t dwChannelID;       /**< "ChannelID". */
    int32_t dwIndex;           /**< "Index". */
    uint32_t udwVideoPortType; /**< "VideoPortType", as the device numbers it. */
    uint8_t byRes[64];         /**< Reserved. */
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
TAVRIN_ASSERT_SIZE(tagTAVRINXWChannelsList, 32);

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
    uint32_t udwMaxTVWallsNum;                                     /**< "MaxTVWallsNum". */
    uint32_t udwMaxScenesNum;                                      /**< "MaxScenesNum". */
    uint32_t udwMaxRowNum;                                         /**< "MaxRowNum". */
    uint32_t udwMaxColumnNum;                                      /**< "MaxColumnNum". */
    uint8_t byRes1[64];                                            /**< Reserved. */
    uint32_t udwSupportVideoFormatNum;                             /**< The length of the device's list, cut to 32. */
    uint32_t audwSupportVideoFormats[TAVRIN_XW_MAX_VIDEO_FORMATS]; /**< The format codes. */
    uint8_t byRes2[64];                                            /**< Reserved. */
    uint32_t udwMaxWindowsNum;                                     /**< "MaxWindowsNum". */
    uint32_t udwMaxPerScreenWindowAreas;                           /**< "MaxPerScreenWindowAreas". */
    uint32_t udwMaxPerWindowPaneNum;                               /**< "MaxPerWindowPaneNum". */
    uint32_t udwMinWindowWidth;                                    /**< "MinWindowWidth". */
    uint32_t udwMinWindowHeight;                                   /**< "MinWindowHeight". */
    uint8_t byRes3[64];                                            /**< Reserved. */
    uint32_t udwMaxBaseMapNum;                                     /**< "MaxBaseMapNum". */
    uint32_t udwMaxPerSceneBaseMapNum;                             /**< "MaxPerSceneBaseMapNum". */
    uint8_t byRes4[4];                                             /**< Reserved. */
    uint32_t udwMaxBaseMapWidth;                                   /**< "MaxBaseMapWidth". */
    uint32_t udwMaxBaseMapHeight;                                  /**< "MaxBaseMapHeight". */
    uint8_t byRes5[64];                                            /**< Reserved. */
    uint32_t udwMaxPerSceneVirtualLEDNum;                          /**< "MaxPerSceneVirtualLEDNum". */
    uint32_t udwMaxVirtualLEDRow;                                  /**< "MaxVirtualLEDRow". */
    uint32_t udwMaxVirtualLEDChars;                                /**< "MaxVirtualLEDChars". */
    uint8_t byRes6[64];                                            /**< Reserved. */
    uint32_t udwMaxSequenceResourceNum;                            /**< "MaxSequenceResourceNum". */
    uint32_t udwMaxPaneSequenceNum;                                /**< "MaxPaneSequenceNum". */
    uint32_t udwMaxWindowSequenceNum;                              /**< "MaxWindowSequenceNum". */
    uint32_t udwMaxSceneSequenceNum;                               /**< "MaxSceneSequenceNum". */
    uint8_t byRes7[64];                                            /**< Reserved. */
    uint32_t udwPaneCapabilities;                                  /**< "PaneCapabilities". */
    uint32_t udwWindowRoamingCapabilities;                         /**< "WindowRoamingCapabilities". */
    uint32_t udwWindowCapabilities;                                /**< "WindowCapabilities". */
    int32_t bIsSupportBacktoShow;               /**< Flags: a number, or a JSON true (1) or false (0). */
    int32_t bIsSupportOverlay;                  /**< "IsSupportOverlay". */
    int32_t bIsSupportTopWindowSetTransparency; /**< "IsSupportTopWindowSetTransparency". */
    uint32_t udwMaxWindowsNumPerScreen;         /**< 0 when the device does not report it. */
    uint8_t byRes8[4];                          /**< Reserved. */
    uint32_t udwSupportPaneTypeNum;             /**< Entries of the pane-type array; never written. */
    /**
     * The pane types, in the device's order, as far as they fit; #TAVRIN_XW_NO_PANE_TYPES in the first entry when
     * the device reports none. May be null while the capacity is 0.
     */
    uint32_t* pudwSupportPaneTypes;
    uint8_t byRes9[64];      /**< Reserved. */
    int32_t bIsRSASupported; /**< 1: video-source passwords go to this device encrypted with its key. */
} tagTAVRINXWCAPINFO;
TAVRIN_ASSERT_SIZE(tagTAVRINXWCAPINFO, 720);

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
    uint8_t byRes[32];    /**< Reserved. */
} tagTAVRINXWFormatSpec;
TAVRIN_ASSERT_SIZE(tagTAVRINXWFormatSpec, 72);

/** A screen whose LED resolution differs from its wall's. */
typedef struct tagTAVRINXWSpecialLEDResolution {
    uint32_t udwScreenID; /**< "ScreenID". */
    uint32_t udwWidth;    /**< "Width". */
    uint32_t udwHeight;   /**< "Height". */
    uint8_t byRes[32];    /**< Reserved. */
} tagTAVRINXWSpecialLEDResolution;
TAVRIN_ASSERT_SIZE(tagTAVRINXWSpecialLEDResolution, 44);

/** The decoder output that drives a screen. */
typedef struct tagTAVRINXWVideoOutInfo {
    uint32_t udwScreenID;   /**< "ScreenID". */
    uint32_t udwVideoOutID; /**< "VideoOutID". */
    uint8_t byRes[32];      /**< Reserved. */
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
    uint8_t byRes1[64];                    /**< Reserved. */
    uint32_t udwFormatSpecNum;             /**< Entries in use, at most 256. */
    tagTAVRINXWFormatSpec astFormatSpec[256];                     /**< "SpecialFormats". */
    uint32_t udwSpecialLEDResolutionNum;                          /**< Entries in use, at most 256. */
    tagTAVRINXWSpecialLEDResolution astSpecialLEDResolution[256]; /**< "SpecialLEDResolution". */
    uint32_t udwVideoOutInfoNum;                                  /**< Entries in use, at most 64. */
    tagTAVRINXWVideoOutInfo astVideoOutInfo[64];                  /**< "VideoOutInfos". */
    uint8_t byRes[256];                                           /**< Reserved. */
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
    uint32_t udwID;      /**< "ID". */
    char szName[260];    /**< "Name". */
    uint8_t byRes1[32];  /**< Reserved. */
    uint32_t bIsCurrent; /**< "IsCurrent": the wall's current scene. */
    uint8_t byRes[64];   /**< Reserved. */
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
    uint32_t udwID;         /**< The scene to change. */
    char szName[260];       /**< "Name": its new name. */
    uint8_t byRes1[32];     /**< Reserved. */
    uint32_t udwModifyType; /**< #TAVRIN_XW_SCENE_RENAME or #TAVRIN_XW_SCENE_REWRITE. */
} tagTAVRINXWSceneModifyInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINXWSceneModifyInfo, 300);

/**@{*/
/** What #TAVRIN_XW_SetVirtualLED sends besides the LED's ID. */
#define TAVRIN_XW_LED_ENABLE 0x01u
#define TAVRIN_XW_LED_TYPE 0x02u
#define TAVRIN_XW_LED_AREA 0x04u
#define TAVRIN_XW_LED_BACKGROUND 0x08u
#define TAVRIN_XW_LED_FONT 0x10u
#define TAVRIN_XW_LED_CONTENT 0x20u
/**@}*/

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
    uint8_t byRes1[16];                 /**< Reserved. */
    tagTAVRINXWFontInfo stFontInfo;     /**< "FontInfo". */
    uint8_t byRes2[32];                 /**< Reserved. */
    char szContent[1024];               /**< "Content": the text shown; zero-terminated. */
    uint8_t byRes[32];                  /**< Reserved. */
} tagTAVRINXWVirtualLEDInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINXWVirtualLEDInfo, 16 + 16 + 8 + 16 + 36 + 32 + 1024 + 32);

/**@{*/
/** What #TAVRIN_XW_ModifyWnd sends besides the window's ID. */
#define TAVRIN_XW_WND_SPLIT_SCREEN_MOD 0x01u
#define TAVRIN_XW_WND_LAYER 0x02u
#define TAVRIN_XW_WND_TRANSPARENCY 0x04u
#define TAVRIN_XW_WND_AREA 0x08u
#define TAVRIN_XW_WND_NAME 0x10u
/**@}*/

/** One window of a TV wall: a rectangle that shows video in its panes. */
typedef struct tagTAVRINXWSceneWndInfo {
    uint32_t udwID;             /**< "ID": names the window to read or modify; a create writes the new ID. */
    uint32_t udwModifyMask;     /**< The TAVRIN_XW_WND_* members that a modify sends; 0 in a found window. */
    char szName[260];           /**< "Name". */
    uint32_t udwSplitScreenMod; /**< "SplitScreenMod", as the device numbers the splits. */
    uint32_t udwLayer;          /**< "Layer". */
    uint32_t udwTransparency;   /**< "Transparency". */
    tagTAVRINXWArea stArea;     /**< "Area". */
    uint8_t byRes[64];          /**< Reserved. */
} tagTAVRINXWSceneWndInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINXWSceneWndInfo, 360);

/** One window of a batch to open. */
typedef struct tagTAVRINXWSenceBatchWndInfo {
    uint32_t udwReqSeq;                /**< "ReqSeq": the caller's number, which the result carries back. */
    tagTAVRINXWSceneWndInfo stWndInfo; /**< Every member is sent but the mask. */
    uint8_t byRes[32];                 /**< Reserved. */
} tagTAVRINXWSenceBatchWndInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINXWSenceBatchWndInfo, 396);

/** Windows to open at once. */
typedef struct tagTAVRINXWSenceBatchWndList {
    uint32_t udwNum;                               /**< "Num": rows of the array. */
    tagTAVRINXWSenceBatchWndInfo* pstBatchWndInfo; /**< May be null while the count is 0. */
} tagTAVRINXWSenceBatchWndList;
TAVRIN_ASSERT_SIZE(tagTAVRINXWSenceBatchWndList, 16);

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
TAVRIN_ASSERT_SIZE(tagTAVRINXWSenceBatchResultList, 16);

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
    uint8_t byRes1[16];                   /**< Reserved. */
    uint32_t udwVideoInChannelID;         /**< Video input channel of the source: "VideoInID" for live play. */
    char szURL[512];                      /**< "URL": the stream address of the source. */
    uint32_t udwStreamID;                 /**< "StreamID". */
    uint32_t bLoginEnable;                /**< 1: the user name and password go with the request. */
    char szLoginName[256];                /**< "LoginName": user name at the source. */
    char szPassword[256];                 /**< "PIN": password at the source. */
    uint8_t byRes2[68];                   /**< Reserved. */
    uint32_t udwTransMode;                /**< "TransMode": 0 TCP, another value UDP. */
    uint32_t bIsMulticast;                /**< "IsMulticast", passed to the decoder unchanged. */
    uint32_t udwType;                     /**< "Type": the source's type code, passed to the decoder unchanged. */
    uint32_t udwTCPMode; /**< "TCPMode": 1 makes live play pull the stream from this computer's address. */
    uint8_t byRes3[64];  /**< Reserved. */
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
    uint8_t byRes1[68];           /**< Reserved. */
    uint32_t udwTransMode;        /**< "TransMode". */
    uint32_t bIsMulticast;        /**< "IsMulticast". */
    uint32_t udwType;             /**< "Type". */
    uint8_t byRes2[64];           /**< Reserved. */
} tagTAVRINXWSequenceSource;
TAVRIN_ASSERT_SIZE(tagTAVRINXWSequenceSource, 1188);

/** The sequence of one window: the sources that it shows in turn. About 150 KB: keep it off small stacks. */
typedef struct tagTAVRINXWSequenceSourceList {
    uint32_t udwWindowID;                      /**< "WindowID". */
    uint32_t udwSourceNum;                     /**< Rows of `astSources` in use, 0 to 128. */
    tagTAVRINXWSequenceSource astSources[128]; /**< "VideoInSourceList", in the order shown. */
    uint8_t byRes[32];                         /**< Reserved. */
} tagTAVRINXWSequenceSourceList;
TAVRIN_ASSERT_SIZE(tagTAVRINXWSequenceSourceList, 152104);

/** The state of one window's sequence, as the decoder reports it. */
typedef struct tagTAVRINXWSequenceStatus {
    uint32_t udwWindowID; /**< "WindowID". */
    uint32_t udwStatus;   /**< "Status": the decoder's state code. */
    uint8_t byRes[64];    /**< Reserved. */
} tagTAVRINXWSequenceStatus;
TAVRIN_ASSERT_SIZE(tagTAVRINXWSequenceStatus, 72);

/**
 * A recorded span that a pane plays back, and the source it comes from. The user name and password travel as those
 * of #tagTAVRINXWVideoSource do.
 */
typedef struct tagTAVRINXWChannels {
    uint32_t udwVideoInID; /**< "VideoInID": the video input whose recording is played. */
    char szURL[512];       /**< "URL": the address of the recorded stream, sent unchanged. */
    uint32_t bLoginEnable; /**< 1: the user name and password go with the request. */
    char szLoginName[256]; /**< "LoginName": user name at the source. */
    char szPassword[256];  /**< "PIN": password at the source. */
    uint8_t byRes[68];     /**< Reserved. */
    uint32_t udwTransMode; /**< "TransMode", passed to the decoder unchanged. */
    uint32_t bIsMulticast; /**< "IsMulticast", passed to the decoder unchanged. */
    int64_t tBeginTime;    /**< "Begin": start of the span, in the decoder's unit, sent in full. */
    int64_t tEndTime;      /**< "End": end of the span, likewise. */
} tagTAVRINXWChannels;
TAVRIN_ASSERT_SIZE(tagTAVRINXWChannels, 1128);

/** A command to a running playback; both codes are the decoder's and pass unchanged. */
typedef struct tagTAVRINXWPlaybackParam {
    uint32_t udwTaskNo;       /**< "TaskNo": the task that #TAVRIN_XW_StartPlayback returned. */
    uint32_t udwControlType;  /**< "ControlType": the command. */
    uint32_t udwControlParam; /**< "ControlParam": its argument. */
} tagTAVRINXWPlaybackParam;
TAVRIN_ASSERT_SIZE(tagTAVRINXWPlaybackParam, 12);

/** Where a decoded stream comes from. */
typedef struct tagTAVRINXWStreamSrc {
    uint32_t udwVideoInChannelID; /**< "VideoInChannelID". */
    uint32_t udwStreamType;       /**< "StreamType". */
    char szIPAddress[16];         /**< "IPAddress", cut to 15 characters. */
    uint32_t udwPort;             /**< "Port". */
    uint8_t byRes[64];            /**< Reserved. */
} tagTAVRINXWStreamSrc;
TAVRIN_ASSERT_SIZE(tagTAVRINXWStreamSrc, 92);

/** The pane that decodes a stream. */
typedef struct tagTAVRINXWStreamDest {
    uint32_t udwWindowID; /**< "WindowID". */
    uint32_t udwPaneID;   /**< "PaneID". */
    char szIPAddress[16]; /**< "IPAddress", cut to 15 characters. */
    uint32_t udwPort;     /**< "Port". */
    uint8_t byRes[64];    /**< Reserved. */
} tagTAVRINXWStreamDest;
TAVRIN_ASSERT_SIZE(tagTAVRINXWStreamDest, 92);

/** One stream that a TV wall decodes; a member that the device does not send is 0. */
typedef struct tagTAVRINXWSteamInfo {
    uint32_t udwTaskNo;                 /**< "TaskNo": the decoder's task. */
    uint32_t udwType;                   /**< "Type", as the decoder numbers it. */
    tagTAVRINXWStreamSrc stSrc;         /**< "Src". */
    tagTAVRINXWStreamDest stDest;       /**< "Dest". */
    uint32_t udwTransMode;              /**< "TransMode". */
    uint32_t bIsMulticast;              /**< "IsMulticast". */
    tagTAVRINXWResolution stResolution; /**< "Resolution". */
    uint32_t udwFrameRate;              /**< "Frame". */
    uint32_t udwEncodeFormat;           /**< "EncodeFormat". */
    uint32_t bIsInvalidAfterReboot;     /**< "IsInvalidAfterReboot". */
    uint8_t byRes[64];                  /**< Reserved. */
} tagTAVRINXWSteamInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINXWSteamInfo, 284);

/**
 * One scene in full: its name, its wall, and its virtual LEDs, windows, live binds and sequence binds in arrays that
 * the application provides. A read fills the arrays only when each of the four sizes equals the scene's count of its
 * kind; otherwise it writes the four counts into the sizes and fails with #TAVRIN_E_NO_MEMORY, so that the
 * application can provide arrays of exactly those sizes and read again (a larger array fails in the same way). A
 * scene with none of the four reads at once, with four sizes of 0.
 */
typedef struct tagTAVRINXWSceneInfoDetail {
    char szName[260];     /**< "Name". */
    uint32_t udwTVWallID; /**< "TVWallID": names the wall for #TAVRIN_XW_GetSceneInfo; the device's after a read. */
    uint8_t byRes1[592];  /**< Reserved. */
    uint32_t udwVirtualLEDSize;                   /**< Entries of `pstVirtualLEDInfo`; "VirtualLEDNum". */
    tagTAVRINXWVirtualLEDInfo* pstVirtualLEDInfo; /**< "VirtualLEDInfo"; may be null while its size is 0. */
    uint32_t udwWndSize;                          /**< Entries of `pstWndInfo`; "WindowNum". */
    tagTAVRINXWSceneWndInfo* pstWndInfo;          /**< "SceneWindows"; may be null while its size is 0. */
    uint32_t udwLiveBindSize;                     /**< Entries of `pstLiveBindInfo`; "LiveBindlNum". */
    /**
     * "LiveBindInfos": each entry's window and pane ID and its source, with the credentials in plain text; the
     * entry's TV wall ID, `bLoginEnable` and `udwTCPMode` are not touched. May be null while its size is 0.
     */
    tagTAVRINXWVideoSource* pstLiveBindInfo;
    uint32_t udwSequenceBindSize; /**< Entries of `pstSequenceBindInfo`; "SequenceBindlNum". */
    /** "SequenceBindInfos": at most 128 sources each, credentials in plain text. May be null while its size is 0. */
    tagTAVRINXWSequenceSourceList* pstSequenceBindInfo;
    uint32_t udwLinkedSceneID; /**< "LinkedSceneID", as the device reports it. */
} tagTAVRINXWSceneInfoDetail;
TAVRIN_ASSERT_SIZE(tagTAVRINXWSceneInfoDetail, 928);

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
 * their count is the device's, but never above the request's nor the results that the reply holds;
 * `udwLastChange` receives the change counter.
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

/* ---- Window display, screen control, screen power and base maps ---------------------------------------------- */

/** The zoom of one pane of a split window. The values are the device's and pass unchecked. */
typedef struct tagTAVRINSplitScreenInfo {
    int32_t dwOperatedMode;     /**< "OperatedMode": the zoom operation; sent with its sign. */
    int32_t dwSplitScreenIndex; /**< "SplitScreenIndex": the pane of the window; sent with its sign. */
} tagTAVRINSplitScreenInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINSplitScreenInfo, 8);

/** The zoom of a window over the wall's screens. The values are the device's and pass unchecked. */
typedef struct tagTAVRINXWScreenZoomInfo {
    uint32_t udwOperatedType;     /**< "OperatedType": the kind of zoom. */
    uint32_t udwOperatedMode;     /**< "OperatedMode": the zoom operation. */
    uint32_t udwSplitScreenIndex; /**< "SplitScreenIndex": the pane of the window. */
} tagTAVRINXWScreenZoomInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINXWScreenZoomInfo, 12);

/**
 * How the decoder reaches the control of a TV wall's screens: a network target or one of its serial ports, and a
 * protocol. The codes are the device's; all three addresses travel whatever `udwAddressType` says.
 */
typedef struct tagTAVRINXWScreenCtrlParamInfo {
    uint32_t udwControlType; /**< "ControlType". */
    uint32_t udwAddressType; /**< "AddressType": which of the addresses the device uses. */
    char szIPAddress[64];    /**< "IPAddress", terminated; a longer reply text is cut to 63 characters. */
    char szIPv6Address[64];  /**< "IPv6Address", terminated. */
    char szDomainName[64];   /**< "DomainName", terminated. */
    uint32_t udwPort;        /**< "Port". */
    uint32_t udwComID;       /**< "ComID": the decoder's serial port. */
    uint32_t udwProtocol;    /**< "Protocol". */
} tagTAVRINXWScreenCtrlParamInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINXWScreenCtrlParamInfo, 212);

/** Switches a TV wall's screens at once. */
typedef struct tagTAVRINXWManualSwitchPower {
    uint32_t udwOperateType; /**< "OperateTYPE": the device's switching command. */
} tagTAVRINXWManualSwitchPower;
TAVRIN_ASSERT_SIZE(tagTAVRINXWManualSwitchPower, 4);

/** Switches a TV wall's screens once, after a delay. */
typedef struct tagTAVRINXWDelaySwitchPower {
    uint32_t udwOperateType; /**< "OperateTYPE": the device's switching command. */
    uint32_t udwDelayTime;   /**< "DelayTime", in the device's unit. */
} tagTAVRINXWDelaySwitchPower;
TAVRIN_ASSERT_SIZE(tagTAVRINXWDelaySwitchPower, 8);

/** The times at which a TV wall's screens switch on and off by themselves. */
typedef struct tagTAVRINXWTimingSwitchPower {
    int32_t bPowerOnEnabled;  /**< "PowerOnEnabled", 0 or 1 (a JSON true reads as 1). */
    int32_t bPowerOffEnabled; /**< "PowerOffEnabled", as the above. */
    char szPowerOnTime[16];   /**< "PowerOnTime" as the device writes it, terminated; cut to 15 characters. */
    char szPowerOffTime[16];  /**< "PowerOffTime", as the above. */
} tagTAVRINXWTimingSwitchPower;
TAVRIN_ASSERT_SIZE(tagTAVRINXWTimingSwitchPower, 40);

/** A base map as bound to the screens of a TV wall. The library neither reads nor writes it. */
typedef struct tagTAVRINXWScreenBaseMapInfo {
    int32_t dwID;       /**< The base map's ID. */
    uint8_t byRes[256]; /**< Reserved. */
} tagTAVRINXWScreenBaseMapInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINXWScreenBaseMapInfo, 260);

/** A base map that the device stores. The library neither reads nor writes it. */
typedef struct tagTAVRINXWBaseMapInfo {
    int32_t dwID;       /**< The base map's ID. */
    uint8_t byRes[256]; /**< Reserved. */
} tagTAVRINXWBaseMapInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINXWBaseMapInfo, 260);

/**
 * Zooms one pane of a window. The body is {"OperatedMode", "SplitScreenIndex"}; nothing of the reply is read.
 *
 * @param pstScreenInfo the zoom.
 */
TAVRIN_API int32_t TAVRIN_XW_SetSplitScreen(void* lpUserID, uint32_t udwTVWallID, uint32_t udwWndID,
                                            tagTAVRINSplitScreenInfo* pstScreenInfo);
/**
 * Zooms a window over the wall's screens; nothing of the reply is read.
 *
 * @param pstScreenZoomInfo the zoom.
 */
TAVRIN_API int32_t TAVRIN_XW_ZoomScreen(void* lpUserID, uint32_t udwTVWallID, uint32_t udwWndID,
                                        tagTAVRINXWScreenZoomInfo* pstScreenZoomInfo);
/**
 * Sets how the window names of a TV wall's current scene are shown; nothing of the reply is read.
 *
 * @param udwDisplayType the device's display type, sent as "DisplayType".
 */
TAVRIN_API int32_t TAVRIN_XW_ModifyWndNameDisplay(void* lpUserID, uint32_t udwTVWallID, uint32_t udwDisplayType);

/**
 * Reads how a TV wall's screens are controlled, in place: a member that the reply lacks keeps its value.
 *
 * @param pstScreenCtrlParamInfo receives the parameters.
 */
TAVRIN_API int32_t TAVRIN_XW_GetSceenCtrlParam(void* lpUserID, uint32_t udwTVWallID,
                                               tagTAVRINXWScreenCtrlParamInfo* pstScreenCtrlParamInfo);
/**
 * Writes how a TV wall's screens are controlled: all eight members are sent. Each text must be terminated within
 * its 64 bytes.
 *
 * @param pudwLastChange receives the change counter; kept when the reply does not name it.
 */
TAVRIN_API int32_t TAVRIN_XW_SetSceenCtrlParam(void* lpUserID, uint32_t udwTVWallID,
                                               tagTAVRINXWScreenCtrlParamInfo* pstScreenCtrlParamInfo,
                                               uint32_t* pudwLastChange);

/** Switches a TV wall's screens at once; nothing of the reply is read. */
TAVRIN_API int32_t TAVRIN_XW_ManualSwitchPower(void* lpUserID, uint32_t udwTVWallID,
                                               tagTAVRINXWManualSwitchPower* pstManualSwitchPower);
/**
 * Switches a TV wall's screens once, after the delay; #TAVRIN_XW_DelDelaySwitchPower cancels it before then.
 * Nothing of the reply is read.
 */
TAVRIN_API int32_t TAVRIN_XW_DelaySwitchPower(void* lpUserID, uint32_t udwTVWallID,
                                              tagTAVRINXWDelaySwitchPower* pstDelaySwitchPower);
/** Cancels the pending delayed switching of a TV wall's screens. */
TAVRIN_API int32_t TAVRIN_XW_DelDelaySwitchPower(void* lpUserID, uint32_t udwTVWallID);
/** Reads the timed switching of a TV wall's screens, in place: a member that the reply lacks keeps its value. */
TAVRIN_API int32_t TAVRIN_XW_GetTimingSwitchPower(void* lpUserID, uint32_t udwTVWallID,
                                                  tagTAVRINXWTimingSwitchPower* pstTimingSwitchPower);
/**
 * Replaces the timed switching of a TV wall's screens: both flags and both times are always sent.
 *
 * @param pudwLastChange receives the change counter; kept when the reply does not name it.
 */
TAVRIN_API int32_t TAVRIN_XW_SetTimingSwitchPower(void* lpUserID, uint32_t udwTVWallID,
                                                  tagTAVRINXWTimingSwitchPower* pstTimingSwitchPower,
                                                  uint32_t* pudwLastChange);

/*
 * Base maps. The device offers no protocol for them that the library knows, so these functions send nothing to
 * the device: once their arguments and the handle pass, they return #TAVRIN_TRUE without any effect on the wall.
 * They read and write neither the records, nor `pudwLastChange`, nor the picture data, and a base-map find list
 * is always empty.
 */

/** Has no effect; see above. */
TAVRIN_API int32_t TAVRIN_XW_BindBaseMap(void* lpUserID, uint32_t udwTVWallID,
                                         tagTAVRINXWScreenBaseMapInfo* pstBaseMapInfo, uint32_t* pudwLastChange);
/** Has no effect; see above. */
TAVRIN_API int32_t TAVRIN_XW_UnBindBaseMap(void* lpUserID, uint32_t udwTVWallID,
                                           tagTAVRINXWScreenBaseMapInfo* pstBaseMapInfo, uint32_t* pudwLastChange);
/** Has no effect; see above. */
TAVRIN_API int32_t TAVRIN_XW_ModifyBindedBaseMap(void* lpUserID, uint32_t udwTVWallID,
                                                 tagTAVRINXWScreenBaseMapInfo* pstBaseMapInfo,
                                                 uint32_t* pudwLastChange);
/** Has no effect: the record is not filled; see above. */
TAVRIN_API int32_t TAVRIN_XW_GetBindedBaseMap(void* lpUserID, uint32_t udwTVWallID,
                                              tagTAVRINXWScreenBaseMapInfo* pstBaseMapInfo);
/** Has no effect: the record is not filled; see above. */
TAVRIN_API int32_t TAVRIN_XW_GetBaseMap(void* lpUserID, tagTAVRINXWBaseMapInfo* pstBaseMapInfo);
/** Has no effect; see above. */
TAVRIN_API int32_t TAVRIN_XW_DeleteBaseMap(void* lpUserID, int32_t dwBaseMapID);
/**
 * Has no effect; see above.
 *
 * @param lpUserData the picture data; not read.
 */
TAVRIN_API int32_t TAVRIN_XW_UploadBaseMap(void* lpUserID, tagTAVRINXWBaseMapInfo* pstBaseMapInfo, void* lpUserData);
/**
 * Opens a find list of base maps, which is always empty: the first #TAVRIN_XW_FindNextBaseMap reports
 * #TAVRIN_E_NO_RESULT. Free it with #TAVRIN_XW_FindCloseBaseMap (or by the logout).
 *
 * @return the find handle, or NULL with the last error.
 */
TAVRIN_API void* TAVRIN_XW_FindBaseMapList(void* lpUserID);
/** Moves the next base map of the list into the record: as #TAVRIN_XW_FindNextTVWallCfg does. */
TAVRIN_API int32_t TAVRIN_XW_FindNextBaseMap(void* lpFindHandle, tagTAVRINXWBaseMapInfo* pstBaseMapInfo);
/** Frees the list: as #TAVRIN_XW_FindCloseTVWallCfg does. */
TAVRIN_API int32_t TAVRIN_XW_FindCloseBaseMap(void* lpFindHandle);
/*
 * Live binds and sequence binds. A bind is kept by the decoder: a live bind ties one source to a pane, a sequence
 * bind shows a window's sources in turn. Their sources carry the user name and password with which the decoder
 * logs in to the source: they are sent only where `bLoginEnable` is 1, scrambled, or with the password encrypted
 * with the decoder's RSA key once the decoder has one. When the decoder asks for its key (status 60068) the key is
 * fetched and the write is sent once more, encrypted; a live bind then always carries the credentials, a sequence
 * bind those of the rows whose flag is 1. A write fails with #TAVRIN_E_INVALID_PARAM (nothing sent) for a
 * credential over 192 characters to be scrambled, and with #TAVRIN_E_SDK_INTERNAL (nothing sent) for a password
 * that the decoder's key cannot encrypt (over 117 bytes). Credentials read back come in plain text.
 */

/**
 * Reads the live bind of a pane into the record in place: the window, the pane and the source; the TV wall, the
 * TCP mode and `bLoginEnable` keep their values, and so does a member that the reply lacks, but for the user name
 * and password, which are emptied.
 *
 * @param lpUserID the device handle.
 * @param pstDisplayerID the pane.
 * @param pstVideoSource receives the bound source.
 * @return as the file says; #TAVRIN_E_FAILED also when the reply names no source.
 */
TAVRIN_API int32_t TAVRIN_XW_GetLiveBind(void* lpUserID, tagTAVRINXWDisplayerID* pstDisplayerID,
                                         tagTAVRINXWVideoSource* pstVideoSource);
/**
 * Binds a source to a pane, in place of the one bound before. The source's URL goes unchanged; its pane address and
 * TCP mode are not sent.
 *
 * @param pstDisplayerID the pane.
 * @param pstVideoSource the source.
 * @param pudwLastChange receives the change counter.
 */
TAVRIN_API int32_t TAVRIN_XW_CreateLiveBind(void* lpUserID, tagTAVRINXWDisplayerID* pstDisplayerID,
                                            tagTAVRINXWVideoSource* pstVideoSource, uint32_t* pudwLastChange);
/** Removes the live bind of a pane; `pudwLastChange` receives the change counter. */
TAVRIN_API int32_t TAVRIN_XW_DeleteLiveBind(void* lpUserID, tagTAVRINXWDisplayerID* pstDisplayerID,
                                            uint32_t* pudwLastChange);
/**
 * Fetches the live binds of a TV wall into a find list, one source per bind in the device's order, with the window
 * and pane in `stDisplayerID` and TV wall 0. A wall without binds gives a handle whose first
 * #TAVRIN_XW_FindNextLiveBind reports #TAVRIN_E_NO_RESULT.
 *
 * @return the find handle, or NULL: #TAVRIN_E_FAILED also when the reply lacks the list or a bind its source.
 */
TAVRIN_API void* TAVRIN_XW_FindLiveBindList(void* lpUserID, uint32_t udwTVWallID);
/** Moves the next live bind of the list into the record: as #TAVRIN_XW_FindNextTVWallCfg does. */
TAVRIN_API int32_t TAVRIN_XW_FindNextLiveBind(void* lpFindHandle, tagTAVRINXWVideoSource* pstVideoInChannelInfo);
/** Frees the list: as #TAVRIN_XW_FindCloseTVWallCfg does. */
TAVRIN_API int32_t TAVRIN_XW_FindCloseLiveBind(void* lpFindHandle);

/**
 * Reads the sequence of the window that `udwWindowID` names into the record in place: at most 128 sources, from the
 * first row on, and their number into `udwSourceNum`. Rows beyond them, the rows' `bLoginEnable` and the members
 * that the reply lacks keep their values, but for the user names and passwords, which are emptied.
 *
 * @param lpUserID the device handle.
 * @param udwTVWallID the TV wall.
 * @param pstSequenceSourceList the window in, its sequence out; about 150 KB.
 * @return as the file says; #TAVRIN_E_FAILED also when the reply lacks the source list.
 */
TAVRIN_API int32_t TAVRIN_XW_GetSequenceBind(void* lpUserID, uint32_t udwTVWallID,
                                             tagTAVRINXWSequenceSourceList* pstSequenceSourceList);
/**
 * Binds a sequence of sources to the window that `udwWindowID` names, in place of the one bound before: the first
 * `udwSourceNum` rows, in order.
 *
 * @param pudwLastChange receives the change counter.
 * @return as the file says; #TAVRIN_E_INVALID_PARAM also for `udwSourceNum` above 128 (nothing is sent).
 */
TAVRIN_API int32_t TAVRIN_XW_CreateSequenceBind(void* lpUserID, uint32_t udwTVWallID,
                                                tagTAVRINXWSequenceSourceList* pstSequenceSourceList,
                                                uint32_t* pudwLastChange);
/** Removes the sequence bind of a window; `pudwLastChange` receives the change counter. */
TAVRIN_API int32_t TAVRIN_XW_DeleteSequenceBind(void* lpUserID, uint32_t udwTVWallID, uint32_t udwWindowID,
                                                uint32_t* pudwLastChange);
/**
 * Fetches the sequence binds of a TV wall into a find list, one window's sequence per record (about 150 KB each),
 * in the device's order. A record's rows beyond its sources, its `bLoginEnable` flags and reserved bytes are 0, so
 * that a record written back unchanged sends no credentials.
 *
 * @return the find handle, or NULL: #TAVRIN_E_NO_RESULT when the device counts no binds, #TAVRIN_E_FAILED when the
 *         reply lacks the list or a bind its sources, or another code of the file.
 */
TAVRIN_API void* TAVRIN_XW_FindSequenceBindList(void* lpUserID, uint32_t udwTVWallID);
/** Moves the next sequence of the list into the record, every source included: as #TAVRIN_XW_FindNextTVWallCfg does. */
TAVRIN_API int32_t TAVRIN_XW_FindNextSequenceBind(void* lpFindHandle,
                                                  tagTAVRINXWSequenceSourceList* pstSequenceSourceList);
/** Frees the list: as #TAVRIN_XW_FindCloseTVWallCfg does. */
TAVRIN_API int32_t TAVRIN_XW_FindCloseSequenceBind(void* lpFindHandle);

/**
 * Sends an operation to the sequence of a window. The window, the operation code and the interval of
 * #TAVRIN_XW_ModifySequenceInterval are the decoder's and go unchecked; a refusal comes back as its status code.
 *
 * @param udwTVWallID the TV wall.
 * @param udwWindowID the window whose sequence is meant.
 * @param udwOperation the decoder's operation code.
 */
TAVRIN_API int32_t TAVRIN_XW_ControlSequence(void* lpUserID, uint32_t udwTVWallID, uint32_t udwWindowID,
                                             uint32_t udwOperation);
/** Sets the interval of a window's sequence, in the decoder's unit. */
TAVRIN_API int32_t TAVRIN_XW_ModifySequenceInterval(void* lpUserID, uint32_t udwTVWallID, uint32_t udwWindowID,
                                                    uint32_t udwSequenceInterval);
/**
 * Fetches the state of every window's sequence on a TV wall into a find list, in the device's order.
 *
 * @return the find handle, or NULL: #TAVRIN_E_NO_RESULT when the device counts no sequences, #TAVRIN_E_FAILED when
 *         the reply lacks their list, or another code of the file.
 */
TAVRIN_API void* TAVRIN_XW_FindSequenceStatusList(void* lpUserID, uint32_t udwTVWallID);
/** Moves the next state of the list into the record: as #TAVRIN_XW_FindNextTVWallCfg does. */
TAVRIN_API int32_t TAVRIN_XW_FindNextSequenceStatus(void* lpFindHandle, tagTAVRINXWSequenceStatus* pstSequenceStatus);
/** Frees the list: as #TAVRIN_XW_FindCloseTVWallCfg does. */
TAVRIN_API int32_t TAVRIN_XW_FindCloseSequenceStatus(void* lpFindHandle);
/**
 * Makes a pane play back a recorded span. The body carries the source's user name and password when
 * `bLoginEnable` is 1, encoded as for #TAVRIN_XW_StartRealPlay; when the decoder answers that it wants them
 * encrypted with its key (60068), its key is fetched and the request sent once more with them, whatever
 * `bLoginEnable` says.
 *
 * @param pstDisplayerID the pane.
 * @param pstChannels the source and the span.
 * @param pudwTaskNo receives the decoder's task number; kept when the reply has none, and on failure.
 * @return as the file says; also #TAVRIN_E_INVALID_PARAM for a user name or password over 192 characters that is
 *         to be scrambled and #TAVRIN_E_SDK_INTERNAL for a password that cannot be encrypted with the decoder's key
 *         (nothing is sent either way), the code of a failed key fetch, or 60068 when the decoder refuses the
 *         resend too.
 */
TAVRIN_API int32_t TAVRIN_XW_StartPlayback(void* lpUserID, tagTAVRINXWDisplayerID* pstDisplayerID,
                                           tagTAVRINXWChannels* pstChannels, uint32_t* pudwTaskNo);
/** Ends the playback task `udwTaskNo` of a pane; the decoder decides about the number. */
TAVRIN_API int32_t TAVRIN_XW_StopPlayback(void* lpUserID, tagTAVRINXWDisplayerID* pstDisplayerID, uint32_t udwTaskNo);
/**
 * Sends a command to the playback task that the record names.
 *
 * @return as the file says: a command that the decoder refuses gives its status code, a reply without an envelope
 *         #TAVRIN_E_FAILED.
 */
TAVRIN_API int32_t TAVRIN_XW_ControlPlayback(void* lpUserID, tagTAVRINXWDisplayerID* pstDisplayerID,
                                             tagTAVRINXWPlaybackParam* pstPlaybackParam);

/**
 * Fetches the streams that a TV wall decodes into a find list, in the device's order.
 *
 * @return the find handle, or NULL: #TAVRIN_E_NO_RESULT when the device counts no streams (its "Num" is 0 or
 *         missing), #TAVRIN_E_FAILED when the list, or a stream's source, pane or resolution, is missing, or another
 *         code of the file.
 */
TAVRIN_API void* TAVRIN_XW_FindStreamList(void* lpUserID, uint32_t udwTVWallID);
/** Moves the next stream of the list into the record: as #TAVRIN_XW_FindNextTVWallCfg does. */
TAVRIN_API int32_t TAVRIN_XW_FindNextStream(void* lpFindHandle, tagTAVRINXWSteamInfo* pstXWStreamInfo);
/** Frees the list: as #TAVRIN_XW_FindCloseTVWallCfg does. */
TAVRIN_API int32_t TAVRIN_XW_FindCloseStream(void* lpFindHandle);
/**
 * Reads one scene in full; the TV wall is the record's `udwTVWallID`. Entries are filled in place and in the
 * device's order, and members that the reply lacks keep their contents.
 *
 * @param udwSceneID the scene.
 * @param pstSceneDetailInfo the sizes and arrays (see #tagTAVRINXWSceneInfoDetail); receives the scene.
 * @return as the file says; #TAVRIN_E_INVALID_PARAM also for a null array with a size above 0 (nothing is sent),
 *         #TAVRIN_E_NO_MEMORY when a size differs from the scene's count (the four counts are written into the
 *         sizes and no array is touched), #TAVRIN_E_FAILED when the device counts entries of a kind but does not
 *         list them (the sizes keep their values), or when an entry lacks one of its objects (the entries before it
 *         are filled).
 */
TAVRIN_API int32_t TAVRIN_XW_GetSceneInfo(void* lpUserID, uint32_t udwSceneID,
                                          tagTAVRINXWSceneInfoDetail* pstSceneDetailInfo);
/**
 * Reads the current scene of a TV wall in full, as #TAVRIN_XW_GetSceneInfo reads a scene; the record's
 * `udwTVWallID` does not choose the wall, and receives the device's.
 *
 * @param udwTVWallID the TV wall.
 */
TAVRIN_API int32_t TAVRIN_XW_GetCurrentSceneInfo(void* lpUserID, uint32_t udwTVWallID,
                                                 tagTAVRINXWSceneInfoDetail* pstSceneDetailInfo);
/** The decoding state of one pane: the stream that it decodes, where it comes from and how well it arrives. */
typedef struct tagTAVRINXWDecodeInfo {
    uint32_t udwTVWallID;               /**< "TVWallID": with the window and split index, names the pane to read. */
    uint32_t udwWindowID;               /**< "WindowID". */
    uint32_t udwWindowIndex;            /**< "WindowIndex": not sent when a pane is read. */
    uint32_t udwSplitIndex;             /**< "SplitIndex": the pane within the window's split. */
    uint32_t udwChannelCode;            /**< "ChannelCode": the decoding channel. */
    uint32_t udwStreamStatus;           /**< "StreamStatus", as the device numbers it. */
    char szCameraCode[64];              /**< "CameraCode". */
    char szCameraIP[64];                /**< "CameraIP". */
    char szSourceAddress[64];           /**< "SourceAddress": where the stream comes from. */
    uint32_t udwSourcePort;             /**< "SourcePort". */
    char szDestAddress[64];             /**< "DestAddress": where the stream is sent. */
    uint32_t udwDestPort;               /**< "DestPort". */
    char szTransport[16];               /**< "Transport". */
    tagTAVRINXWResolution stResolution; /**< "Resolution": the picture's size. */
    uint32_t udwFrameRate;              /**< "FrameRate". */
    char szVideoEncodeType[8];          /**< "VideoEncodeType". */
    char szAudioEncodeType[8];          /**< "AudioEncodeType". */
    char szFormatType[16];              /**< "FormatType". */
    float fPacketDropRate;              /**< "PacketDropRate": the share of packets lost. */
    uint32_t udwPacketDropCnt;          /**< "PacketDropCnt". */
    uint32_t udwTotalPacketNum;         /**< "TotalPacketNum". */
    uint8_t byRes[128];                 /**< Reserved. */
} tagTAVRINXWDecodeInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINXWDecodeInfo, 488);

/**
 * Reads the decoding state of the pane that `udwTVWallID`, `udwWindowID` and `udwSplitIndex` name, in place: the
 * reply's IDs replace those given, and members that the reply lacks keep their values.
 *
 * @param lpUserID the device handle.
 * @param pstDecodeInfo names the pane and receives its state.
 * @return as the file says; #TAVRIN_E_JSON_ERROR when the reply lacks the resolution (the members before it
 *         are written).
 */
TAVRIN_API int32_t TAVRIN_XW_GetDecodeInfo(void* lpUserID, tagTAVRINXWDecodeInfo* pstDecodeInfo);
/**
 * Fetches the decoding states of all panes into a find list, read with #TAVRIN_XW_FindNextDecodeInfo and freed with
 * #TAVRIN_XW_FindCloseDecodeInfo (or by the logout). The device's count limits the states read.
 *
 * @param lpUserID the device handle.
 * @param pudwNum receives the number of states in the list once the device has answered, also when the call then
 *        fails (0 for a reply without states).
 * @return the find handle, or NULL with the last error: #TAVRIN_E_NO_RESULT when the device counts no states,
 *         #TAVRIN_E_JSON_ERROR when the reply lacks the list or a state lacks its resolution, or another code
 *         of the file.
 */
TAVRIN_API void* TAVRIN_XW_FindDecodeInfoList(void* lpUserID, uint32_t* pudwNum);
/** Moves the next decoding state of the list into the record: as #TAVRIN_XW_FindNextTVWallCfg does. */
TAVRIN_API int32_t TAVRIN_XW_FindNextDecodeInfo(void* lpFindHandle, tagTAVRINXWDecodeInfo* pstDecodeInfo);
/**
 * Frees the list. #TAVRIN_TRUE also for NULL and for a handle that no device holds; #TAVRIN_FALSE with
 * #TAVRIN_E_NULL_POINT, unlike the other lists, for a list of another kind, which stays open.
 */
TAVRIN_API int32_t TAVRIN_XW_FindCloseDecodeInfo(void* lpFindHandle);

/** The most serial ports that a listing names. */
#define TAVRIN_XW_MAX_COMS 5

/** One serial port of the decoder. */
typedef struct tagTAVRINXDeviceComInfo {
    int32_t dwComID;    /**< The port's ID: its position, from 0, in the device's list when it was first listed. */
    uint8_t byRes[128]; /**< Reserved. */
} tagTAVRINXDeviceComInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINXDeviceComInfo, 132);

/** The decoder's serial ports. */
typedef struct tagTAVRINXDeviceComList {
    uint32_t udwNum;                                        /**< Entries filled, at most #TAVRIN_XW_MAX_COMS. */
    tagTAVRINXDeviceComInfo astComInfo[TAVRIN_XW_MAX_COMS]; /**< The ports, from the first. */
} tagTAVRINXDeviceComList;
TAVRIN_ASSERT_SIZE(tagTAVRINXDeviceComList, 664);

/**@{*/
/** The kinds of serial port, as ONVIF numbers them. */
#define TAVRIN_XW_COM_RS232 0u
#define TAVRIN_XW_COM_RS422_HALF_DUPLEX 1u
#define TAVRIN_XW_COM_RS422_FULL_DUPLEX 2u
#define TAVRIN_XW_COM_RS485_HALF_DUPLEX 3u
#define TAVRIN_XW_COM_RS485_FULL_DUPLEX 4u
#define TAVRIN_XW_COM_GENERIC 5u
/**@}*/

/** One serial port's settings. */
typedef struct tagTAVRINXWComCfgInfo {
    uint32_t udwComID;   /**< In: the port's ID from #TAVRIN_XW_GetDeviceComList. */
    uint32_t udwComType; /**< Out: a TAVRIN_XW_COM_* kind. */
} tagTAVRINXWComCfgInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINXWComCfgInfo, 8);

/**
 * Lists the decoder's serial ports over ONVIF. The ports get IDs from 0 in the device's order; an ID keeps naming
 * the port that it named first for as long as the login lasts, and later listings only add the IDs still missing.
 *
 * @param lpUserID the device handle.
 * @param pstComList receives at most #TAVRIN_XW_MAX_COMS IDs, in ascending order, and their number; entries beyond
 *        the count may hold IDs of ports listed before.
 * @return as the file says, or the ONVIF request's code.
 */
TAVRIN_API int32_t TAVRIN_XW_GetDeviceComList(void* lpUserID, tagTAVRINXDeviceComList* pstComList);
/**
 * Reads the kind of the serial port that `udwComID` names, over ONVIF.
 *
 * @param lpUserID the device handle.
 * @param pstComCfgInfo names the port and receives its kind.
 * @return as the file says, or the ONVIF request's code; #TAVRIN_E_FAILED, with nothing sent, for an ID that no
 *         listing gave, and when the device does not describe the port (the kind is then kept).
 */
TAVRIN_API int32_t TAVRIN_XW_GetComCfgInfo(void* lpUserID, tagTAVRINXWComCfgInfo* pstComCfgInfo);

/**
 * Reads the address from which the device sees this computer: the address outside a NAT between them.
 *
 * @param lpUserID the device handle.
 * @param dwSize the buffer's size in bytes, at least 1.
 * @param pszNatIP receives the address, cut to `dwSize` - 1 characters and always terminated; the rest of the
 *        buffer is zeroed.
 * @return as the file says; #TAVRIN_E_INVALID_PARAM, with nothing sent, for a null buffer or a size below 1;
 *         #TAVRIN_E_FAILED when the device names no address (the buffer is kept).
 */
TAVRIN_API int32_t TAVRIN_GetNatIP(void* lpUserID, int32_t dwSize, char* pszNatIP);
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
