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
