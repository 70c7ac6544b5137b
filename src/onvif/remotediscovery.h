// The unicast WS-Discovery probe that finds a device's service address when no port is given.
#pragma once

#include <string>

struct soap;

namespace ns_OstrelDEV {

class CRemoteDiscovery {
public:
    /** The UDP port that probes are sent from and to. */
    static constexpr int kDiscoveryPort = 3702;

    /** Puts a WS-Addressing (2004/08) header with these three texts into the context. */
    static void initSoapHeader(const char* pszMessageId, const char* pszTo, const char* pszAction, soap* pstSoap);

    /**
     * Sends one Probe for network video transmitters from local UDP port 3702 to port 3702 of `strAddress` (address
     * type 1 IPv6, 0 IPv4, 2 a name) and waits up to 3 seconds for a ProbeMatches sent from that address; answers
     * from anyone else are ignored. Probes of this process run one at a time, so that each receives its own
     * device's answer on the shared port. The device address becomes the entry of the first match's XAddrs whose
     * host is the probed address, else its first entry; a match without XAddrs changes nothing. 0; -1 when the
     * address cannot be used or the Probe cannot be sent; 104 when no answer came.
     */
    int probe(const std::string& strAddress, int iAddrType);

    /** The device service address that the last successful probe found, empty before. */
    std::string getDeviceUrl() const;

private:
    std::string m_strDeviceUrl;
};

} // namespace ns_OstrelDEV
