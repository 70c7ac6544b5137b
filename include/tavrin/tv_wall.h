/** @file
 * The video outputs of a network video decoder: each output is split into panes, and each pane shows the stream
 * that one of the decoder's receivers pulls from an address. These functions read what the outputs support, set
 * an output's pane count and video standard, put a live or recorded stream on a pane, list what the panes show
 * and stop a pane.
 *
 * An output is named by its channel number, counted from 1 in the order in which the decoder listed its outputs
 * at login; a pane by its number, counted from 1 in the order of the output's layout. A channel that the decoder
 * did not list gives #TAVRIN_E_INVALID_PARAM.
 */
#ifndef TAVRIN_TV_WALL_H
#define TAVRIN_TV_WALL_H

#include "tavrin/types.h"
#include "tavrin/xw.h"

TAVRIN_BEGIN_DECLS

/** The most supported pane counts and video standards that one output's profile holds. */
#define TAVRIN_MAX_OUTPUT_CAP_NUM 32
/** The most panes that a receiver list holds. */
#define TAVRIN_MAX_RECEIVER_NUM 64

/** What one video output supports, as the decoder describes it. Every number is the decoder's own code. */
typedef struct tagTAVRINVideoOutChlprofiles {
    int32_t iDefaultPane;    /**< The default pane count; -1 when the decoder gives it without a value. */
    int32_t iSupportMaxPane; /**< The largest pane count. */
    /** The supported pane counts, in the decoder's order; slots beyond those it lists keep their values. */
    int32_t aiSupportPane[TAVRIN_MAX_OUTPUT_CAP_NUM];
    int32_t iDefaultStandard;    /**< The default video standard. */
    int32_t iSupportStandardNum; /**< The number of valid entries of aiSupportStandard. */
    /** The supported video standards; TAVRIN_GetVideoOutProfiles() sets the slots beyond them to 255. */
    int32_t aiSupportStandard[TAVRIN_MAX_OUTPUT_CAP_NUM];
} tagTAVRINVideoOutChlprofiles;
TAVRIN_ASSERT_SIZE(tagTAVRINVideoOutChlprofiles, 272);

/** The profiles of all outputs: the caller's array and its length. */
typedef struct tagTAVRINVideoOutALLprofiles {
    int32_t iNum; /**< The entries of pstChlProfiles; never changed. */
    /** One entry per output that has a description, in the decoder's order; entries beyond them are left alone. */
    tagTAVRINVideoOutChlprofiles* pstChlProfiles;
} tagTAVRINVideoOutALLprofiles;
TAVRIN_ASSERT_SIZE(tagTAVRINVideoOutALLprofiles, 16);

/** A live stream to put on a pane. */
typedef struct tagTAVRINPriviewTVWallInfo {
    uint16_t usChlID;       /**< The output. */
    uint16_t usPaneIndex;   /**< The pane, from 1 to the output's pane count. */
    int32_t iStreamType;    /**< 0 RTP unicast, 1 RTP multicast. */
    char szUrl[260];        /**< The address that the pane's receiver pulls, terminated. */
    int32_t iTransProtocol; /**< 0 UDP, 1 TCP, 2 RTSP, 3 HTTP. */
} tagTAVRINPriviewTVWallInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINPriviewTVWallInfo, 272);

/** A recorded stream to put on a pane, with the span to play. */
typedef struct tagTAVRINReplayTVWallInfo {
    uint16_t usChlID;       /**< The output. */
    uint16_t usPaneIndex;   /**< The pane, from 1 to the output's pane count. */
    int32_t iStreamType;    /**< As in tagTAVRINPriviewTVWallInfo. */
    int64_t tBeginTime;     /**< Written in decimal into the receiver's replay configuration, as it is. */
    int64_t tEndTime;       /**< End of the span, written as tBeginTime is. */
    char szUrl[260];        /**< The address that the pane's receiver pulls, terminated. */
    int32_t iTransProtocol; /**< As in tagTAVRINPriviewTVWallInfo. */
} tagTAVRINReplayTVWallInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINReplayTVWallInfo, 288);

/** The receiver of one pane. */
typedef struct tagTAVRINReceiverInfo {
    uint16_t usPaneIndex;   /**< The pane, from 1. */
    int32_t iMode;          /**< 0 AutoConnect, 1 AlwaysConnect, 2 NeverConnect, 3 Unknown. */
    int32_t iStreamType;    /**< As in tagTAVRINPriviewTVWallInfo. */
    int32_t iTransProtocol; /**< As in tagTAVRINPriviewTVWallInfo. */
    char szUrl[260];        /**< The receiver's media address, at most 259 characters. */
    uint8_t byRes[64];      /**< Reserved; never read or written. */
} tagTAVRINReceiverInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINReceiverInfo, 340);

/** What the panes of one output receive. */
typedef struct tagTAVRINReceiverInfoList {
    int32_t iNum; /**< The entries filled: the output's pane count, at most #TAVRIN_MAX_RECEIVER_NUM. */
    tagTAVRINReceiverInfo astReceiverInfo[TAVRIN_MAX_RECEIVER_NUM]; /**< One entry per pane of the output. */
} tagTAVRINReceiverInfoList;
TAVRIN_ASSERT_SIZE(tagTAVRINReceiverInfoList, 4 + 64 * 340);

/**
 * Reads what each output supports: its pane counts and video standards. All 32 aiSupportStandard slots of each of
 * the iNum entries are first set to 255; then entry k is filled from the description of the k-th output that has
 * one, for as many as the array holds.
 *
 * @param lpUserID the device handle of a decoder.
 * @param pstDCProfiles the caller's array and its length.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer, a negative iNum or a null
 *         array with iNum above 0 (nothing is written or sent), #TAVRIN_E_NULL_POINT for a null description
 *         text, -1 for a description that cannot be read or lacks a part, else the code of the device's reply
 *         (entries filled before a failing one stay filled).
 */
TAVRIN_API int32_t TAVRIN_GetVideoOutProfiles(void* lpUserID, tagTAVRINVideoOutALLprofiles* pstDCProfiles);

/**
 * Reads an output's pane count: the number of panes of its layout.
 *
 * @param lpUserID the device handle.
 * @param dwChannelID the output.
 * @param pdwPaneNum receives the count.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer or an unknown output, else
 *         the code of the device's reply.
 */
TAVRIN_API int32_t TAVRIN_GetTVWallChlPaneNum(void* lpUserID, int32_t dwChannelID, int32_t* pdwPaneNum);

/**
 * Replaces an output's layout by one of that many panes, each with an empty token and an empty area, for the
 * decoder to arrange; a count of 0 or below sends a layout without panes.
 *
 * @param pdwPaneNum the count; only read.
 * @return as TAVRIN_GetTVWallChlPaneNum().
 */
TAVRIN_API int32_t TAVRIN_SetTVWallChlPaneNum(void* lpUserID, int32_t dwChannelID, int32_t* pdwPaneNum);

/**
 * Reads an output's video standard, one of the codes of its profile.
 *
 * @param pdwChlVideoFormat receives the code.
 * @return as TAVRIN_GetTVWallChlPaneNum(), and -1 when the output's configuration carries no standard.
 */
TAVRIN_API int32_t TAVRIN_GetChlVideoFormat(void* lpUserID, int32_t dwChannelID, int32_t* pdwChlVideoFormat);

/**
 * Writes an output's video standard.
 *
 * @param pdwChlVideoFormat the code; only read.
 * @return as TAVRIN_GetTVWallChlPaneNum().
 */
TAVRIN_API int32_t TAVRIN_SetChlVideoFormat(void* lpUserID, int32_t dwChannelID, int32_t* pdwChlVideoFormat);

/**
 * Points a pane's receiver at a live stream: its address, stream type and transport, the receiver's mode as it
 * was. The receiver is then remembered, so that TAVRIN_StopPlayToTVWall() of that pane deletes it.
 *
 * @param lpUserID the device handle.
 * @param pstTvWallInfo the output, pane and stream; only read.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer, an unknown output or a pane
 *         outside 1 to the output's pane count (no receiver is asked), else the code of the device's reply; the
 *         receiver then stays as it was.
 */
TAVRIN_API int32_t TAVRIN_RealPlayToTVWall(void* lpUserID, tagTAVRINPriviewTVWallInfo* pstTvWallInfo);

/**
 * As TAVRIN_RealPlayToTVWall(), for a recorded stream: the receiver's configuration also carries the span to play.
 *
 * @param pstRePlayTvWallInfo the output, pane, stream and span; only read.
 */
TAVRIN_API int32_t TAVRIN_PlayBackToTVWall(void* lpUserID, tagTAVRINReplayTVWallInfo* pstRePlayTvWallInfo);

/**
 * Reads the receiver of every pane of an output, pane after pane, and remembers each as a play does. iNum is set
 * to the pane count first (at most #TAVRIN_MAX_RECEIVER_NUM panes are read); when a pane fails the call ends with
 * its code and the entries before it stay filled.
 *
 * @param lpUserID the device handle.
 * @param usChlID the output.
 * @param pstReceiverInfoList receives the list.
 * @return as TAVRIN_GetTVWallChlPaneNum().
 */
TAVRIN_API int32_t TAVRIN_GetReceiverInfoList(void* lpUserID, uint16_t usChlID,
                                              tagTAVRINReceiverInfoList* pstReceiverInfoList);

/**
 * Deletes the receiver of a pane that a play or a listing remembered. The pane is forgotten only once the decoder
 * has deleted the receiver, so that a failed stop can be tried again.
 *
 * @param lpUserID the device handle.
 * @param usChlID the output.
 * @param usPaneIndex the pane, from 1.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for pane 0 (before the handle is looked at) or a
 *         pane with no remembered receiver, else the code of the device's reply.
 */
TAVRIN_API int32_t TAVRIN_StopPlayToTVWall(void* lpUserID, uint16_t usChlID, uint16_t usPaneIndex);

/* Passive decoding: the application feeds a pane of an XW video wall itself. The pane is told to pull the stream
 * from this computer (a live play of the source with `udwTCPMode` 1), and the data would then travel over a
 * connection of the task's own to the decoder, at the port that the source's address names. This library has no
 * such transport yet: every start fails with #TAVRIN_E_FAILED, after it has stopped the decoder's task again, and
 * no task ever has data to send. */

/** A block of data for a passive-decoding task. */
typedef struct tagTAVRINPassiveDecodeSend {
    uint32_t udwSendParam1; /**< Handed to the transport with the data. */
    uint32_t udwSendParam2; /**< Handed to the transport with the data. */
    char* pszData;          /**< The data; not looked at here. */
} tagTAVRINPassiveDecodeSend;
TAVRIN_ASSERT_SIZE(tagTAVRINPassiveDecodeSend, 16);

/**
 * Starts a passive-decoding task on a pane: a live play of the source (see TAVRIN_XW_StartRealPlay()), then the
 * task's data connection to the decoder at the port after the last ':' of the source's `szURL`, by the source's
 * `udwTransMode`. When the connection fails, the decoder's task is stopped and forgotten.
 *
 * @param lpUserID the device handle of the decoder.
 * @param pstDisplayerID the pane; copied, so it need not outlive the call.
 * @param pstVideoSource the source; only read.
 * @param pudwTaskNo receives the decoder's task number.
 * @return #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer or a non-empty `szURL` without ':' (nothing is
 *         sent), the code of TAVRIN_XW_StartRealPlay() when the decoder does not start the task, else
 *         #TAVRIN_E_FAILED, as no data connection can be made.
 */
TAVRIN_API int32_t TAVRIN_StartPassiveDecode(void* lpUserID, tagTAVRINXWDisplayerID* pstDisplayerID,
                                             tagTAVRINXWVideoSource* pstVideoSource, uint32_t* pudwTaskNo);

/**
 * Sends a block of data to a passive-decoding task.
 *
 * @param lpUserID the device handle.
 * @param dwPSHandle the task number that the start gave.
 * @param pstSendData the data; only read.
 * @return #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer, #TAVRIN_E_FAILED for a task without a data
 *         connection, which is every task as long as no transport exists.
 */
TAVRIN_API int32_t TAVRIN_SendPassiveData(void* lpUserID, int32_t dwPSHandle, tagTAVRINPassiveDecodeSend* pstSendData);

/**
 * Stops a passive-decoding task: the decoder's task on its pane, then its data connection.
 *
 * @param lpUserID the device handle.
 * @param dwPSHandle the task number that the start gave.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_FAILED for a task that was not started here or has no data
 *         connection, else the code of the decoder's reply to the stop, and the task stays.
 */
TAVRIN_API int32_t TAVRIN_StopPassiveDecode(void* lpUserID, int32_t dwPSHandle);

TAVRIN_END_DECLS

#endif
