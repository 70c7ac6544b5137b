/** @file
 * A channel's picture: brightness, contrast, saturation and sharpness, focus mode, IR-cut filter and defogging (read
 * and written by command code, see config.h), and the image capabilities and enhancement values of a HYLA device.
 */
#ifndef TAVRIN_IMAGING_H
#define TAVRIN_IMAGING_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/**
 * The picture values of a channel (#TAVRIN_GET_IMAGECFG, #TAVRIN_SET_IMAGECFG), each on a scale of 0 to 255. The
 * device's own values are scaled by the width of its range, without an offset: a read gives value * 255 /
 * (max - min), truncated, and leaves a field alone whose range the device gives as empty; a write sends value *
 * (max - min) / 255, except that a field still as the channel's last read gave it sends the device's value of that
 * read, so that values read and written back unchanged stay exactly as they were. A write leaves the device's other
 * imaging settings as they are.
 */
typedef struct tagTAVRINImagingSetting {
    int32_t dwContrast;   /**< Contrast, 0 to 255. */
    int32_t dwBrightness; /**< Brightness, 0 to 255. */
    int32_t dwSaturation; /**< Colour saturation, 0 to 255. */
    int32_t dwSharpness;  /**< Sharpness, 0 to 255. */
    uint8_t byRes[252];   /**< Reserved; never read or written. */
} tagTAVRINImagingSetting;
TAVRIN_ASSERT_SIZE(tagTAVRINImagingSetting, 268);

/** A channel's focus mode (#TAVRIN_GET_FOCUSINFO, #TAVRIN_SET_FOCUSINFO). */
typedef struct tagTAVRINFocusInfo {
    /** 1 automatic, 2 manual. A write of any other value asks for automatic focus; a read of a mode that the
     *  library does not know leaves the field alone. */
    int32_t iFocusMode;
    uint8_t byRes[16]; /**< Reserved; never read or written. */
} tagTAVRINFocusInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINFocusInfo, 20);

/** A channel's IR-cut filter (#TAVRIN_GET_IRCUTFILTERINFO, #TAVRIN_SET_IRCUTFILTERINFO). */
typedef struct tagTAVRINIrFilterInfo {
    int32_t iIrCutMode; /**< 0 filter on, 1 filter off, 2 automatic; another value is refused with 5. */
    uint8_t byRes[16];  /**< Reserved; never read or written. */
} tagTAVRINIrFilterInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINIrFilterInfo, 20);

/** A channel's defogging (#TAVRIN_GET_DEFOGGINGINFO, #TAVRIN_SET_DEFOGGINGINFO). */
typedef struct tagTAVRINDefoggingInfo {
    /** 0 on, 1 off; another value is refused with 5, and so is a device's mode other than "ON" and "OFF" (such as
     *  "AUTO") on a read. */
    int32_t iDefogMode;
    float fDefogLevel; /**< The device's level unchanged; a read of mode off leaves it alone. */
    uint8_t byRes[64]; /**< Reserved; never read or written. */
} tagTAVRINDefoggingInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINDefoggingInfo, 72);

/** The most rotation modes that tagTAVRINImageCapabilities holds. */
#define TAVRIN_MAX_ROTATION_MODE_NUM 16

/** What a channel's image enhancement offers. */
typedef struct tagTAVRINImageCapabilities {
    int32_t bIsSupportCfg;         /**< 1 when the channel's image can be configured. */
    int32_t iImageRotationModeNum; /**< The number of rotation modes as the device announces it. */
    /** The rotation mode codes in the device's order, at most the first 16, whatever the announced number says;
     *  slots after the device's list keep their values. */
    uint32_t audwImageRotationModeList[TAVRIN_MAX_ROTATION_MODE_NUM];
    int32_t bIsSupportSharpness;     /**< 1 when the sharpness can be set. */
    int32_t bIsSupport2DNoiseReduce; /**< 1 when the 2D noise reduction can be set. */
    int32_t bIsSupport3DNoiseReduce; /**< 1 when the 3D noise reduction can be set. */
} tagTAVRINImageCapabilities;
TAVRIN_ASSERT_SIZE(tagTAVRINImageCapabilities, 84);

/** A channel's image enhancement values, in the device's own scale; the library neither checks nor converts them. */
typedef struct tagTAVRINImagingEnhance {
    uint32_t udwBrightness;    /**< Brightness. */
    uint32_t udwContrast;      /**< Contrast. */
    uint32_t udwSaturation;    /**< Colour saturation. */
    uint32_t udwSharpness;     /**< Sharpness. */
    uint32_t udwImageRotation; /**< One of the rotation mode codes of the capabilities. */
    uint32_t udw2DNoiseReduce; /**< Strength of the 2D noise reduction. */
    uint32_t udw3DNoiseReduce; /**< Strength of the 3D noise reduction. */
} tagTAVRINImagingEnhance;
TAVRIN_ASSERT_SIZE(tagTAVRINImagingEnhance, 28);

/**
 * Reads what a channel's image enhancement offers, from a HYLA device. The channel goes to the device as it is
 * given (a camera's first channel is asked for as 1), unlike the two enhancement functions below. A field that the
 * device leaves out keeps its value, and fields read before a failure hold the device's values.
 *
 * @param lpUserID the device handle.
 * @param dwChannelID the channel.
 * @param pstImageCap receives the capabilities.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer, #TAVRIN_E_USER_NOT_ONLINE,
 *         #TAVRIN_E_JSON_ERROR when the reply lacks "Enhance" or the rotation mode list or that list is empty,
 *         #TAVRIN_E_NOT_AUTHORIZED for an authentication scheme other than Digest and Basic, #TAVRIN_E_FAILED when
 *         the exchange fails, else the device's status code.
 */
TAVRIN_API int32_t TAVRIN_GetChnImgCapabilities(void* lpUserID, int32_t dwChannelID,
                                                tagTAVRINImageCapabilities* pstImageCap);

/**
 * Writes a channel's seven image enhancement values to a HYLA device. A camera counts its channels from 0, so its
 * channel 1 is sent as 0. The write succeeds only when the device's reply carries "Data".
 *
 * @param lpUserID the device handle.
 * @param dwChannelID the channel (1 for the first).
 * @param pstImageEnhance the values; only read.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with the codes of TAVRIN_GetChnImgCapabilities() but the JSON one.
 */
TAVRIN_API int32_t TAVRIN_SetChnImgEnhance(void* lpUserID, int32_t dwChannelID,
                                           tagTAVRINImagingEnhance* pstImageEnhance);

/**
 * Reads a channel's seven image enhancement values from a HYLA device, the channel counted as for
 * TAVRIN_SetChnImgEnhance(). A value that the device leaves out keeps what the record held.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with the codes of TAVRIN_SetChnImgEnhance().
 */
TAVRIN_API int32_t TAVRIN_GetChnImgEnhance(void* lpUserID, int32_t dwChannelID,
                                           tagTAVRINImagingEnhance* pstImageEnhance);

TAVRIN_END_DECLS

#endif
