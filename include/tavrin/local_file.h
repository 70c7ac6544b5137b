/** @file
 * Playing a recording from the application's own disk, without a device, on a play handle.
 *
 * The handle takes the controls of an open play handle (sound, snapshots, statistics, callbacks) and is ended by
 * TAVRIN_StopPlayMediaFile (or TAVRIN_StopRealPlay). Player failures are reported as the player's code plus 1000.
 */
#ifndef TAVRIN_LOCAL_FILE_H
#define TAVRIN_LOCAL_FILE_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/**
 * Opens the file `pszFilename` (MP4, QuickTime, Matroska or MPEG-TS, as the recording functions write them) and
 * reads far enough to know that it plays and how long it is.
 * @return the play handle, or NULL: 5 for a name of 260 bytes or more, the player's code plus 1000 for a file that
 *         cannot be played.
 */
TAVRIN_API void* TAVRIN_OpenMediaFile(const char* pszFilename);
/** Starts playing the file into the X11 window `lpPlayWnd` (a window ID cast to a pointer), with its sound. */
TAVRIN_API int32_t TAVRIN_StartPlayMediaFile(void* lpPlayHandle, void* lpPlayWnd);
/** The file's length in seconds; works from the open on. */
TAVRIN_API int32_t TAVRIN_GetMediaFileTime(void* lpPlayHandle, int32_t* pdwTotalTime);
/**
 * Closes the file and ends the handle, whether it was started or not. A failed close is reported, and the handle
 * is ended all the same.
 */
TAVRIN_API int32_t TAVRIN_StopPlayMediaFile(void* lpPlayHandle);

TAVRIN_END_DECLS

#endif
