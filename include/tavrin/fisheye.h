/** @file
 * Fish-eye pictures of a play handle: whether the stream is one, its circle, the display and installation modes,
 * and the mouse events that drag and zoom inside a corrected view. The player does not correct fish-eye pictures:
 * no stream is one, and the other calls fail with the player's code 811 plus 1000.
 */
#ifndef TAVRIN_FISHEYE_H
#define TAVRIN_FISHEYE_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** A point of the picture, in the player's coordinates; each fits 16 bits. */
typedef struct tagTAVRINPoint {
    int32_t iX; /**< The horizontal coordinate. */
    int32_t iY; /**< The vertical coordinate. */
} tagTAVRINPoint;
TAVRIN_ASSERT_SIZE(tagTAVRINPoint, 8);

/** Mouse events of TAVRIN_SetMouseMoveMode(). */
enum { TAVRIN_MOUSE_MOVE = 0, TAVRIN_MOUSE_LBUTTON_DOWN = 1, TAVRIN_MOUSE_LBUTTON_UP = 2, TAVRIN_MOUSE_WHEEL = 3 };

/** `*pbFishEyeStream` becomes 1 for a fish-eye stream, else 0. */
TAVRIN_API int32_t TAVRIN_IsFishEyeStream(void* lpPlayHandle, int32_t* pbFishEyeStream);
/** The circle around `pstCenterPoint`: its radius into `*pudwRadius`; `pExtra` is the player's. */
TAVRIN_API int32_t TAVRIN_GetFishEyeParam(void* lpPlayHandle, const tagTAVRINPoint* pstCenterPoint,
                                          uint32_t* pudwRadius, void* pExtra);
/** Sets the player's fish-eye correction: its PTZ view mode and how the camera is mounted. */
TAVRIN_API int32_t TAVRIN_SetPtzAndFixMode(void* lpPlayHandle, int32_t dwPtzMode, int32_t dwInstallMode);
/** The fish-eye PTZ view mode and mounting that TAVRIN_SetPtzAndFixMode set. */
TAVRIN_API int32_t TAVRIN_GetPtzAndFixMode(void* lpPlayHandle, int32_t* pdwPtzMode, int32_t* pdwInstallMode);
/**
 * A mouse event (TAVRIN_MOUSE_*) at `pstPoint`, with the button flags and, for the wheel, its turn.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for another event or a null argument.
 */
TAVRIN_API int32_t TAVRIN_SetMouseMoveMode(void* lpPlayHandle, int32_t dwEvent, uint32_t udwFlags, int16_t wDelta,
                                           const tagTAVRINPoint* pstPoint);

TAVRIN_END_DECLS

#endif
