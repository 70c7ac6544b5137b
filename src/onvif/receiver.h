// The client of a decoder's ONVIF receiver service, and the receiver record: a receiver is an input of the decoder
// that pulls one stream from a media address, and each display pane shows what one receiver receives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "soap/soap_request.h"

/** One receiver. The three numbers travel as the service's names; a number outside the names goes as itself. */
class COnvifReceiverInfo {
public:
    std::int32_t m_iMode = 0;              ///< 0 AutoConnect, 1 AlwaysConnect, 2 NeverConnect, 3 Unknown
    std::int32_t m_iStreamType = 0;        ///< 0 RTP-Unicast, 1 RTP-Multicast
    std::int32_t m_iTransportProtocol = 0; ///< 0 UDP, 1 TCP, 2 RTSP, 3 HTTP
    std::string m_strToken;
    std::string m_strMediaUri;
    /** One element sent as it stands after the stream setup of a configuration (a replay span); never read. */
    std::string m_strExtension;
};

class COnvifReceiversInfo {
public:
    std::vector<COnvifReceiverInfo> m_vecReceiver;
};

namespace ns_OstrelDEV {

/**
 * Every operation gives 0, or the frame's codes (-1 "No Support." while the receiver address is empty, 7 when a
 * request cannot be built, the converted fault code after a failed call). What a reply leaves out keeps the
 * record's value; a failed call leaves the record as it was.
 */
class CReceiver : public CSoapClient {
public:
    CReceiver();

    /** Replaces the receiver service address; empty means that the device has none. */
    void setReceiverUrl(const std::string& strUrl);

    /** Appends every receiver of the device to the list, after what it holds already. */
    int getReceivers(COnvifReceiversInfo& oList);
    /** Reads the receiver that `m_strToken` names into the same record. */
    int getReceiver(COnvifReceiverInfo& oInfo);
    /**
     * Creates a receiver of the record's mode, address and stream setup (no extension) and reads the new one,
     * its token included, into the record; -1 when the reply holds no receiver.
     */
    int createReceiver(COnvifReceiverInfo& oInfo);
    int deleteReceiver(const std::string& strToken);
    /** Configures the receiver of `m_strToken` with the record's mode, address, stream setup and extension. */
    int setReceiverCfg(const COnvifReceiverInfo& oInfo);
};

} // namespace ns_OstrelDEV
