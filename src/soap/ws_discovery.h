// The WS-Discovery messages (April 2005): the Probe for network video transmitters, and the matches that answer
// it. Both the unicast probe of a login and the discovery of devices on the network speak them.
#pragma once

#include <string>

struct soap;

namespace ns_OstrelDEV {

/** Puts a WS-Addressing (2004/08) header with these three texts into the context. */
void initDiscoveryHeader(const char* pszMessageId, const char* pszTo, const char* pszAction, soap* pstSoap);

/** What the first match of a ProbeMatches tells. */
struct CDiscoveryMatch {
    bool bHasXAddrs = false;
    std::string strXAddrs; // blank-separated device service addresses
    std::string strScopes; // blank-separated scope URIs
};

/** The Probe as one datagram; false when it cannot be written. */
bool writeDiscoveryProbe(std::string& strProbe);
/** Reads a datagram as ProbeMatches; false when it is none. */
bool readDiscoveryMatches(const std::string& strDatagram, CDiscoveryMatch& stMatch);

} // namespace ns_OstrelDEV
