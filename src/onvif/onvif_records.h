// The value records that the ONVIF service clients and the device object exchange, and the entries of the
// device object's channel and token tables. Plain values: the compiler writes their copies, moves and
// destructors. Enumerations travel as their order numbers in the ONVIF schema, booleans as 0 or 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/find_list.h"
#include "onvif/imaging.h"
#include "onvif/ptz2.h"
#include "tavrin/alarm_io.h"

/** The device's alarm inputs, as an alarm-input find handle hands them out. */
using CAlarmInputQryList = CQueryList<tagTAVRINAlarmInputInfo>;
/** The device's alarm outputs, as an alarm-output find handle hands them out. */
using CAlarmOutputQryList = CQueryList<tagTAVRINAlarmOutputInfo>;

/** A video source configuration of a media profile. */
class COnvifVideoSourcCfg {
public:
    std::string m_strName;
    std::string m_strToken;
    /** The video source that it configures. */
    std::string m_strSourceToken;
    int32_t m_iUseCount = 0;
};

/** An audio source configuration of a media profile. */
class COnvifAudioSourceCfg {
public:
    std::string m_strName;
    std::string m_strToken;
    /** The audio source that it configures. */
    std::string m_strSourceToken;
    int32_t m_iUseCount = 0;
};

/** A video encoder configuration. */
class COnvifVideoEncodeCfg {
public:
    std::string m_strToken;
    /** 0 JPEG, 1 MPEG4, 2 H264, 3 H265; an encoding of another name keeps 0. */
    int32_t m_iEncoding = 0;
    int32_t m_iUseCount = 0;
    int32_t m_iHeight = 0;
    int32_t m_iWidth = 0;
    /** Never negative. */
    int32_t m_iFrameRateLimit = 0;
    int32_t m_iBitrateLimit = 0;
    /** Filled only by the encoder configuration read, not by the profiles. */
    int32_t m_iGovLength = 0;
    float m_fQuality = 0.0F;
};

// ---- Video encoder options -------------------------------------------------------------------------------

/** An integer range: minimum, then maximum. */
class COnvifRange {
public:
    int32_t m_iMin = 0;
    int32_t m_iMax = 0;
};

/** A picture size: width, then height. */
class COnvifVideoResolution {
public:
    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
};

/** What a device allows for one encoding; an encoding that it does not offer has no resolutions. */
class COnvifEndCoderOptions {
public:
    static constexpr int kMaxResolutions = 32;
    /** 0 to 32; the entries from here on are left as they were. */
    int32_t m_iResolutionNum = 0;
    COnvifVideoResolution m_astResolution[kMaxResolutions];
    COnvifRange m_oGovLengthRange;
    COnvifRange m_oFrameRateRange;
    COnvifRange m_oEncodingIntervalRange;
    COnvifRange m_oBitrateRange;
};

/** What a device allows for the encoder configuration of one stream. */
class COnvifVideoEncoderCfgOptions {
public:
    /** 1 once the device object has cached options read from the device; the option query leaves it. */
    int32_t m_iCached = 0;
    COnvifRange m_oQualityRange;
    COnvifEndCoderOptions m_oH264;
    COnvifEndCoderOptions m_oMpeg4;
    COnvifEndCoderOptions m_oJpeg;
};

/** One encoding of the plus service's list: 3 for H265, else the device's number. */
class COnvifSupportedEncodings {
public:
    int32_t m_iEncoding = 0;
};

/** The encodings that the plus service offers beside ONVIF's. */
class COnvifPlusEncoderOptions {
public:
    static constexpr int kMaxEncodings = 32;
    /** 1 once the device object has cached options read from the device. */
    int32_t m_iCached = 0;
    int32_t m_iEncodingNum = 0;
    COnvifSupportedEncodings m_astEncodings[kMaxEncodings];
};

/** A stream's encoding as the plus service sees it. */
class COnvifVideoEncodePlusCfg {
public:
    /** The codec that the application asked for; not sent. */
    int32_t m_iCodec = 0;
    /** 3 for H265; -1 for none or not known. */
    int32_t m_iEncoding = -1;
};

/** An audio encoder configuration. */
class COnvifAudioEncoderCfg {
public:
    std::string m_strToken;
    /** 0 G711, 1 G726, 2 AAC. */
    int32_t m_iEncoding = 0;
    int32_t m_iUseCount = 0;
};

/** A video analytics configuration. */
class COnvifVideoAnalyticsCfg {
public:
    std::string m_strName;
    std::string m_strToken;
    int32_t m_iUseCount = 0;
};

/** A PTZ configuration. */
class COnvifPTZCfg {
public:
    std::string m_strName;
    std::string m_strToken;
    /** The PTZ node that it drives. */
    std::string m_strNodeToken;
    int32_t m_iUseCount = 0;
};

/** One media profile as the device reported it. A configuration that the device left incomplete keeps its
 *  defaults. */
class COnvifMediaProfile {
public:
    std::string m_strName;
    std::string m_strToken;
    COnvifVideoSourcCfg m_oVideoSourceCfg;
    COnvifAudioSourceCfg m_oAudioSourceCfg;
    COnvifVideoEncodeCfg m_oVideoEncodeCfg;
    COnvifAudioEncoderCfg m_oAudioEncoderCfg;
    COnvifVideoAnalyticsCfg m_oVideoAnalyticsCfg;
    COnvifPTZCfg m_oPTZCfg;
    /** The profile's `fixed` attribute: 0 false, 1 true. */
    int32_t m_bFixed = 0;
};

/** One video source configuration, as a fish-eye camera tells its views apart. */
class tagTAVRINFishEyeInfo {
public:
    /** The configuration's view mode as the device sends it, such as "Fisheye" or "Quad"; empty when absent. */
    std::string strViewMode;
    std::string strToken;
    /** The video source that it configures. */
    std::string strSourceToken;
    /** Carried along by copies; nothing reads it. */
    unsigned char szReserve[128] = {};
};

// ---- On-screen display and privacy masks ----------------------------------------------------------------------

/** What a channel's OSD can show, as the media service reports it; kept per stream once read. */
class COnvifOSDCap {
public:
    /** 1 once the device object has stored a successful read. */
    int32_t m_iCached = 0;
    int32_t m_iTimeOsdSupport = 0;
    /** A plain-text OSD is possible; the first serves as the channel's name. */
    int32_t m_iNameOsdSupport = 0;
    /** The OSDs that the fixed-layout record can use: time, name and up to six text overlays. */
    int32_t m_iMaxOsdNum = 0;
    /** The text limit, always 20. */
    int32_t m_iFixedValue = 0;
    /** Bit 1 for the 24-hour, bit 2 for the 12-hour time formats offered. */
    int32_t m_iTimeFormatMask = 0;
    /** Bit 1 << n for each date format number n offered. */
    int32_t m_iDateFormatMask = 0;
};

/** The device's tokens of a channel's OSDs; an empty token means that the slot has no OSD on the device. */
class COnvifOSDTokenInfo {
public:
    std::string m_strTimeOsdToken;
    std::string m_strNameOsdToken;
    /** Index for index with the text overlays of the public record. */
    std::string m_astrTextOsdToken[6];
};

/** A position on the 0 to 10000 grid, X to the right and Y downwards. */
class COnvifPoint {
public:
    int32_t m_iX = 0;
    int32_t m_iY = 0;
};

/** One OSD of the list form. */
class COnvifOSDTextCfg {
public:
    /** 0 date and time, 1 plain text. */
    int32_t m_iType = 0;
    /** The plain text, or the date format, a point and the time format. */
    std::string m_strText;
    std::string m_strToken;
    COnvifPoint m_stPoint;
};

/** One privacy-mask rectangle on the 0 to 10000 grid. */
class COnvifPrivacyMaskAreaInfo {
public:
    /** 1 for an area read from the device; the plus client never reads it. */
    int32_t m_iEnable = 0;
    int32_t m_iTopLeftX = 0;
    int32_t m_iTopLeftY = 0;
    int32_t m_iBottomRightX = 0;
    int32_t m_iBottomRightY = 0;
};

/** A channel's privacy masks: token and area, index for index, in the device's order. */
class COnvifPrivacyMaskInfo {
public:
    std::vector<std::string> m_vecToken;
    std::vector<COnvifPrivacyMaskAreaInfo> m_vecArea;
};

namespace ns_OstrelDEV {

/** One stream of a video input: the media profile tied to it and what the device object keeps about it. */
class CVideoInParam {
public:
    /** The token that the stream, snapshot and key-frame requests of the stream name. */
    std::string m_strProfileToken;
    /** The token that the OSD and privacy-mask requests of the channel name. */
    std::string m_strVideoSourceCfgToken;
    /** 0 for the first profile of the input, 1 for the second and so on; 1 until the table sets it. */
    int32_t m_iStreamType = 1;
    COnvifVideoEncodeCfg m_oVideoEncodeCfg;
    COnvifAudioEncoderCfg m_oAudioEncoderCfg;
    COnvifVideoAnalyticsCfg m_oVideoAnalyticsCfg;
    COnvifPTZCfg m_oPTZCfg;
    /** The PTZ node of the stream, once read; `m_iCached` is 1 then. */
    COnvifPTZNode m_oPTZNode;
    /** The channel's OSD capability, once read; `m_iCached` is 1 then. Kept in the main stream's entry. */
    COnvifOSDCap m_oOSDCap;
    /** The tokens of the channel's OSDs as the last read or write left them. Kept in the main stream's entry. */
    COnvifOSDTokenInfo m_oOSDTokenInfo;
    /** What the stream's encoder allows, once read; `m_iCached` is 1 then. */
    COnvifVideoEncoderCfgOptions m_oVideoEncoderCfgOptions;
    /** The plus service's encodings for the stream, once read; `m_iCached` is 1 then. */
    COnvifPlusEncoderOptions m_oPlusEncoderOptions;
    /** The imaging ranges of the channel's video source, kept in the main stream's entry once read. */
    COnvifImageOptions m_oImageOptions;
};

/** One video input channel of a device. */
class CVideoIn {
public:
    /** One entry per profile tied to the input, in the order in which they were tied. */
    std::vector<CVideoInParam> m_vecVideoInParam;
    /** Also the token of the imaging requests. */
    std::string m_strVideoSourceToken;
    std::string m_strAudioSourceToken;
    std::string m_strVideoSourceCfgToken;
    /** 1 once a profile is tied to the input. */
    int32_t m_iStatus = 0;
    /** The public channel number, 1 for the first. */
    int32_t m_iChannelID = -1;
    int32_t m_iXWVideoInID = 0;
    int32_t m_bPtzSupport = 0;
    /** Whether m_bPtzSupport holds the device's answer, which a channel query asks for while it does not. */
    bool m_bPtzAsked = false;
    /** The key under which the table holds the entry. */
    int32_t m_iKey = 0;
    std::string m_strReserve;
    /** The most privacy masks that the input takes; below 1 while not yet asked. */
    int32_t m_iPrivacyMaskNum = -1;
    /** The number of cruise tracks of the input; -1 while not yet asked. */
    int32_t m_iCruiseTrackNum = -1;
};

/** One video output of a device. */
class CVideoOut {
public:
    /** On an XW video wall, the output's decimal number. */
    std::string m_strToken;
    int32_t m_iReserve1 = 0;
    int32_t m_iReserve2 = 0;
    int32_t m_iReserve3 = 0;
};

/** The recording of one channel. */
class CRecordingToken {
public:
    std::string m_strRecordingToken;
    int32_t m_iChannelID = 0;
};

} // namespace ns_OstrelDEV
