// The client of a device's ONVIF media service: profiles, the addresses of streams and snapshots, key frames, and
// the video and audio sources.
#pragma once

#include <string>
#include <vector>

#include "onvif/onvif_records.h"
#include "soap/enum_text.h"
#include "soap/soap_request.h"

namespace ns_OstrelDEV {

/** The video encodings of the media service by their numbers in the records: 0 JPEG, 1 MPEG4, 2 H264, 3 H265. */
extern const CEnumTable gVideoEncoding;

/**
 * Every operation gives 0, the frame's codes (-1 "No Support." while the media address is empty, the converted fault
 * code after a failed call) or its own as noted. Lists are appended to and never cleared; an output is written only
 * on success.
 */
class CMedia : public CSoapClient {
public:
    CMedia();

    /** Replaces the media service address; empty means that the device has none. */
    void setMediaUrl(const std::string& strUrl);

    /**
     * Appends one record per profile that carries the `fixed` attribute, in reply order. A configuration whose
     * identifying elements are missing keeps its defaults. A reply without profiles appends nothing and gives 0.
     */
    int getProfiles(std::vector<COnvifMediaProfile>& vecProfiles);

    /**
     * The stream address of a profile. Stream type 0 "RTP-Unicast", 1 "RTP-Multicast"; transport protocol 0 UDP,
     * 1 TCP (asked for as RTSP, so that TCP means RTP over RTSP), 2 RTSP, 3 HTTP; other values give 5 before any
     * request. -1 when the reply has no address.
     */
    int getStreamUrl(const std::string& strProfileToken, int iStreamType, int iProtocol, std::string& strUrl);

    /** The snapshot address of a profile; 5 when the reply has none or an empty one. */
    int getSnapshotUrl(const std::string& strProfileToken, std::string& strUrl);

    /** Asks the device for a key frame on the profile's streams. */
    int setSynchronizationPoint(const std::string& strProfileToken);

    /** Appends the token of every video source; sources without a token are passed over. */
    int getVideoSources(std::vector<std::string>& vecTokens);

    /** Appends the token of every audio source; sources without a token are passed over. */
    int getAudioSources(std::vector<std::string>& vecTokens);

    /** Appends one record per video source configuration: token, view mode and source token, each when present. */
    int getVideoSourceConfigurations(std::vector<tagTAVRINFishEyeInfo>& vecConfigurations);

    // The encoder configuration of one stream, named by its token (media_encoder.cpp). A reply without the
    // configuration, its resolution (read) or the options gives -1 with nothing written.

    /** Reads the configuration; the record's token is not touched. */
    int getVideoEncoderCfg(const std::string& strToken, COnvifVideoEncodeCfg& oCfg);
    /** Reads what the encoder allows; an encoding that the device does not report keeps its part of the record. */
    int getVideoEncoderCfgOptions(const std::string& strToken, COnvifVideoEncoderCfgOptions& oOptions);
    /**
     * Reads the device's configuration, puts the record's resolution, rate limits, quality, encoding and GOV length
     * in it and writes it back persistently; everything else goes back as the device sent it.
     */
    int setVideoEncoderCfg(const std::string& strToken, const COnvifVideoEncodeCfg& oCfg);
};

} // namespace ns_OstrelDEV
