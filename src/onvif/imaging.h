// The client of a device's ONVIF imaging service, and the records in which a video source's picture settings, their
// ranges and focus moves travel between it and the device object. The records follow the service's schema element
// by element; only the picture values, the focus and IR-cut filter modes, defogging and the continuous focus speed
// are ever filled, the rest is carried along by copies. Enumerations travel as their order numbers in the schema.
#pragma once

#include <cstdint>
#include <string>

#include "onvif/ptz2.h"
#include "soap/soap_request.h"

class COnvifRectangle {
public:
    float m_fBottom = 0.0F;
    float m_fTop = 0.0F;
    float m_fRight = 0.0F;
    float m_fLeft = 0.0F;
};

class COnvifBacklightCompensation {
public:
    std::int32_t m_iMode = 0; ///< 0 OFF, 1 ON
    float m_fLevel = 0.0F;
};

class COnvifExposure {
public:
    std::int32_t m_iMode = 0;     ///< 0 AUTO, 1 MANUAL
    std::int32_t m_iPriority = 0; ///< 0 LowNoise, 1 FrameRate
    COnvifRectangle m_oWindow;
    float m_fMinExposureTime = 0.0F;
    float m_fMaxExposureTime = 0.0F;
    float m_fMinGain = 0.0F;
    float m_fMaxGain = 0.0F;
    float m_fMinIris = 0.0F;
    float m_fMaxIris = 0.0F;
    float m_fExposureTime = 0.0F;
    float m_fGain = 0.0F;
    float m_fIris = 0.0F;
};

class COnvifFocus {
public:
    std::int32_t m_iAutoFocusMode = 0; ///< 0 AUTO, 1 MANUAL
    float m_fDefaultSpeed = 0.0F;
    float m_fNearLimit = 0.0F;
    float m_fFarLimit = 0.0F;
};

class COnvifWideDynamicRange {
public:
    std::int32_t m_iMode = 0; ///< 0 OFF, 1 ON
    float m_fLevel = 0.0F;
};

class COnvifWhiteBalance {
public:
    std::int32_t m_iMode = 0; ///< 0 AUTO, 1 MANUAL
    float m_fCrGain = 0.0F;
    float m_fCbGain = 0.0F;
};

class COnvifImageStabilization {
public:
    std::int32_t m_iMode = 0; ///< 0 OFF, 1 ON, 2 AUTO, 3 Extended
    float m_fLevel = 0.0F;
};

class COnvifIrCutFilterAutoAdjustment {
public:
    std::string m_strBoundaryType;
    float m_fBoundaryOffset = 0.0F;
    std::int64_t m_llResponseTime = 0; ///< milliseconds
};

class COnvifToneCompensation {
public:
    std::string m_strMode;
    float m_fLevel = 0.0F;
};

class COnvifDefogging {
public:
    std::string m_strMode; ///< "ON" or "OFF" when the device object writes it
    float m_fLevel = 0.0F;
};

class COnvifNoiseReduction {
public:
    float m_fLevel = 0.0F;
    std::int32_t m_iExtraNum = 0;
};

class COnvifImagingSettingExtension203 {
public:
    COnvifToneCompensation m_oToneCompensation;
    COnvifDefogging m_oDefogging;
    COnvifNoiseReduction m_oNoiseReduction;
};

class COnvifImagingSettingExtension202 {
public:
    std::int32_t m_iIrCutFilterAutoAdjustmentNum = 0;
    COnvifIrCutFilterAutoAdjustment m_oIrCutFilterAutoAdjustment;
    COnvifImagingSettingExtension203 m_oExtension;
};

class COnvifImagingSettingExtension {
public:
    std::int32_t m_iExtraNum = 0;
    std::string m_strExtra;
    COnvifImageStabilization m_oImageStabilization;
    COnvifImagingSettingExtension202 m_oExtension;
};

/** The picture settings of one video source, in the device's units. */
class COnvifImageInfo {
public:
    COnvifBacklightCompensation m_oBacklightCompensation;
    float m_fBrightness = 0.0F;
    float m_fColorSaturation = 0.0F;
    float m_fContrast = 0.0F;
    COnvifExposure m_oExposure;
    COnvifFocus m_oFocus;
    std::int32_t m_iIrCutFilter = 0; ///< 0 ON, 1 OFF, 2 AUTO
    float m_fSharpness = 0.0F;
    COnvifWideDynamicRange m_oWideDynamicRange;
    COnvifWhiteBalance m_oWhiteBalance;
    COnvifImagingSettingExtension m_oExtension;
    std::string m_strReserve;
};

class COnvifBLCOptions {
public:
    std::int32_t m_iModeNum = 0;
    std::int32_t m_iMode = 0;
    COnvifFloatRange m_oLevel;
};

class COnvifExposureOptions {
public:
    std::int32_t m_iModeNum = 0;
    std::int32_t m_iMode = 0;
    std::int32_t m_iPriorityNum = 0;
    std::int32_t m_iPriority = 0;
    COnvifFloatRange m_oMinExposureTime;
    COnvifFloatRange m_oMaxExposureTime;
    COnvifFloatRange m_oMinGain;
    COnvifFloatRange m_oMaxGain;
    COnvifFloatRange m_oMinIris;
    COnvifFloatRange m_oMaxIris;
    COnvifFloatRange m_oExposureTime;
    COnvifFloatRange m_oGain;
    COnvifFloatRange m_oIris;
};

class COnvifFocusOptions {
public:
    std::int32_t m_iAutoFocusModeNum = 0;
    std::int32_t m_iAutoFocusMode = 0;
    COnvifFloatRange m_oDefaultSpeed;
    COnvifFloatRange m_oNearLimit;
    COnvifFloatRange m_oFarLimit;
};

class COnvifWideDynamicRangeOptions {
public:
    std::int32_t m_iModeNum = 0;
    std::int32_t m_iMode = 0;
    COnvifFloatRange m_oLevel;
};

class COnvifWhiteBalanceOptions {
public:
    std::int32_t m_iModeNum = 0;
    std::int32_t m_iMode = 0;
    COnvifFloatRange m_oYrGain;
    COnvifFloatRange m_oYbGain;
};

class COnvifImageStabilizationOptions {
public:
    std::int32_t m_iModeNum = 0;
    std::int32_t m_iMode = 0;
    COnvifFloatRange m_oLevel;
};

class COnvifIrCutFilterAutoAdjustmentOptions {
public:
    std::int32_t m_iBoundaryTypeNum = 0;
    std::string m_strBoundaryType;
    std::int32_t m_iBoundaryOffset = 0; ///< 0 or 1
    COnvifDurationRange m_oResponseTimeRange;
};

class COnvifToneCompensationOptions {
public:
    std::int32_t m_iModeNum = 0;
    std::string m_strMode;
    std::int32_t m_iLevel = 0; ///< 0 or 1
    std::int32_t m_iExtraNum = 0;
};

class COnvifDefoggingOptions {
public:
    std::int32_t m_iModeNum = 0;
    std::string m_strMode;
    std::int32_t m_iLevel = 0; ///< 0 or 1
    std::int32_t m_iExtraNum = 0;
};

class COnvifNoiseReductionOptions {
public:
    std::int32_t m_iLevel = 0; ///< 0 or 1
    std::int32_t m_iExtraNum = 0;
};

class COnvifImagingOptionsExtension203 {
public:
    COnvifToneCompensationOptions m_oToneCompensation;
    COnvifDefoggingOptions m_oDefogging;
    COnvifNoiseReductionOptions m_oNoiseReduction;
};

class COnvifImagingOptionsExtension202 {
public:
    COnvifIrCutFilterAutoAdjustmentOptions m_oIrCutFilterAutoAdjustment;
    COnvifImagingOptionsExtension203 m_oExtension;
};

class COnvifImagingOptionsExtension {
public:
    std::int32_t m_iExtraNum = 0;
    std::string m_strExtra;
    COnvifImageStabilizationOptions m_oImageStabilization;
    COnvifImagingOptionsExtension202 m_oExtension;
};

/** The ranges of one video source's settings; the device object keeps them per channel once read. */
class COnvifImageOptions {
public:
    /** 1 once the device object has stored a successful read; the client never sets it. */
    std::int32_t m_iCached = 0;
    COnvifBLCOptions m_oBacklightCompensation;
    COnvifFloatRange m_oBrightness;
    COnvifFloatRange m_oColorSaturation;
    COnvifFloatRange m_oContrast;
    COnvifExposureOptions m_oExposure;
    COnvifFocusOptions m_oFocus;
    std::int32_t m_iIrCutFilterModeNum = 0;
    std::int32_t m_iIrCutFilterMode = 0;
    COnvifFloatRange m_oSharpness;
    COnvifWideDynamicRangeOptions m_oWideDynamicRange;
    COnvifWhiteBalanceOptions m_oWhiteBalance;
    COnvifImagingOptionsExtension m_oExtension;
};

class COnvifImagingAbsoluteMove {
public:
    float m_fPosition = 0.0F;
    float m_fSpeed = 0.0F;
};

class COnvifImagingRelativeMove {
public:
    float m_fDistance = 0.0F;
    float m_fSpeed = 0.0F;
};

class COnvifImagingContinuousMove {
public:
    float m_fSpeed = 0.0F; ///< its sign gives the direction
};

/** One focus move; only the continuous part is ever sent. */
class COnvifImageMove {
public:
    COnvifImagingAbsoluteMove m_oAbsolute;
    COnvifImagingRelativeMove m_oRelative;
    COnvifImagingContinuousMove m_oContinuous;
};

namespace ns_OstrelDEV {

/** The focus modes and IR-cut filter modes, in the service's order. */
enum EImagingMode {
    kAutoFocusAuto = 0,
    kAutoFocusManual = 1,
    kIrCutFilterOn = 0,
    kIrCutFilterOff = 1,
    kIrCutFilterAuto = 2,
};

/** What setImagingSettings changes in the device's settings before it writes them back. */
enum EImagingSelector {
    kImagingFocusMode = 1,  ///< the focus mode
    kImagingPicture = 2,    ///< brightness, colour saturation, contrast and sharpness
    kImagingDefogging = 3,  ///< defogging mode and level
    kImagingIrCutFilter = 4 ///< the IR-cut filter mode
};

/**
 * Every operation names the video source by its token and gives 0, the frame's codes (-1 "No Support." while the
 * imaging address is empty, the converted fault code after a failed call) or its own as noted. A failed read
 * leaves the caller's record as it was; the writes never change it.
 */
class CImaging : public CSoapClient {
public:
    CImaging();

    /** Replaces the imaging service address; empty means that the device has none. */
    void setImagingUrl(const std::string& strUrl);

    /**
     * Copies brightness, colour saturation, contrast, sharpness, IR-cut filter and focus mode, and the defogging mode
     * and level, each as far as the device reports it; what it leaves out keeps the record's value. -1 when the
     * reply has no settings.
     */
    int getImagingSettings(const std::string& strToken, COnvifImageInfo& oInfo);
    /**
     * Reads the settings, puts the record's group `iSelector` (EImagingSelector) into them and writes them all
     * back, kept across reboots; another selector writes the device's settings back unchanged. -1, with nothing
     * written, when the reply has no settings or lacks the element that the selector changes (the focus, the IR-cut
     * filter, or the extensions down to the defogging). The defogging mode goes out cut to 15 characters.
     */
    int setImagingSettings(const std::string& strToken, int iSelector, const COnvifImageInfo& oInfo);
    /** Copies the brightness, colour saturation, contrast and sharpness ranges that the device reports; -1 when
     *  the reply has no options. The cached flag is left alone. */
    int getImagingOptions(const std::string& strToken, COnvifImageOptions& oOptions);
    /** A continuous focus move at the record's continuous speed; its sign gives the direction. */
    int moveImagingFocus(const std::string& strToken, const COnvifImageMove& oMove);
    int stopImagingFocus(const std::string& strToken);
};

} // namespace ns_OstrelDEV
