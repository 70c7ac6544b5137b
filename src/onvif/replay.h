// The client of a device's ONVIF replay service: the address under which a recording is played back.
#pragma once

#include <string>

#include "soap/soap_request.h"

namespace ns_OstrelDEV {

class CReplay : public CSoapClient {
public:
    CReplay();

    /** Replaces the replay service address; empty means that the device has none. */
    void setRePlayUrl(const std::string& strUrl);

    /**
     * The replay address of a recording, always asked for as "RTP-Unicast" whatever `iStreamType` says. Transport
     * protocol 0 UDP, 1 TCP (asked for as RTSP), 2 RTSP, 3 HTTP; another value goes out as its number. 0, the frame's
     * codes, or -1 when the reply has no address; `strUrl` is written on success only.
     */
    int getReplayUrl(const std::string& strRecordingToken, int iStreamType, int iProtocol, std::string& strUrl);
};

} // namespace ns_OstrelDEV
