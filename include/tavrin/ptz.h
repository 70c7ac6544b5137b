/** @file
 * Pan, tilt and zoom: moves, focus, stops and auxiliary switches, presets, the home position, cruises (preset
 * tours), tracks (recorded movement paths), area zoom, absolute moves and the current position.
 *
 * Every function comes in two forms. The device form takes a device handle and a channel number (1 for the first
 * channel); the play-handle form, named without `_Other`, takes a play handle of live view or playback and acts on
 * the device and channel that the play handle was opened on. Every request names the media profile of the channel's
 * main stream, but for focus moves and stops, which go to the imaging service on the channel's video source.
 *
 * Each function returns #TAVRIN_TRUE, or #TAVRIN_FALSE with the reason in TAVRIN_GetLastError(): beside the common
 * failures (errors.h), #TAVRIN_E_INVALID_PARAM for a channel without a main stream, #TAVRIN_E_NOT_SUPPORTED when
 * the device has no PTZ (or imaging, or plus) service or is a decoder or wall controller, #TAVRIN_E_NOT_AUTHORIZED,
 * #TAVRIN_E_SOAP_TRANSPORT and the other codes of a refused or failed request.
 */
#ifndef TAVRIN_PTZ_H
#define TAVRIN_PTZ_H

#include "tavrin/types.h"

/**
 * Command codes of TAVRIN_PTZControl() and TAVRIN_PTZControl_Other(). A move runs at speed / 9 of the device's full
 * velocity on its axes (9 is full speed; the speed is not limited) until a stop code ends it. The codes that stop
 * one direction only (0x0401, 0x0403, 0x0501 and the like) are not accepted.
 */
enum {
    TAVRIN_PTZ_FOCUS_NEAR_STOP = 0x0201, /**< Stops the focus move. */
    TAVRIN_PTZ_FOCUS_NEAR = 0x0202,      /**< Moves the focus at -speed / 9. */
    TAVRIN_PTZ_FOCUS_FAR_STOP = 0x0203,  /**< Stops the focus move. */
    TAVRIN_PTZ_FOCUS_FAR = 0x0204,       /**< Moves the focus at +speed / 9. */
    TAVRIN_PTZ_ZOOM_IN_STOP = 0x0301,    /**< Stops pan, tilt and zoom. */
    TAVRIN_PTZ_ZOOM_IN = 0x0302,         /**< Zooms towards telephoto. */
    TAVRIN_PTZ_ZOOM_OUT_STOP = 0x0303,   /**< Stops pan, tilt and zoom. */
    TAVRIN_PTZ_ZOOM_OUT = 0x0304,        /**< Zooms towards wide angle. */
    TAVRIN_PTZ_TILT_UP = 0x0402,
    TAVRIN_PTZ_TILT_DOWN = 0x0404,
    TAVRIN_PTZ_PAN_RIGHT = 0x0502,
    TAVRIN_PTZ_PAN_LEFT = 0x0504,
    TAVRIN_PTZ_LEFT_UP = 0x0702,
    TAVRIN_PTZ_LEFT_DOWN = 0x0704,
    TAVRIN_PTZ_RIGHT_UP = 0x0802,
    TAVRIN_PTZ_RIGHT_DOWN = 0x0804,
    TAVRIN_PTZ_STOP_ALL = 0x0901,      /**< Stops pan, tilt and zoom. */
    TAVRIN_PTZ_FOCUS_STOP = 0x0907,    /**< Stops the focus move. */
    TAVRIN_PTZ_PAN_TILT_STOP = 0x0908, /**< Stops pan and tilt; a zoom goes on. */
    TAVRIN_PTZ_ZOOM_STOP = 0x0909,     /**< Stops the zoom; a pan or tilt goes on. */
    /* The auxiliary switches are sent only when the channel's PTZ node lists them, else the call fails with
     * #TAVRIN_E_FUNCTION_UNAVAILABLE. */
    TAVRIN_PTZ_WIPER_ON = 0x0A01,
    TAVRIN_PTZ_WIPER_OFF = 0x0A02,
    TAVRIN_PTZ_LAMP_ON = 0x0B01,
    TAVRIN_PTZ_LAMP_OFF = 0x0B02,
    TAVRIN_PTZ_HEATER_ON = 0x0C01,
    TAVRIN_PTZ_HEATER_OFF = 0x0C02,
    TAVRIN_PTZ_SNOW_REMOVAL_ON = 0x0E01,
    TAVRIN_PTZ_SNOW_REMOVAL_OFF = 0x0E02,
};

/** Commands of TAVRIN_PTZPreset() and TAVRIN_PTZPreset_Other(). */
enum {
    TAVRIN_PTZ_PRESET_SET = 0,   /**< Stores the current position as the preset, under the given name. */
    TAVRIN_PTZ_PRESET_CLEAR = 1, /**< Removes the preset. */
    TAVRIN_PTZ_PRESET_GOTO = 2,  /**< Moves to the preset. */
};

/** Commands of TAVRIN_PTZHomePosition() and TAVRIN_PTZHomePosition_Other(). */
enum {
    TAVRIN_PTZ_HOME_SET = 0,  /**< Stores the current position as the home position. */
    TAVRIN_PTZ_HOME_GOTO = 1, /**< Moves to the home position. */
};

/** Commands of TAVRIN_PTZCruise() and TAVRIN_PTZCruise_Other(). */
enum {
    TAVRIN_PTZ_CRUISE_CREATE = 0, /**< Creates a cruise with the record's name and points; the device numbers it. */
    TAVRIN_PTZ_CRUISE_MODIFY = 1, /**< Replaces name and points of cruise `iCruiseID`. */
    TAVRIN_PTZ_CRUISE_DELETE = 2,
    TAVRIN_PTZ_CRUISE_START = 3,
    TAVRIN_PTZ_CRUISE_STOP = 4,
};

/** Commands of TAVRIN_PTZTrackCruise(). */
enum {
    TAVRIN_PTZ_TRACK_RUN = 0x1001,          /**< Runs the named track. */
    TAVRIN_PTZ_TRACK_RUN_STOP = 0x1002,     /**< Stops running it. */
    TAVRIN_PTZ_TRACK_RECORD_START = 0x1003, /**< Starts recording the camera's movement into the named track. */
    TAVRIN_PTZ_TRACK_RECORD_STOP = 0x1004,  /**< Stops recording it. */
    TAVRIN_PTZ_TRACK_CREATE = 0x1005,       /**< Creates a track; its name is written into the name argument. */
    TAVRIN_PTZ_TRACK_DELETE = 0x1006,
};

/** Which way an area zoom goes, as the library tells the device. */
enum {
    TAVRIN_PTZ_AREA_ZOOM_IN = 0x1101,  /**< The area was drawn from left to right. */
    TAVRIN_PTZ_AREA_ZOOM_OUT = 0x1102, /**< It was drawn from right to left, or straight up or down. */
};

/** What a track operation asks the device for. */
typedef enum tagTAVRINTrackCruiseState {
    TAVRIN_TRACK_CRUISE_START = 1, /**< Starts the track. */
    TAVRIN_TRACK_CRUISE_STOP = 2,  /**< Any value but #TAVRIN_TRACK_CRUISE_START stops. */
    TAVRIN_TRACK_CRUISE_STATE_MAX = 0x7FFFFFFF,
} tagTAVRINTrackCruiseState;

/** One preset of a channel. */
typedef struct tagTAVRINPtzPreset {
    int32_t dwPresetID;    /**< The preset's number. A preset that the device names otherwise, one made by another
                                client, gets the lowest number from 1 that no other preset of the channel has. */
    char szPresetName[32]; /**< Its name, at most 31 characters and a terminating zero. */
} tagTAVRINPtzPreset;
TAVRIN_ASSERT_SIZE(tagTAVRINPtzPreset, 36);

/** The presets of a channel, in the device's order, as #TAVRIN_GET_PTZPRESETS reads them. */
typedef struct tagstTAVRINPtzAllPresets {
    int32_t dwPresetNum;               /**< Entries filled, at most 255; the entries after them keep what they held. */
    tagTAVRINPtzPreset astPreset[255]; /**< The presets, from the first. */
} tagstTAVRINPtzAllPresets;
TAVRIN_ASSERT_SIZE(tagstTAVRINPtzAllPresets, 9184);

/**
 * The rectangle of an area zoom in picture coordinates: 0 to 10000 across and down the picture, origin at the top
 * left; values up to 15000 are accepted for a drag that leaves the picture.
 */
typedef struct tagTAVRINPtzOperateAreaInfo {
    int32_t iBeginPointX; /**< Where the drag began. */
    int32_t iBeginPointY; /**< The same, down. */
    int32_t iEndPointX;   /**< Where it ended. */
    int32_t iEndPointY;   /**< The same, down. */
} tagTAVRINPtzOperateAreaInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINPtzOperateAreaInfo, 16);

/** One point of a cruise. */
typedef struct tagTAVRINCruisePoint {
    int32_t iPresetID;  /**< The preset to visit, by the number that the channel's presets are known by. */
    int32_t iStayTime;  /**< How long the camera stays there, in milliseconds. */
    int32_t iSpotExtra; /**< Not sent; a reading gives 0. */
    int32_t iReserved;  /**< Neither read nor written. */
} tagTAVRINCruisePoint;
TAVRIN_ASSERT_SIZE(tagTAVRINCruisePoint, 16);

/** One cruise: presets that the camera visits in turn. */
typedef struct tagTAVRINCruiseInfo {
    int32_t iCruiseID;     /**< The cruise's number; a device that names its tours itself has them numbered as
                                presets are. */
    char szCruiseName[32]; /**< Its name, zero-terminated; a reading gives at most 31 characters. */
    int32_t iPointNum;     /**< Points in use; a count above 32 sends the first 32, one below 0 none. */
    tagTAVRINCruisePoint astCruisePoint[32]; /**< The points, in the order visited. */
} tagTAVRINCruiseInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINCruiseInfo, 552);

/** The cruises of a channel. */
typedef struct tagTAVRINCruiseList {
    int32_t iCruiseNum; /**< Entries filled, at most 16; the entries after them keep what they held. */
    tagTAVRINCruiseInfo astCruiseInfo[16]; /**< The cruises, from the first. */
} tagTAVRINCruiseList;
TAVRIN_ASSERT_SIZE(tagTAVRINCruiseList, 4 + 16 * 552);

/** The tracks of a channel. */
typedef struct tagTAVRINPtzTrackinfo {
    int32_t iTrackNum;         /**< 0 or 1: the device reports its first track only. */
    char aszTrackName[16][64]; /**< Track names, each at most 63 characters and a terminating zero. */
} tagTAVRINPtzTrackinfo;
TAVRIN_ASSERT_SIZE(tagTAVRINPtzTrackinfo, 4 + 16 * 64);

/** The target of an absolute move, in the device's generic position spaces (-1 to 1 for pan and tilt). */
typedef struct tagTAVRINPTZAbsoluteMove {
    float fPanTiltX; /**< Pan, -1 to 1. */
    float fPanTiltY; /**< Tilt, -1 to 1. */
    float fZoomX;    /**< Zoom, 0 to 1. */
} tagTAVRINPTZAbsoluteMove;
TAVRIN_ASSERT_SIZE(tagTAVRINPTZAbsoluteMove, 12);

/**
 * Where the camera points and whether it moves, as #TAVRIN_GET_PTZSTATUS reads it. A part that the device does not
 * report stays 0.
 */
typedef struct tagTAVRINPTZStatus {
    float fPanTiltX;            /**< Pan, -1 to 1. */
    float fPanTiltY;            /**< Tilt, -1 to 1. */
    float fZoomX;               /**< Zoom, 0 to 1. */
    int32_t iPanTiltMoveStatus; /**< 0 idle, 1 moving, 2 unknown. */
    int32_t iZoomMoveStatus;    /**< The same for the zoom. */
} tagTAVRINPTZStatus;
TAVRIN_ASSERT_SIZE(tagTAVRINPTZStatus, 20);

TAVRIN_BEGIN_DECLS

/**
 * Sets, clears or goes to a preset of a channel.
 *
 * @param lpUserID the device handle.
 * @param dwChannelID the channel.
 * @param dwPTZPresetCmd #TAVRIN_PTZ_PRESET_SET, #TAVRIN_PTZ_PRESET_CLEAR or #TAVRIN_PTZ_PRESET_GOTO; another
 *        command fails with #TAVRIN_E_INVALID_PARAM and sends nothing.
 * @param pszPresetName the name of a preset being set (must not be null then); read only, ignored otherwise.
 * @param dwPresetID the preset's number. The device is sent it as the preset's token; a device that names its
 *        presets itself (it refuses such a token, or lists others) has a new preset made without one, and the
 *        number is then kept with the token it chose, as the presets read through #TAVRIN_GET_PTZPRESETS are,
 *        for the device's address and port while the process runs (a later login finds the same numbers).
 * @return #TAVRIN_TRUE or #TAVRIN_FALSE.
 */
TAVRIN_API int32_t TAVRIN_PTZPreset_Other(void* lpUserID, int32_t dwChannelID, int32_t dwPTZPresetCmd,
                                          char* pszPresetName, int32_t dwPresetID);

/**
 * Moves, stops or switches: one of the command codes above.
 *
 * @param lpUserID the device handle.
 * @param dwChannelID the channel.
 * @param dwPTZCommand a command code; another fails with #TAVRIN_E_INVALID_PARAM and sends nothing. The focus
 *        codes go to the imaging service (#TAVRIN_E_NOT_SUPPORTED without one, as the file's head says); the auxiliary
 *        switches that the channel does not list fail with #TAVRIN_E_FUNCTION_UNAVAILABLE.
 * @param dwSpeed the speed of a move, 9 for full speed; ignored by the stops and switches.
 * @return #TAVRIN_TRUE or #TAVRIN_FALSE.
 */
TAVRIN_API int32_t TAVRIN_PTZControl_Other(void* lpUserID, int32_t dwChannelID, int32_t dwPTZCommand, int32_t dwSpeed);

/**
 * Stores or goes to a channel's home position.
 *
 * @param dwPTZHomePositionCmd #TAVRIN_PTZ_HOME_SET or #TAVRIN_PTZ_HOME_GOTO; another fails with
 *        #TAVRIN_E_INVALID_PARAM and sends nothing.
 * @return #TAVRIN_TRUE or #TAVRIN_FALSE.
 */
TAVRIN_API int32_t TAVRIN_PTZHomePosition_Other(void* lpUserID, int32_t dwChannelID, int32_t dwPTZHomePositionCmd);

/**
 * Creates, changes, deletes, starts or stops a cruise of a channel.
 *
 * @param dwPTZCruiseCmd one of the cruise commands; another fails with #TAVRIN_E_INVALID_PARAM and sends nothing.
 * @param pstCruiseInfo the cruise, only read: its number names it, except on creation, when the device numbers it
 *        (read the list to learn the number); name and points are sent by create and modify.
 * @return #TAVRIN_TRUE or #TAVRIN_FALSE.
 */
TAVRIN_API int32_t TAVRIN_PTZCruise_Other(void* lpUserID, int32_t dwChannelID, int32_t dwPTZCruiseCmd,
                                          tagTAVRINCruiseInfo* pstCruiseInfo);

/**
 * Reads the cruises of a channel.
 *
 * @param pstCruiseList filled on success; on failure left as it was.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_FAILED also when the channel has no cruise.
 */
TAVRIN_API int32_t TAVRIN_PTZGetCruise(void* lpUserID, int32_t dwChannelID, tagTAVRINCruiseList* pstCruiseList);

/**
 * Reads the first track of a channel.
 *
 * @param pstTrackCruiseInfo filled on success; on failure left as it was.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_FUNCTION_UNAVAILABLE for a channel without tracks.
 */
TAVRIN_API int32_t TAVRIN_PTZGetTrackCruise(void* lpUserID, int32_t dwChannelID,
                                            tagTAVRINPtzTrackinfo* pstTrackCruiseInfo);

/**
 * Creates, records, runs, stops or deletes a track of a channel.
 *
 * @param dwPTZTrackCruiseCmd one of the track commands; another fails with #TAVRIN_E_INVALID_PARAM and sends
 *        nothing.
 * @param pszTrackCruiseName the track's name; #TAVRIN_PTZ_TRACK_CREATE writes the new track's name into it, at
 *        most 7 characters and a terminator, so it must hold 8 bytes.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_FUNCTION_UNAVAILABLE for a channel without tracks.
 */
TAVRIN_API int32_t TAVRIN_PTZTrackCruise(void* lpUserID, int32_t dwChannelID, int32_t dwPTZTrackCruiseCmd,
                                         char* pszTrackCruiseName);

/**
 * Moves a channel's camera to a position, at the device's own speed.
 *
 * @param pstAbsoluteMove the position, only read; not checked against the device's range.
 * @return #TAVRIN_TRUE or #TAVRIN_FALSE.
 */
TAVRIN_API int32_t TAVRIN_PTZAbsoluteMove(void* lpUserID, int32_t dwChannelID,
                                          tagTAVRINPTZAbsoluteMove* pstAbsoluteMove);

/**
 * Zooms into the area drawn over the picture when it was drawn from left to right, else out of it.
 *
 * @param pstPTZOperateArea the area, only read. Each value must lie in 0 to 15000, and a rectangle less than 50
 *        wide or high (but not flat) is taken for a slip: both fail with #TAVRIN_E_INVALID_PARAM.
 * @return #TAVRIN_TRUE or #TAVRIN_FALSE; the zoom is the maker's own service, and a device of another make fails at
 *         once with #TAVRIN_E_NOT_SUPPORTED.
 */
TAVRIN_API int32_t TAVRIN_PTZSelZoomIn_Other(void* lpUserID, int32_t dwChannelID,
                                             tagTAVRINPtzOperateAreaInfo* pstPTZOperateArea);

/**
 * Sets, clears or goes to a preset of the channel that a play handle shows: TAVRIN_PTZPreset_Other() on the play
 * handle's device and channel.
 *
 * @param lpPlayHandle a play handle of live view or playback.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_PLAY_HANDLE_NOT_FOUND for a play handle that is not open,
 *         #TAVRIN_E_USER_NOT_ONLINE when its device has logged out.
 */
TAVRIN_API int32_t TAVRIN_PTZPreset(void* lpPlayHandle, int32_t dwPTZPresetCmd, char* pszPresetName,
                                    int32_t dwPresetID);

/**
 * Moves, stops or switches the camera that a play handle shows: TAVRIN_PTZControl_Other() on the play handle's
 * device and channel.
 *
 * @param lpPlayHandle a play handle of live view or playback.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_PLAY_HANDLE_NOT_FOUND for a play handle that is not open,
 *         #TAVRIN_E_USER_NOT_ONLINE when its device has logged out.
 */
TAVRIN_API int32_t TAVRIN_PTZControl(void* lpPlayHandle, int32_t dwPTZCommand, int32_t dwSpeed);

/**
 * Stores or goes to the home position of the channel that a play handle shows: TAVRIN_PTZHomePosition_Other() on
 * the play handle's device and channel.
 *
 * @param lpPlayHandle a play handle of live view or playback.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_PLAY_HANDLE_NOT_FOUND for a play handle that is not open,
 *         #TAVRIN_E_USER_NOT_ONLINE when its device has logged out.
 */
TAVRIN_API int32_t TAVRIN_PTZHomePosition(void* lpPlayHandle, int32_t dwPTZHomePositionCmd);

/**
 * Creates, changes, deletes, starts or stops a cruise of the channel that a play handle shows:
 * TAVRIN_PTZCruise_Other() on the play handle's device and channel.
 *
 * @param lpPlayHandle a play handle of live view or playback.
 * @param pstCruiseInfo the cruise, only read.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_PLAY_HANDLE_NOT_FOUND for a play handle that is not open,
 *         #TAVRIN_E_USER_NOT_ONLINE when its device has logged out.
 */
TAVRIN_API int32_t TAVRIN_PTZCruise(void* lpPlayHandle, int32_t dwPTZCruiseCmd, tagTAVRINCruiseInfo* pstCruiseInfo);

/**
 * Zooms into or out of an area drawn over the picture of a play handle: TAVRIN_PTZSelZoomIn_Other() on the play
 * handle's device and channel. The area is checked before the play handle is looked up.
 *
 * @param lpPlayHandle a play handle of live view or playback.
 * @param pstPTZOperateArea the area, checked as there. Unlike TAVRIN_PTZSelZoomIn_Other(), once the play handle is
 *        found the record is converted in place to the coordinates sent: the picture's centre is (0, 0), x grows
 *        to the right and y upwards, and the edges are at -5000 and +5000; so (2000, 3000)-(8000, 7000) becomes
 *        (-3000, 2000)-(3000, -2000), which a second call refuses. A call that fails before the play handle is
 *        found leaves it as it was.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_PLAY_HANDLE_NOT_FOUND for a play handle that is not open,
 *         #TAVRIN_E_USER_NOT_ONLINE when its device has logged out.
 */
TAVRIN_API int32_t TAVRIN_PTZSelZoomIn(void* lpPlayHandle, tagTAVRINPtzOperateAreaInfo* pstPTZOperateArea);

TAVRIN_END_DECLS

#ifdef __cplusplus
/** Does nothing and returns -1; kept for older callers, with C++ linkage. The last error is left alone. */
TAVRIN_API int32_t TAVRIN_PTZTrack(void* lpPlayHandle, int32_t dwPTZTrackCmd);
/** Does nothing and returns -1; kept for older callers, with C++ linkage. The last error is left alone. */
TAVRIN_API int32_t TAVRIN_PTZTrack_Other(void* lpUserID, int32_t dwChannelID, int32_t dwPTZTrackCmd);
#endif

#endif
