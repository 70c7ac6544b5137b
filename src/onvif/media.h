// The client of a device's ONVIF media service: profiles, the addresses of streams and snapshots, key frames, and
// the video and audio sources.
#pragma once

#include <string>
#include <vector>

#include "onvif/onvif_records.h"
#include "soap/enum_text.h"
#include "soap/soap_request.h"
#include "tavrin/osd.h"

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
    // ---- On-screen display (osd.cpp) ---------------------------------------------------------------------------
    // A channel is named by its video source configuration token. Positions are on the 0 to 10000 grid, X to the
    // right and Y downwards; ONVIF vectors are converted both ways in steps of 5 grid units, and a position that
    // cannot be read leaves the record's value.

    /**
     * What the channel's OSD can show: the time and name OSDs, the number usable by the fixed layout, the text
     * limit 20 and the time and date formats offered (texts outside the tables are logged and passed over). -1 for
     * a reply without the options, their maximum numbers or any OSD type. The record's cache flag is not touched.
     */
    int getOSDCapability(const std::string& strCfgToken, COnvifOSDCap& oCap);
    /**
     * Reads the channel's OSDs into the record and the token cache, both cleared first: the first date-and-time
     * OSD, the name (the plain text with the token "1", else the first plain text) and up to six further plain
     * texts; other OSDs are logged and passed over. -1 for a failed read or an OSD without a token.
     */
    int getOSDCfg(const std::string& strCfgToken, tagTAVRINOsdCfgInfo& stInfo, COnvifOSDTokenInfo& oTokens);
    /**
     * Writes the time OSD, the name OSD and the first `wTextNum` text overlays (at most six), in that order, with
     * the tokens of the cache: an enabled OSD is changed (position "Custom", font size and colours left to the
     * device) or, when the device has none under the token, created, its new token stored; a disabled one with a
     * token is deleted and keeps the token. -1 at the first failed step; the steps before it stay done.
     */
    int setOSDCfgs(const std::string& strCfgToken, const tagTAVRINOsdCfgInfo& stInfo, COnvifOSDTokenInfo& oTokens);
    /**
     * Appends the channel's first eight OSDs in reply order: kind 0 (date and time, the formats joined by a point)
     * or 1 (plain text), token and position; other kinds as 0 with an empty text. -1 for an OSD without a token,
     * after the entries before it.
     */
    int getOsdCfgEx(const std::string& strCfgToken, std::vector<COnvifOSDTextCfg>& vecOsds);
    /**
     * Changes each listed OSD in place, in order, by its token; nothing is created or deleted. A kind-0 text is
     * split at its last point into date and time format. Stops at the first refused OSD with its code.
     */
    int setOsdCfgEx(const std::string& strCfgToken, const std::vector<COnvifOSDTextCfg>& vecOsds);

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
