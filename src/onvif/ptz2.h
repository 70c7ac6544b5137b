// The client of a device's ONVIF PTZ service, and the records in which PTZ data travels between it and the device
// object: spaces, nodes, configurations, vectors, moves, status, presets and preset tours. Where the service has a
// list, a record keeps a count and the first entry, or a fixed array that the count says how much of is filled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "soap/soap_request.h"

/** A range of floats. */
class COnvifFloatRange {
public:
    float m_fMin = 0.0F;
    float m_fMax = 0.0F;
};

/** A range of durations, in milliseconds. */
class COnvifDurationRange {
public:
    std::int64_t m_llMin = 0;
    std::int64_t m_llMax = 0;
};

/** A pan-tilt vector and a zoom vector with their spaces: a position, a translation, a velocity or a speed. */
class COnvifVectorSpeed {
public:
    float m_fPan = 0.0F;  ///< pan-tilt x
    float m_fTilt = 0.0F; ///< pan-tilt y
    std::string m_strPanTiltSpace;
    float m_fZoom = 0.0F; ///< zoom x
    std::string m_strZoomSpace;
};

/**
 * The eight kinds of space of a node, in the service's order. Each count is how many descriptions of its kind the
 * device reported; the URI and ranges are those of the first.
 */
class COnvifPTZSpaces {
public:
    int m_iAbsPanTiltNum = 0;
    std::string m_strAbsPanTiltSpace;
    COnvifFloatRange m_oAbsPanTiltXRange;
    COnvifFloatRange m_oAbsPanTiltYRange;
    int m_iAbsZoomNum = 0;
    std::string m_strAbsZoomSpace;
    COnvifFloatRange m_oAbsZoomRange;
    int m_iRelPanTiltNum = 0;
    std::string m_strRelPanTiltSpace;
    COnvifFloatRange m_oRelPanTiltXRange;
    COnvifFloatRange m_oRelPanTiltYRange;
    int m_iRelZoomNum = 0;
    std::string m_strRelZoomSpace;
    COnvifFloatRange m_oRelZoomRange;
    int m_iConPanTiltNum = 0;
    std::string m_strConPanTiltSpace;
    COnvifFloatRange m_oConPanTiltXRange;
    COnvifFloatRange m_oConPanTiltYRange;
    int m_iConZoomNum = 0;
    std::string m_strConZoomSpace;
    COnvifFloatRange m_oConZoomRange;
    int m_iPanTiltSpeedNum = 0;
    std::string m_strPanTiltSpeedSpace;
    COnvifFloatRange m_oPanTiltSpeedRange;
    int m_iZoomSpeedNum = 0;
    std::string m_strZoomSpeedSpace;
    COnvifFloatRange m_oZoomSpeedRange;
};

/** The most auxiliary commands that a node record keeps, and the room for each with its terminator. */
constexpr int kPTZAuxCmdMax = 32;
constexpr int kPTZAuxCmdSize = 32;

/** One PTZ node. */
class COnvifPTZNode {
public:
    /** 1 once the device object has read the node of its stream; no PTZ request touches it. */
    int m_iCached = 0;
    std::string m_strToken;
    std::string m_strName;
    COnvifPTZSpaces m_oSpaces;
    int m_iMaxPresetNum = 0;
    int m_iHomeSupported = 0;                            ///< 0 or 1
    int m_iAuxCmdNum = 0;                                ///< the slots of `m_szAuxCmd` in use, at most 32
    char m_szAuxCmd[kPTZAuxCmdMax][kPTZAuxCmdSize] = {}; ///< each at most 31 characters and a terminator
    int m_iFixedHomePosition = 0;                        ///< 0 or 1
};

/** One entry of a device's control-direction options; nothing fills them. */
class COnvifPTZDirectionOption {
public:
    int m_iEFlipModeNum = 0;
    int m_iEFlipMode = 0;
    int m_iReverseModeNum = 0;
    int m_iReverseMode = 0;
};

/** The options of a PTZ configuration. */
class COnvifPTZConfigOptions {
public:
    int m_iPTZSupport = 0; ///< 1 once the device reported at least one space
    COnvifPTZSpaces m_oSpaces;
    COnvifDurationRange m_oTimeoutRange;
    int m_iDirectionOptionNum = 0; ///< never filled
    /** The caller's array, never filled and never released with the record. */
    COnvifPTZDirectionOption* m_pDirectionOptions = nullptr;
};

/** One PTZ configuration; durations in milliseconds. */
class COnvifPTZConfiguration {
public:
    std::string m_strName;
    int m_iUseCount = 0;
    std::string m_strToken;
    std::string m_strNodeToken;
    std::string m_strDefAbsPanTiltSpace;
    std::string m_strDefAbsZoomSpace;
    std::string m_strDefRelPanTiltSpace;
    std::string m_strDefRelZoomSpace;
    std::string m_strDefConPanTiltSpace;
    std::string m_strDefConZoomSpace;
    COnvifVectorSpeed m_oDefaultSpeed;
    std::int64_t m_llDefaultTimeout = 0;
    std::string m_strPanTiltLimitSpace;
    COnvifFloatRange m_oPanTiltLimitXRange;
    COnvifFloatRange m_oPanTiltLimitYRange;
    std::string m_strZoomLimitSpace;
    COnvifFloatRange m_oZoomLimitXRange;
    int m_iMoveRamp = 0;
    int m_iPresetRamp = 0;
    int m_iPresetTourRamp = 0;
};

/** Every node of a device. */
class COnvifAllPTZNodes {
public:
    int m_iNum = 0; ///< entries of `m_pNodes` that the last reading filled
    std::vector<COnvifPTZNode> m_pNodes;
};

/** Every PTZ configuration of a device. */
class COnvifPTZAllConfigurations {
public:
    int m_iNum = 0; ///< entries of `m_pConfigs` that the last reading filled
    std::vector<COnvifPTZConfiguration> m_pConfigs;
};

class COnvifPTZAbsoluteMove {
public:
    COnvifVectorSpeed m_oPosition;
    COnvifVectorSpeed m_oSpeed;
    /** True: no speed is sent, so that the device moves at its own default speed; `m_oSpeed` is then unused. */
    bool m_bDeviceSpeed = false;
};

class COnvifPTZRelativeMove {
public:
    COnvifVectorSpeed m_oTranslation;
    COnvifVectorSpeed m_oSpeed;
};

class COnvifPTZContinuousMove {
public:
    COnvifVectorSpeed m_oVelocity;
    int m_iTimeout = 0; ///< not sent: a move runs until it is stopped
};

/** Which parts of a move to stop: 1 stops it, 0 leaves it. */
class COnvifPTZStop {
public:
    int m_iPanTilt = 0;
    int m_iZoom = 0;
};

/** 0 idle, 1 moving, 2 unknown. */
class COnvifPTZMoveStatus {
public:
    int m_iPanTiltStatus = 0;
    int m_iZoomStatus = 0;
};

class COnvifPTZStatus {
public:
    COnvifVectorSpeed m_oPosition;
    COnvifPTZMoveStatus m_oMoveStatus;
};

class COnvifPTZPreset {
public:
    std::string m_strName;
    std::string m_strToken;
    COnvifVectorSpeed m_oPosition;
};

/** The most presets that a reading keeps. */
constexpr int kPTZPresetMax = 255;

/** The presets of a profile, in the device's order. */
class COnvifPTZAllPresets {
public:
    int m_iNum = 0;
    COnvifPTZPreset m_aoPresets[kPTZPresetMax];
};

/** One spot of a preset tour. */
class COnvifPTZTourSpotInfo {
public:
    std::string m_strPresetToken;
    int m_iStayTime = 0; ///< milliseconds
    int m_iSpeed = 0;    ///< the device object's; never sent nor filled here
};

/** The most spots of a tour and tours of a profile that a record keeps. */
constexpr int kPTZTourSpotMax = 32;
constexpr int kPTZTourMax = 16;

class COnvifPTZPresetTour {
public:
    std::string m_strName;
    std::string m_strToken;
    int m_iSpotNum = 0; ///< spots in use, 0 to 32
    COnvifPTZTourSpotInfo m_aoSpots[kPTZTourSpotMax];
};

class COnvifPTZPresetTourList {
public:
    int m_iNum = 0;
    COnvifPTZPresetTour m_aoTours[kPTZTourMax];
};

/** What a device allows for starting a tour; durations in milliseconds. */
class COnvifPTZPresetTourOption {
public:
    int m_iAutoStart = 0; ///< 0 or 1
    int m_iRecurringTimeMin = 0;
    int m_iRecurringTimeMax = 0;
    std::int64_t m_llRecurringDurationMin = 0;
    std::int64_t m_llRecurringDurationMax = 0;
};

namespace ns_OstrelDEV {

/**
 * Every operation gives 0, the frame's codes (-1 "No Support." while the PTZ address is empty, the converted fault
 * code after a failed call) or its own as noted. Tokens are sent as given, also when empty. A reading writes only
 * what the reply holds, and nothing when it fails; a failed check comes before the first copy.
 */
class CPTZTwo : public CSoapClient {
public:
    CPTZTwo();

    /** Replaces the PTZ service address; empty means that the device has none. */
    void setPTZTwoUrl(const std::string& strUrl);
    std::string getPTZTwoUrl() const;

    // Nodes and configurations.

    /** Token, name, presets, home and at most 32 auxiliary commands (only when the reply lists one); -1 without a
     *  node. */
    int getPTZNode(const std::string& strNodeToken, COnvifPTZNode& oNode);
    /** One entry per node in reply order, with the spaces and fixed home but no auxiliary commands; -1 without a
     *  node. */
    int getPTZAllNodes(const std::string& strUnused, COnvifAllPTZNodes& oNodes);
    /**
     * The spaces (and PTZ support 1) when at least one space list is filled, the time-out range when given; -1
     * without options, and -1 with nothing copied or logged when all eight space lists are empty.
     */
    int getPTZConfigOptions(const std::string& strCfgToken, COnvifPTZConfigOptions& oOptions);
    /** -1 without a configuration. */
    int getPTZConfig(const std::string& strCfgToken, COnvifPTZConfiguration& oConfig);
    /** One entry per configuration in reply order; -1 without one. */
    int getPTZAllConfigs(const std::string& strUnused, COnvifPTZAllConfigurations& oConfigs);
    /** Sends the whole record, empty texts and zeros too, to be kept over a restart. */
    int setPTZConfig(const std::string& strUnused, const COnvifPTZConfiguration& oConfig);

    // Moves and status.

    /** Position and speed (none when the record asks for the device's own), both vectors of each; a space only when
     *  it is not empty. */
    int absoluteMovePTZ(const std::string& strProfileToken, const COnvifPTZAbsoluteMove& oMove);
    int relativeMovePTZ(const std::string& strProfileToken, const COnvifPTZRelativeMove& oMove);
    /** The velocity without spaces and without a time-out. */
    int continuousMovePTZ(const std::string& strProfileToken, const COnvifPTZContinuousMove& oMove);
    /** Both flags, always. */
    int stopPTZ(const std::string& strProfileToken, const COnvifPTZStop& oStop);
    /** -1 without a status. */
    int getPTZStatus(const std::string& strProfileToken, COnvifPTZStatus& oStatus);

    // Presets, home position and auxiliary commands.

    /** Overwrites, or creates under the token sent where the device takes one; the reply's token, when it names
     *  one, goes to `pstrReplyToken` if given. */
    int setPTZPreset(const std::string& strProfileToken, const std::string& strName, const std::string& strToken,
                     std::string* pstrReplyToken = nullptr);
    /** Creates a preset without a token, as the standard has it: the device names it, by the reply's token; -1
     *  when the reply names none. */
    int createPTZPreset(const std::string& strProfileToken, const std::string& strName, std::string& strNewToken);
    /** At most 255 presets; 41, with the record as it was, when the reply holds none. */
    int getPTZPresets(const std::string& strProfileToken, COnvifPTZAllPresets& oPresets);
    int gotoPTZPreset(const std::string& strProfileToken, const std::string& strToken);
    int removePTZPreset(const std::string& strProfileToken, const std::string& strToken);
    /** The speed's both vectors and spaces, always. */
    int gotoPTZHomePosition(const std::string& strProfileToken, const COnvifVectorSpeed& oSpeed);
    int setPTZHomePosition(const std::string& strProfileToken);
    /** The command text as given, such as "tt:Wiper|On"; the answer is not read. */
    int sendPTZAuxiliaryCommond(const std::string& strProfileToken, const std::string& strCommand);

    // Preset tours.

    /** The token of the device's new, empty tour; -1 without one. */
    int createPTZPresetTour(const std::string& strProfileToken, std::string& strTourToken);
    /** The tour's spots only; -1 without a tour. */
    int getPTZPresetTour(const std::string& strProfileToken, const std::string& strTourToken,
                         COnvifPTZPresetTour& oTour);
    /** At most 16 tours of at most 32 spots; -1 when the reply holds none. */
    int getPTZPresetTours(const std::string& strProfileToken, COnvifPTZPresetTourList& oTours);
    /** -1 without options. */
    int getPTZPresetTourOptions(const std::string& strProfileToken, const std::string& strTourToken,
                                COnvifPTZPresetTourOption& oOption);
    /** Name and spots (at most 32) under the record's token, idle, starting by itself, without conditions. */
    int modifyPTZTour(const std::string& strProfileToken, const COnvifPTZPresetTour& oTour);
    int startPTZPresetTour(const std::string& strProfileToken, const std::string& strTourToken);
    int stopPTZPresetTour(const std::string& strProfileToken, const std::string& strTourToken);
    int removePTZPresetTour(const std::string& strProfileToken, const std::string& strTourToken);

private:
    // OperatePresetTour with "Start" or "Stop".
    int operatePresetTour(const CSoapFailure& failure, const std::string& strProfileToken,
                          const std::string& strTourToken, bool bStart);
};

} // namespace ns_OstrelDEV
