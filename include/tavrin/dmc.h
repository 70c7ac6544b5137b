/** @file
 * Video-wall controllers: the controller's capability, its scenes, the video walls, virtual LEDs and windows of a
 * scene, the video sources of a window's panes, base maps, the scene plan, the video inputs and outputs, and the
 * playback of a recording into a wall pane.
 *
 * The controller names its scenes, walls, screens, outputs, windows, panes, LEDs, placements and pictures by
 * tokens; these functions name them by 32-bit IDs. An ID goes out as its decimal text, and a token comes back as the
 * number of its leading decimal digits with an optional sign, 0 when it has none, so a controller whose tokens are
 * not numbers reports IDs that do not lead back to them.
 *
 * Texts are UTF-8. A text field is filled with at most one character less than the field and padded with zero
 * bytes; its last byte is never written, so zero a record before passing it. Lists are a count and an array filled
 * from the first entry; a count that goes out is read with its sign, and a count outside 0 to the array's length
 * gives #TAVRIN_E_INVALID_PARAM with nothing sent.
 *
 * Each function returns #TAVRIN_TRUE, or #TAVRIN_FALSE with the reason in TAVRIN_GetLastError(): beside the common
 * failures (errors.h), #TAVRIN_E_NOT_SUPPORTED when the controller has no plus service, #TAVRIN_E_FAILED when a
 * reply lacks what the call
 * needs, #TAVRIN_E_NO_RESULT for a list that the controller reports empty, #TAVRIN_E_SOAP_TRANSPORT for a reply that
 * cannot be read, and the codes of a refused request.
 */
#ifndef TAVRIN_DMC_H
#define TAVRIN_DMC_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/* ---- Enumerations ----------------------------------------------------------------------------------------------
 * A value outside its list goes out as its decimal number; a controller's text outside it makes the reply unread. */

/** Screen ratios of a wall. */
enum { TAVRIN_DMC_RATIO_4TO3 = 0, TAVRIN_DMC_RATIO_16TO9 = 1, TAVRIN_DMC_RATIO_FULL = 2 };
/** Base-map picture formats. */
enum { TAVRIN_DMC_PIC_JPG = 0, TAVRIN_DMC_PIC_BMP = 1, TAVRIN_DMC_PIC_PNG = 2 };
/** How an LED's text moves. */
enum { TAVRIN_DMC_LED_MOVE_NORMAL = 0, TAVRIN_DMC_LED_MOVE_SMOOTH = 1, TAVRIN_DMC_LED_MOVE_STATIC = 2 };
/** Where an LED's text moves. */
enum { TAVRIN_DMC_MOVE_LEFT = 0, TAVRIN_DMC_MOVE_RIGHT = 1, TAVRIN_DMC_MOVE_ANY = 2 };
/** Font styles of an LED's text. */
enum {
    TAVRIN_DMC_FONT_SONG = 0,
    TAVRIN_DMC_FONT_BOLD = 1,
    TAVRIN_DMC_FONT_YOUYUAN = 2,
    TAVRIN_DMC_FONT_MICRO_ACCOR_BLACK = 3,
};

/** Kinds of pane source. */
enum { TAVRIN_DMC_SOURCE_LOCAL = 0, TAVRIN_DMC_SOURCE_NETWORK = 1 };
/** Streams of a pane source. */
enum { TAVRIN_DMC_STREAM_MAIN = 0, TAVRIN_DMC_STREAM_AUXILIARY = 1, TAVRIN_DMC_STREAM_THIRD = 2 };
/** What a pane decodes. */
enum { TAVRIN_DMC_WORK_LIVE = 0, TAVRIN_DMC_WORK_REPLAY = 1 };
/** Kinds of address. */
enum { TAVRIN_DMC_ADDR_IPV4 = 0, TAVRIN_DMC_ADDR_IPV6 = 1 };
/** How an input or output is connected. */
enum { TAVRIN_DMC_LINK_VGA = 0, TAVRIN_DMC_LINK_DVI = 1, TAVRIN_DMC_LINK_HDMI = 2 };
/** Commands of TAVRIN_CtrlSceneWndSrv(). */
enum {
    TAVRIN_DMC_SEQUENCE_START = 0,
    TAVRIN_DMC_SEQUENCE_STOP = 1,
    TAVRIN_DMC_SEQUENCE_PAGE_UP = 2,
    TAVRIN_DMC_SEQUENCE_PAGE_DOWN = 3,
};

/* ---- Capability ------------------------------------------------------------------------------------------------ */

/** The most entries of each list of the capability; a longer list of the controller is cut. */
#define TAVRIN_DMC_MAX_CAP_LIST_NUM 8

/** A range of integers. */
typedef struct tagTAVRINDMCRange {
    int32_t dwMin; /**< The least value. */
    int32_t dwMax; /**< The greatest value. */
} tagTAVRINDMCRange;
TAVRIN_ASSERT_SIZE(tagTAVRINDMCRange, 8);

/** What the controller's walls can be. */
typedef struct tagTAVRINDMCVideoWallCap {
    int32_t dwMaxVideoWallNum;                           /**< The most walls. */
    int32_t dwMaxScreenNumVertical;                      /**< The most screens in a column. */
    int32_t dwMaxScreenNumHorizontal;                    /**< The most screens in a row. */
    int32_t dwScreenRatioNum;                            /**< Entries of adwScreenRatio filled. */
    int32_t adwScreenRatio[TAVRIN_DMC_MAX_CAP_LIST_NUM]; /**< Screen ratios (TAVRIN_DMC_RATIO_*) in reply order. */
} tagTAVRINDMCVideoWallCap;
TAVRIN_ASSERT_SIZE(tagTAVRINDMCVideoWallCap, 48);

/** What the controller's windows can be. */
typedef struct tagTAVRINDMCWindowCap {
    int32_t bSupportTransparency; /**< 1 when windows can be transparent. */
    int32_t dwMaxWindowNum;       /**< The most windows. */
    int32_t dwMaxLayerArea;       /**< The most layer areas. */
    int32_t dwMaxWindowPaneNum;   /**< The most panes of a window. */
    int32_t dwMaxVideoSource;     /**< The most video sources. */
    int32_t dwMaxPollWindow;      /**< The most polling windows, whose sources take turns. */
    int32_t dwMinWindowWidth;     /**< The least width of a window. */
    int32_t dwMinWindowHeight;    /**< The least height of a window. */
} tagTAVRINDMCWindowCap;
TAVRIN_ASSERT_SIZE(tagTAVRINDMCWindowCap, 32);

/** What the controller's base maps can be. */
typedef struct tagTAVRINDMCBaseMapCap {
    int32_t dwMaxBaseMapNum;                           /**< The most stored pictures. */
    int32_t dwMaxPicSourceNum;                         /**< The most pictures placed. */
    int32_t dwMaxPicPixel;                             /**< The most pixels of a picture. */
    int32_t dwPicFormatNum;                            /**< Entries of adwPicFormat filled. */
    int32_t adwPicFormat[TAVRIN_DMC_MAX_CAP_LIST_NUM]; /**< Picture formats (TAVRIN_DMC_PIC_*) in reply order. */
} tagTAVRINDMCBaseMapCap;
TAVRIN_ASSERT_SIZE(tagTAVRINDMCBaseMapCap, 48);

/** What the controller's virtual LEDs can be. The counts run mode, direction, style; the arrays direction first. */
typedef struct tagTAVRINDMCLedCap {
    int32_t bSupportTransparency;                          /**< 1 when LEDs can be transparent. */
    int32_t dwMaxVirtualLEDNum;                            /**< The most LEDs. */
    int32_t dwMaxCharNum;                                  /**< The most characters of an LED's text. */
    int32_t dwSupportColorBg;                              /**< As the controller sends it. */
    int32_t dwSupportColorFg;                              /**< As the controller sends it. */
    int32_t dwMoveModeNum;                                 /**< Entries of adwMoveMode filled. */
    int32_t dwMoveDirectionNum;                            /**< Entries of adwMoveDirection filled. */
    int32_t dwFontStyleNum;                                /**< Entries of adwFontStyle filled. */
    int32_t adwMoveDirection[TAVRIN_DMC_MAX_CAP_LIST_NUM]; /**< TAVRIN_DMC_MOVE_* */
    int32_t adwMoveMode[TAVRIN_DMC_MAX_CAP_LIST_NUM];      /**< TAVRIN_DMC_LED_MOVE_* */
    int32_t adwFontStyle[TAVRIN_DMC_MAX_CAP_LIST_NUM];     /**< TAVRIN_DMC_FONT_* */
    tagTAVRINDMCRange stMoveSpeedRange;                    /**< The speeds that a text may move at. */
    tagTAVRINDMCRange stFontSizeRange;                     /**< The font sizes allowed. */
} tagTAVRINDMCLedCap;
TAVRIN_ASSERT_SIZE(tagTAVRINDMCLedCap, 144);

/**
 * What a controller can do. A group that the controller leaves out reads as zeros; arrays past their counts are
 * left as they were.
 */
typedef struct tagTAVRINDMCCapabilities {
    int32_t bSupportBackDisplay;             /**< 1 when back display is supported. */
    int32_t dwMaxSceneNum;                   /**< The most scenes. */
    int32_t dwVideoInNum;                    /**< The number of video inputs. */
    int32_t dwVideoOutNum;                   /**< The number of video outputs. */
    tagTAVRINDMCVideoWallCap stVideoWallCap; /**< What the walls can be. */
    tagTAVRINDMCWindowCap stWindowCap;       /**< What the windows can be. */
    tagTAVRINDMCBaseMapCap stBaseMapCap;     /**< What the base maps can be. */
    tagTAVRINDMCLedCap stLedCap;             /**< What the virtual LEDs can be. */
} tagTAVRINDMCCapabilities;
TAVRIN_ASSERT_SIZE(tagTAVRINDMCCapabilities, 288);

/* ---- Scenes ---------------------------------------------------------------------------------------------------- */

/** The most scenes that a scene list holds; a controller's longer list is cut. */
#define TAVRIN_DMC_MAX_SCENE_NUM 64

/** One scene. */
typedef struct tagTAVRINSceneInfo {
    int32_t dwSceneID;     /**< The scene's ID. */
    char szSceneName[64];  /**< At most 63 characters and a zero. */
    char szSceneDesc[260]; /**< At most 259 characters and a zero. */
} tagTAVRINSceneInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINSceneInfo, 328);

/** The controller's scenes. */
typedef struct tagTAVRINSceneInfoList {
    int32_t dwSize;                                            /**< Entries filled, from the first. */
    tagTAVRINSceneInfo astSceneInfo[TAVRIN_DMC_MAX_SCENE_NUM]; /**< The scenes, from the first. */
} tagTAVRINSceneInfoList;
TAVRIN_ASSERT_SIZE(tagTAVRINSceneInfoList, 4 + 328 * TAVRIN_DMC_MAX_SCENE_NUM);

/**
 * Lists the controller's scenes in its order. On failure the list is left as it was.
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_NO_RESULT for a controller without scenes.
 */
TAVRIN_API int32_t TAVRIN_GetSceneInfoList(void* lpUserID, tagTAVRINSceneInfoList* pstSceneInfoList);

/**
 * Writes the name and description of the scene that `pstSceneInfo->dwSceneID` names; `dwSceneID` only names the
 * scene in the failure's log line.
 */
TAVRIN_API int32_t TAVRIN_SetSceneInfo(void* lpUserID, int32_t dwSceneID, const tagTAVRINSceneInfo* pstSceneInfo);

/**
 * The scene that the controller shows, into `*pdwSceneID`; left as it was on failure.
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_NO_RESULT when the controller names none.
 */
TAVRIN_API int32_t TAVRIN_GetCurrentScene(void* lpUserID, int32_t* pdwSceneID);

/** Stops the scene for `dwStatus` 0, else starts it. */
TAVRIN_API int32_t TAVRIN_OperateSceneStatus(void* lpUserID, int32_t dwSceneID, int32_t dwStatus);

/**
 * Copies the content of one scene onto another.
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_INVALID_PARAM, nothing sent, when the two IDs are equal.
 */
TAVRIN_API int32_t TAVRIN_CopySceneInfo(void* lpUserID, int32_t dwSrcSceneID, int32_t dwDestSceneID);

/** Clears the content of a scene. */
TAVRIN_API int32_t TAVRIN_ClearScene(void* lpUserID, int32_t dwSceneID);

/* ---- Video walls ----------------------------------------------------------------------------------------------- */

/** The most screen bindings of a wall. */
#define TAVRIN_DMC_MAX_OUTPUT_BIND_NUM 108
/** The most walls that a wall list holds; a controller's longer list is cut. */
#define TAVRIN_DMC_MAX_VIDEO_WALL_NUM 32

/** One screen of a wall and the video output that feeds it. */
typedef struct tagTAVRINDMCOutputBind {
    int32_t dwScreenID;   /**< The screen's ID. */
    int32_t dwVideoOutID; /**< The video output that feeds it. */
} tagTAVRINDMCOutputBind;
TAVRIN_ASSERT_SIZE(tagTAVRINDMCOutputBind, 8);

/** One video wall of a scene: a grid of screens. */
typedef struct tagTAVRINTVWallCfg {
    int32_t dwOutputBindNum;  /**< Entries of astOutputBind in use: 0 to #TAVRIN_DMC_MAX_OUTPUT_BIND_NUM. */
    int32_t dwVideoWallID;    /**< Written by TAVRIN_CreateTVWallCfg(); names the wall to TAVRIN_ModifyTVWallCfg(). */
    char szVideoWallName[64]; /**< At most 63 characters and a zero. */
    int32_t dwRowNum;         /**< Screens in a column. */
    int32_t dwColumnNum;      /**< Screens in a row. */
    int32_t dwScreenRatio;    /**< TAVRIN_DMC_RATIO_* */
    tagTAVRINDMCOutputBind astOutputBind[TAVRIN_DMC_MAX_OUTPUT_BIND_NUM]; /**< The screens' bindings, from the first. */
} tagTAVRINTVWallCfg;
TAVRIN_ASSERT_SIZE(tagTAVRINTVWallCfg, 948);

/** The walls of a scene. */
typedef struct tagTAVRINTVWallCfgList {
    int32_t dwSize;                                                 /**< Entries filled, from the first. */
    tagTAVRINTVWallCfg astTVWallCfg[TAVRIN_DMC_MAX_VIDEO_WALL_NUM]; /**< The walls, from the first. */
} tagTAVRINTVWallCfgList;
TAVRIN_ASSERT_SIZE(tagTAVRINTVWallCfgList, 4 + 948 * TAVRIN_DMC_MAX_VIDEO_WALL_NUM);

/**
 * Lists the walls of a scene in the controller's order. A binding that lacks a token is passed over, and a wall's
 * bindings past #TAVRIN_DMC_MAX_OUTPUT_BIND_NUM are cut. On failure the list is left as it was.
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_NO_RESULT for a scene without walls.
 */
TAVRIN_API int32_t TAVRIN_GetTVWallCfgList(void* lpUserID, int32_t dwSceneID, tagTAVRINTVWallCfgList* pstTVWallCfgList);

/**
 * Creates a wall in a scene from the record's name, grid, ratio and first `dwOutputBindNum` bindings, and writes
 * the new wall's ID into `dwVideoWallID` (0 when the controller names none).
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_INVALID_PARAM, nothing sent, for a binding count out of range.
 */
TAVRIN_API int32_t TAVRIN_CreateTVWallCfg(void* lpUserID, int32_t dwSceneID, tagTAVRINTVWallCfg* pstTVWallCfg);

/** Deletes a wall of a scene. */
TAVRIN_API int32_t TAVRIN_DeleteTVWallCfg(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID);

/**
 * Rewrites the whole wall that `dwVideoWallID` names, as TAVRIN_CreateTVWallCfg() describes it.
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_INVALID_PARAM, nothing sent, for a binding count out of range.
 */
TAVRIN_API int32_t TAVRIN_ModifyTVWallCfg(void* lpUserID, int32_t dwSceneID, const tagTAVRINTVWallCfg* pstTVWallCfg);

/* ---- Virtual LEDs ---------------------------------------------------------------------------------------------- */

/** The most LEDs that an LED list holds; a controller's longer list is cut. */
#define TAVRIN_DMC_MAX_LED_NUM 32

/**
 * One virtual LED: a text banner on a wall. Coordinates, transparency, speed, font size and colour components are
 * in the controller's units; coordinates and colours travel as floating point and read back truncated toward zero.
 */
typedef struct tagTAVRINLedInfo {
    int32_t dwLedID;      /**< Written by TAVRIN_CreateSceneLedInfo(); names the LED to TAVRIN_ModifySceneLedInfo(). */
    int32_t bEnable;      /**< 0 off, else on; reads back 0 or 1. */
    int32_t dwLeftUpX;    /**< x of the top-left corner. */
    int32_t dwLeftUpY;    /**< y of the top-left corner. */
    int32_t dwRightDownX; /**< x of the bottom-right corner. */
    int32_t dwRightDownY; /**< y of the bottom-right corner. */
    char szContent[260];  /**< The text, UTF-8: at most 259 bytes and a zero. */
    uint8_t byRes[4];     /**< Reserved: never read or written. */
    int32_t dwTransparency;     /**< Transparency of the banner. */
    int32_t dwFontSize;         /**< Size of the text's font. */
    int32_t dwFontStyle;        /**< TAVRIN_DMC_FONT_* */
    int32_t dwMoveMode;         /**< TAVRIN_DMC_LED_MOVE_* */
    int32_t dwMoveSpeed;        /**< Speed at which the text moves. */
    int32_t dwMoveDirection;    /**< TAVRIN_DMC_MOVE_* */
    int32_t dwFontColorX;       /**< First component of the text's colour. */
    int32_t dwFontColorY;       /**< Second component of the text's colour. */
    int32_t dwFontColorZ;       /**< Third component of the text's colour. */
    int32_t dwBackgroundColorX; /**< First component of the background's colour. */
    int32_t dwBackgroundColorY; /**< Second component of the background's colour. */
    int32_t dwBackgroundColorZ; /**< Third component of the background's colour. */
} tagTAVRINLedInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINLedInfo, 336);

/** The LEDs of a wall. */
typedef struct tagTAVRINLedInfoList {
    int32_t dwSize;                                      /**< Entries filled, from the first. */
    tagTAVRINLedInfo astLedInfo[TAVRIN_DMC_MAX_LED_NUM]; /**< The LEDs, from the first. */
} tagTAVRINLedInfoList;
TAVRIN_ASSERT_SIZE(tagTAVRINLedInfoList, 4 + 336 * TAVRIN_DMC_MAX_LED_NUM);

/**
 * Lists the LEDs of a wall of a scene in the controller's order; `byRes` of each entry is left as it was. On
 * failure the list is left as it was.
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_NO_RESULT for a wall without LEDs.
 */
TAVRIN_API int32_t TAVRIN_GetSceneLedInfoList(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID,
                                              tagTAVRINLedInfoList* pstLEDInfoList);

/** Creates an LED on a wall of a scene and writes its ID into `dwLedID` (0 when the controller names none). */
TAVRIN_API int32_t TAVRIN_CreateSceneLedInfo(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID,
                                             tagTAVRINLedInfo* pstLedInfo);

/** Rewrites the whole LED that `dwLedID` names. */
TAVRIN_API int32_t TAVRIN_ModifySceneLedInfo(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID,
                                             const tagTAVRINLedInfo* pstLedInfo);

/** Deletes an LED of a wall of a scene. */
TAVRIN_API int32_t TAVRIN_DeleteSceneLedInfo(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID, int32_t dwLedID);

/* ---- Windows --------------------------------------------------------------------------------------------------- */

/**
 * One window on a wall. Coordinates, transparency, layer and interval are in the controller's units; coordinates
 * travel as floating point and read back truncated toward zero.
 */
typedef struct tagTAVRINSenceWndInfo {
    int32_t dwWndID;            /**< Written by TAVRIN_CreateSceneWnd(); names the window to modify and delete. */
    int32_t dwVideoWallID;      /**< The wall that the window is on. */
    int32_t bLocked;            /**< 0 unlocked, else locked; reads back 0 or 1. */
    int32_t dwLeftUpX;          /**< x of the top-left corner. */
    int32_t dwLeftUpY;          /**< y of the top-left corner. */
    int32_t dwRightDownX;       /**< x of the bottom-right corner. */
    int32_t dwRightDownY;       /**< y of the bottom-right corner. */
    int32_t dwTransparency;     /**< Transparency of the window. */
    int32_t dwWndLevel;         /**< The window's layer. */
    int32_t dwPaneNum;          /**< Number of panes of the window. */
    int32_t dwSequenceInterval; /**< The interval at which the window's sources take turns. */
} tagTAVRINSenceWndInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINSenceWndInfo, 44);

/** The caller's array of windows. */
typedef struct tagTAVRINSenceWndList {
    int32_t dwSize;                         /**< Records in the array; 0 sends none. */
    tagTAVRINSenceWndInfo* pstSenceWndInfo; /**< At least dwSize records; may be NULL when dwSize is 0. */
} tagTAVRINSenceWndList;
TAVRIN_ASSERT_SIZE(tagTAVRINSenceWndList, 16);

/**
 * Creates the windows of the list in a scene, each on the wall that its record names, and writes each new window's
 * ID into its `dwWndID` (0 for a window that the controller names no token for). On failure the IDs are left.
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_INVALID_PARAM, nothing sent, for a negative count or a NULL
 *         array with a positive count.
 */
TAVRIN_API int32_t TAVRIN_CreateSceneWnd(void* lpUserID, int32_t dwSceneID, tagTAVRINSenceWndList* pstSenceWndList);

/** Rewrites the windows of the list, each named by its `dwWndID`; arguments as TAVRIN_CreateSceneWnd(). */
TAVRIN_API int32_t TAVRIN_ModifySceneWnd(void* lpUserID, int32_t dwSceneID,
                                         const tagTAVRINSenceWndList* pstSenceWndList);

/** Deletes the windows of a wall that the records' `dwWndID` name; only those are read. */
TAVRIN_API int32_t TAVRIN_DeleteSceneWnd(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID,
                                         const tagTAVRINSenceWndList* pstSenceWndList);

/**
 * Finds the windows of a wall of a scene (see find.h), in the controller's order.
 *
 * @return a find handle; NULL with #TAVRIN_E_FAILED for a wall without windows.
 */
TAVRIN_API void* TAVRIN_FindSceneWndInfoList(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID);
/**
 * Copies out and removes the next window.
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_NO_RESULT at the end, #TAVRIN_E_INVALID_PARAM for a handle
 *         that is no open window list.
 */
TAVRIN_API int32_t TAVRIN_FindNextSceneWndInfo(void* lpFindHandle, tagTAVRINSenceWndInfo* pstSceneWndInfo);
/**
 * Frees a window list. #TAVRIN_TRUE also for a handle that no device holds, NULL included; #TAVRIN_FALSE with
 * #TAVRIN_E_INVALID_PARAM for a list of another kind, which stays open.
 */
TAVRIN_API int32_t TAVRIN_FindCloseSceneWndInfo(void* lpFindHandle);

/* ---- Pane sources --------------------------------------------------------------------------------------------- */

/** The most sources of a window. */
#define TAVRIN_DMC_MAX_WND_SOURCE_NUM 64

/**
 * Where a network source's stream is fetched: the controller pulls
 * "rtsp://<user>:<password>@<address>:<port>/c<channel>/media/video<stream type>", an IPv6 address in brackets.
 */
typedef struct tagTAVRINDMCLiveInfo {
    int32_t dwPort;      /**< Port of the source device. */
    int32_t dwChannelID; /**< The source device's channel. */
    char szUserName[64]; /**< At most 63 characters and a zero; empty, with the password, for none. */
    char szPassword[64]; /**< At most 63 characters and a zero. */
    char szIPAddr[96];   /**< IPv4 or IPv6 address or host name, without brackets: at most 95 characters and a zero. */
} tagTAVRINDMCLiveInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINDMCLiveInfo, 232);

/** The source of one pane of a window. */
typedef struct tagTAVRINDMCWndResInfo {
    int32_t dwVideoSourceType;       /**< TAVRIN_DMC_SOURCE_* */
    int32_t dwVideoSourceID;         /**< 0 when the controller names none. */
    int32_t bEnablePreset;           /**< 1: the pane calls up preset dwPresetID of the source. */
    int32_t dwPresetID;              /**< The preset to call up. */
    int32_t bEnableOSD;              /**< 1: the pane shows szOSD. */
    int32_t dwVideoStreamType;       /**< TAVRIN_DMC_STREAM_* */
    char szOSD[68];                  /**< At most 67 characters and a zero. */
    char szMAC[64];                  /**< The source's hardware address as text. */
    char szSerialNumber[64];         /**< The source's serial number as text. */
    tagTAVRINDMCLiveInfo stLiveInfo; /**< Where a network source's stream is fetched. */
} tagTAVRINDMCWndResInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINDMCWndResInfo, 452);

/** The sources of a window, one per pane in pane order. */
typedef struct tagTAVRINDMCWndResInfos {
    int32_t dwSize; /**< Records used: 0 to #TAVRIN_DMC_MAX_WND_SOURCE_NUM. */
    tagTAVRINDMCWndResInfo astWndResInfo[TAVRIN_DMC_MAX_WND_SOURCE_NUM]; /**< The sources, pane by pane. */
} tagTAVRINDMCWndResInfos;
TAVRIN_ASSERT_SIZE(tagTAVRINDMCWndResInfos, 4 + 452 * TAVRIN_DMC_MAX_WND_SOURCE_NUM);

/**
 * Binds the first `dwSize` sources of the record to the panes of a window; the record is only read.
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_INVALID_PARAM, nothing sent, for a count out of range, an
 *         address holding "@" or "/", or a control character in a part of a live address.
 */
TAVRIN_API int32_t TAVRIN_SetWndVideoSource(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID, int32_t dwWndID,
                                            const tagTAVRINDMCWndResInfos* pstWndResInfos);

/**
 * Drives the source sequence of a window with a TAVRIN_DMC_SEQUENCE_* command; any other value sends an empty
 * command, which the controller judges.
 */
TAVRIN_API int32_t TAVRIN_CtrlSceneWndSrv(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID, int32_t dwWndID,
                                          int32_t dwCtrlCmd);

/**
 * Finds the sources of a window's panes (see find.h), in pane order. The wall comes before the scene here.
 *
 * @return a find handle; NULL with #TAVRIN_E_NO_RESULT for a window without sources.
 */
TAVRIN_API void* TAVRIN_FindWndVideoSourceList(void* lpUserID, int32_t dwVideoWallID, int32_t dwSceneID,
                                               int32_t dwWndID);
/**
 * Copies out and removes the next source.
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_NO_RESULT at the end, #TAVRIN_E_INVALID_PARAM for a handle
 *         that is no open source list.
 */
TAVRIN_API int32_t TAVRIN_FindNextWndVideoSourceSrv(void* lpFindHandle, tagTAVRINDMCWndResInfo* pstSceneWndSrvInfo);
/**
 * Frees a source list. #TAVRIN_TRUE also for a handle that no device holds, NULL included; #TAVRIN_FALSE with
 * #TAVRIN_E_INVALID_PARAM for a list of another kind, which stays open.
 */
TAVRIN_API int32_t TAVRIN_FindCloseWndVideoSourceSrv(void* lpFindHandle);

/* ---- Pane stream ---------------------------------------------------------------------------------------------- */

/** What one pane decodes now. A controller that names no stream leaves -1 in the numbers, 0 in the picture size. */
typedef struct tagTAVRINDMCPaneStreamInfo {
    int32_t dwWorkType;    /**< TAVRIN_DMC_WORK_* */
    int32_t dwPort;        /**< Port of the stream's source. */
    int32_t dwRemoteChlID; /**< The source's channel. */
    int32_t dwWidth;       /**< Picture width in pixels. */
    int32_t dwHeight;      /**< Picture height in pixels. */
    int32_t dwFrameRate;   /**< Frame rate. */
    int32_t dwBitrate;     /**< Bit rate. */
    int32_t dwIPAddrType;  /**< TAVRIN_DMC_ADDR_*: the kind of szIPAddr. */
    char szIPAddr[132];    /**< At most 131 characters and a zero. */
} tagTAVRINDMCPaneStreamInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINDMCPaneStreamInfo, 164);

/** The stream that a pane, named by scene, wall, window and pane, decodes now; left as it was on failure. */
TAVRIN_API int32_t TAVRIN_GetDMCPaneCurStreamInfo(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID,
                                                  int32_t dwWndID, int32_t dwPaneID,
                                                  tagTAVRINDMCPaneStreamInfo* pstStreamInfo);

/* ---- Scene plan ------------------------------------------------------------------------------------------------ */

/** The most entries of a scene plan. */
#define TAVRIN_DMC_MAX_PLAN_NUM 8
/** The most time slots of an entry of a scene plan. */
#define TAVRIN_DMC_MAX_PLAN_TIME_NUM 16

/** One time slot: the scene shown from the begin time to the end time of day. No range is checked. */
typedef struct tagTAVRINDMCPlanTime {
    int32_t dwSceneID;     /**< The scene shown in the slot. */
    int32_t dwBeginHour;   /**< Hour at which the slot begins, 0 to 23. */
    int32_t dwBeginMinute; /**< Minute at which it begins. */
    int32_t dwBeginSecond; /**< Second at which it begins. */
    int32_t dwEndHour;     /**< Hour at which the slot ends, 0 to 23. */
    int32_t dwEndMinute;   /**< Minute at which it ends. */
    int32_t dwEndSecond;   /**< Second at which it ends. */
} tagTAVRINDMCPlanTime;
TAVRIN_ASSERT_SIZE(tagTAVRINDMCPlanTime, 28);

/** One entry of a scene plan: its time slots. */
typedef struct tagTAVRINDMCPlanConfig {
    int32_t dwPlanTimeNum; /**< Slots used: 0 to #TAVRIN_DMC_MAX_PLAN_TIME_NUM. */
    tagTAVRINDMCPlanTime astPlanTime[TAVRIN_DMC_MAX_PLAN_TIME_NUM]; /**< The time slots, from the first. */
} tagTAVRINDMCPlanConfig;
TAVRIN_ASSERT_SIZE(tagTAVRINDMCPlanConfig, 452);

/** The controller's scene plan, which shows scenes by time of day. */
typedef struct tagTAVRINDMCScenePane {
    int32_t bEnable;                                               /**< 1 when the plan is followed. */
    int32_t dwSize;                                                /**< Entries used: 0 to #TAVRIN_DMC_MAX_PLAN_NUM. */
    tagTAVRINDMCPlanConfig astPlanConfig[TAVRIN_DMC_MAX_PLAN_NUM]; /**< The plans, from the first. */
} tagTAVRINDMCScenePane;
TAVRIN_ASSERT_SIZE(tagTAVRINDMCScenePane, 3624);

/**
 * Reads the scene plan. Entries and slots past the record's arrays are cut; those past the counts are left as
 * they were, and a slot that lacks a time or its scene is passed over.
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_NO_RESULT when the controller reports no plan.
 */
TAVRIN_API int32_t TAVRIN_GetDMCScenePlanInfo(void* lpUserID, tagTAVRINDMCScenePane* pstStreamInfo);

/**
 * Writes the scene plan: the first `dwSize` entries with their first `dwPlanTimeNum` slots.
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_INVALID_PARAM, nothing sent, for a count out of range.
 */
TAVRIN_API int32_t TAVRIN_SetDMCScenePlanInfo(void* lpUserID, const tagTAVRINDMCScenePane* pstStreamInfo);

/* ---- Video inputs and outputs ---------------------------------------------------------------------------------- */

/** The most resolutions of an output record; a longer list of the controller is cut. */
#define TAVRIN_DMC_MAX_RESOLUTION_NUM 8

/** A picture size, in pixels. */
typedef struct tagTAVRINDMCResolution {
    int32_t dwWidth;  /**< Width in pixels. */
    int32_t dwHeight; /**< Height in pixels. */
} tagTAVRINDMCResolution;
TAVRIN_ASSERT_SIZE(tagTAVRINDMCResolution, 8);

/** One video input of the controller. The height comes before the width here. */
typedef struct tagTAVRINDMCVideoInInfo {
    int32_t bLinkStatus; /**< 1 when a source is connected. */
    int32_t dwVideoInID; /**< The input's ID. */
    int32_t dwLinkType;  /**< TAVRIN_DMC_LINK_*; 0 when the controller names none. */
    int32_t dwHeight;    /**< Height in pixels of the input's picture. */
    int32_t dwWidth;     /**< Width in pixels of the input's picture. */
    uint8_t byRes[32];   /**< Reserved: zero. */
} tagTAVRINDMCVideoInInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINDMCVideoInInfo, 52);

/** One video output of the controller. */
typedef struct tagTAVRINDMCVideoOutInfo {
    int32_t bLinkStatus;  /**< 1 when a screen is connected. */
    int32_t dwVideoOutID; /**< The output's ID. */
    int32_t dwLinkType;   /**< TAVRIN_DMC_LINK_*; 0 when the controller names none. */
    tagTAVRINDMCResolution astResolution[TAVRIN_DMC_MAX_RESOLUTION_NUM]; /**< Supported; zero past the last. */
    tagTAVRINDMCResolution stBestResolution; /**< The resolution that suits the screen best. */
    uint8_t byRes[32];                       /**< Reserved: zero. */
} tagTAVRINDMCVideoOutInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINDMCVideoOutInfo, 116);

/**
 * Finds the controller's video inputs (see find.h).
 *
 * @return a find handle; NULL with #TAVRIN_E_NO_RESULT for a controller without inputs.
 */
TAVRIN_API void* TAVRIN_FindVideoInInfoList(void* lpUserID);
/**
 * Copies out and removes the next input.
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_NO_RESULT at the end, #TAVRIN_E_USER_NOT_ONLINE for a handle
 *         that is no open input list.
 */
TAVRIN_API int32_t TAVRIN_FindNextVideoInInfo(void* lpFindHandle, tagTAVRINDMCVideoInInfo* pstVideoInInfo);
/**
 * Frees an input list; #TAVRIN_TRUE also for a handle that no device holds. #TAVRIN_FALSE with
 * #TAVRIN_E_INVALID_PARAM for NULL, #TAVRIN_E_USER_NOT_ONLINE for a list of another kind, which stays open.
 */
TAVRIN_API int32_t TAVRIN_FindCloseVideoInInfo(void* lpFindHandle);

/**
 * Finds the controller's video outputs (see find.h).
 *
 * @return a find handle; NULL with #TAVRIN_E_NO_RESULT for a controller without outputs.
 */
TAVRIN_API void* TAVRIN_FindVideoOutInfoList(void* lpUserID);
/**
 * Copies out and removes the next output.
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_NO_RESULT at the end, #TAVRIN_E_INVALID_PARAM for a handle
 *         that is no open output list.
 */
TAVRIN_API int32_t TAVRIN_FindNextVideoOutInfo(void* lpFindHandle, tagTAVRINDMCVideoOutInfo* pstVideoOutInfo);
/**
 * Frees an output list; #TAVRIN_TRUE also for a handle that no device holds. #TAVRIN_FALSE with
 * #TAVRIN_E_INVALID_PARAM for NULL or a list of another kind, which stays open.
 */
TAVRIN_API int32_t TAVRIN_FindCloseVideoOutInfo(void* lpFindHandle);

/**
 * The resolution of the controller's output, height first; left as it was on failure.
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_NO_RESULT when the controller reports none.
 */
TAVRIN_API int32_t TAVRIN_GetDMCVideoOutCfg(void* lpUserID, int32_t* pdwHeight, int32_t* pdwWidth);

/** Sets the resolution of the controller's output, height first; the two values are only read. */
TAVRIN_API int32_t TAVRIN_SetDMCVideoOutCfg(void* lpUserID, const int32_t* pdwHeight, const int32_t* pdwWidth);

/* ---- Base maps ------------------------------------------------------------------------------------------------- */

/** The most placements that their list holds; a controller's longer list is cut. */
#define TAVRIN_DMC_MAX_BASE_MAP_CONFIG_NUM 32
/** The most stored pictures that their list holds; a controller's longer list is cut. */
#define TAVRIN_DMC_MAX_BASE_MAP_NUM 64
/** The longest name that TAVRIN_DownloadDMCBaseMap() takes, so that the name and ".jpg" fit 259 characters. */
#define TAVRIN_DMC_MAX_BASE_MAP_FILE_NAME 255

/** One picture placed on a wall. Coordinates read back truncated toward zero. */
typedef struct tagTAVRINBaseMapConfig {
    int32_t bEnable;           /**< 1: the picture is shown. */
    int32_t dwVideoWallID;     /**< Written by the list; create and modify take the wall of their argument. */
    int32_t dwBaseMapConfigID; /**< The placement: written by the list, names it to modify. */
    int32_t dwPicID;           /**< The stored picture shown. */
    int32_t dwLeftUpX;         /**< x of the top-left corner. */
    int32_t dwLeftUpY;         /**< y of the top-left corner. */
    int32_t dwRightDownX;      /**< x of the bottom-right corner. */
    int32_t dwRightDownY;      /**< y of the bottom-right corner. */
} tagTAVRINBaseMapConfig;
TAVRIN_ASSERT_SIZE(tagTAVRINBaseMapConfig, 32);

/** The pictures placed on a wall. */
typedef struct tagTAVRINBaseMapConfigList {
    int32_t dwSize; /**< Entries used: written by the list, 1 to the array's length for create and modify. */
    tagTAVRINBaseMapConfig astBaseMapConfig[TAVRIN_DMC_MAX_BASE_MAP_CONFIG_NUM]; /**< The placements, from the first. */
} tagTAVRINBaseMapConfigList;
TAVRIN_ASSERT_SIZE(tagTAVRINBaseMapConfigList, 4 + 32 * TAVRIN_DMC_MAX_BASE_MAP_CONFIG_NUM);

/** One picture of the controller's store. */
typedef struct tagTAVRINBaseMapInfo {
    int32_t dwPicID;        /**< The picture's ID. */
    char szBaseMapName[64]; /**< At most 63 characters and a zero. */
} tagTAVRINBaseMapInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINBaseMapInfo, 68);

/** The pictures of the controller's store. */
typedef struct tagTAVRINBaseMapInfoList {
    int32_t dwSize; /**< Entries used: written by the list, 1 to the array's length for the rename. */
    tagTAVRINBaseMapInfo astBaseMapInfo[TAVRIN_DMC_MAX_BASE_MAP_NUM]; /**< The pictures, from the first. */
} tagTAVRINBaseMapInfoList;
TAVRIN_ASSERT_SIZE(tagTAVRINBaseMapInfoList, 4 + 68 * TAVRIN_DMC_MAX_BASE_MAP_NUM);

/**
 * Lists the pictures placed on a wall of a scene; left as it was on failure.
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_FAILED for a wall without placements.
 */
TAVRIN_API int32_t TAVRIN_GetDMCBaseMapConfigList(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID,
                                                  tagTAVRINBaseMapConfigList* pstDMCBaseMapInfoList);

/**
 * Places the list's pictures on a wall, one request per entry in order; the first failure ends the call with its
 * code. The controller's IDs for the new placements are learnt by listing the wall.
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_INVALID_PARAM, nothing sent, for a count out of 1 to the
 *         array's length.
 */
TAVRIN_API int32_t TAVRIN_CreateDMCBaseMapConfig(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID,
                                                 const tagTAVRINBaseMapConfigList* pstDMCBaseMapInfoList);

/** Rewrites the placements that the entries' `dwBaseMapConfigID` name, as TAVRIN_CreateDMCBaseMapConfig() sends. */
TAVRIN_API int32_t TAVRIN_ModifyDMCBaseMapConfig(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID,
                                                 const tagTAVRINBaseMapConfigList* pstDMCBaseMapInfoList);

/** Removes one placement from a wall. */
TAVRIN_API int32_t TAVRIN_DeleteDMCBaseMapConfig(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID,
                                                 int32_t dwBaseMapConfigID);

/**
 * Sends a local file into the controller's store as picture `dwPicID`, over HTTP or HTTPS to the address that the
 * controller names, with the login's credentials.
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_FAILED when the controller names no address or one of another
 *         scheme, or the transfer fails.
 */
TAVRIN_API int32_t TAVRIN_UploadDMCBaseMap(void* lpUserID, int32_t dwPicID, const char* pszFileName);

/**
 * Fetches picture `dwPicID` from the controller into `pszFileName` + ".jpg" (its folders are made). The file is
 * replaced only by a complete picture. `dwReserved` has no effect.
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_INVALID_PARAM for a name over
 *         #TAVRIN_DMC_MAX_BASE_MAP_FILE_NAME characters, #TAVRIN_E_FAILED as TAVRIN_UploadDMCBaseMap().
 */
TAVRIN_API int32_t TAVRIN_DownloadDMCBaseMap(void* lpUserID, int32_t dwPicID, const char* pszFileName,
                                             int32_t dwReserved);

/**
 * Lists the controller's stored pictures; left as it was on failure.
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_NO_RESULT for an empty store.
 */
TAVRIN_API int32_t TAVRIN_GetDMCBaseMapInfoList(void* lpUserID, tagTAVRINBaseMapInfoList* pstDMCBaseMapInfoList);

/** Renames the list's pictures, one request per entry in order, as TAVRIN_CreateDMCBaseMapConfig() sends. */
TAVRIN_API int32_t TAVRIN_SetDMCBaseMapInfoList(void* lpUserID, const tagTAVRINBaseMapInfoList* pstDMCBaseMapInfoList);

/* ---- Playback into a pane ------------------------------------------------------------------------------------- */

/** The size of the source password of #tagTAVRINDMCPlaybackInfo, its zero included. */
#define TAVRIN_DMC_PLAYBACK_PASSWORD_LEN 64

/**
 * A recording of a source device, a recorder or camera that the controller reaches over RTSP, to be replayed by the
 * controller in one of its panes. Only read; a text is read up to its zero or the end of its field.
 */
typedef struct tagTAVRINDMCPlaybackInfo {
    int32_t dwPort;      /**< RTSP port of the source device. */
    int32_t dwType;      /**< Playback type, handed to the controller unchanged. */
    int64_t tBeginTime;  /**< Begin of the span, seconds since 1970-01-01 UTC: told to the controller and asked of
                              the stream. */
    int64_t tEndTime;    /**< End of the span. */
    int32_t dwLinkMode;  /**< The stream from the controller: 0 RTP over UDP, 1 inside the RTSP connection. */
    int32_t dwReserved;  /**< Padding; not read. */
    void* hPlayWnd;      /**< An X11 window ID cast to a pointer, or NULL. */
    char szIPAddr[32];   /**< Address of the source device; an IPv6 address is bracketed on the way. */
    char szUserName[32]; /**< User name on the source device, at most 31 characters and a zero. */
    char szPassword[TAVRIN_DMC_PLAYBACK_PASSWORD_LEN]; /**< Password on the source device. */
} tagTAVRINDMCPlaybackInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINDMCPlaybackInfo, 168);

/**
 * Has the controller replay a source device's recording in the pane named by scene, wall, window and pane, and
 * opens that replay as a play handle (see playback.h; the play-handle functions take it). The stream comes from
 * the controller's RTSP port with the login's credentials; the source's address, user name and password travel
 * inside the address, with "&", "#", blanks and control characters percent-encoded. Neither the address nor a
 * password is logged. The device is not checked to be a controller.
 *
 * @return the play handle, or NULL: #TAVRIN_E_INVALID_PARAM for a null argument, #TAVRIN_E_USER_NOT_ONLINE, 2001
 *         for a link mode other than 0 and 1, or the stream's code as TAVRIN_PlayBackByUrl() gives it.
 */
TAVRIN_API void* TAVRIN_StartDMCPlayback(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID, int32_t dwWndID,
                                         int32_t dwPaneID, const tagTAVRINDMCPlaybackInfo* pstPlaybackInfo);

/**
 * Ends a play handle of any kind, closing it by what it plays; a failed close still ends it.
 *
 * @return #TAVRIN_TRUE; #TAVRIN_FALSE with #TAVRIN_E_PLAY_HANDLE_NOT_FOUND for a handle that is not open, as on a
 *         second stop.
 */
TAVRIN_API int32_t TAVRIN_StopDMCPlayback(void* lpPlayHandle);

/**
 * Controls a running pane playback with a TAVRIN_PLAY_CTRL_* code from #TAVRIN_PLAY_CTRL_PLAY to
 * #TAVRIN_PLAY_CTRL_SETPLAYSPEED; `lpBuffer` is its value, as for TAVRIN_PlayBackControl() (NULL for codes 0 to 2).
 * Unlike there, play and resume go on at the speed set last, a frame step included.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: -1 for another code or an unknown speed, #TAVRIN_E_INVALID_PARAM for a
 *         null buffer, #TAVRIN_E_PLAY_HANDLE_NOT_FOUND, the player's or media module's code.
 */
TAVRIN_API int32_t TAVRIN_OperateDMCPlayback(void* lpPlayHandle, int32_t dwControlCode, void* lpBuffer);

TAVRIN_END_DECLS

#endif
