// The host names of the cloud's DDNS front ends. An address that holds one of them is a cloud DDNS address: the
// host, a '/' and the device's registered name. The names are a build setting (TAVRIN_CLOUD_DDNS_HOST1 to 4).
#pragma once

#include <string>
#include <vector>

class CCloudDdns {
public:
    /** The host names in the order they are tested; an empty one matches nothing. */
    static std::vector<std::string> GetHosts();
    /** For tests: other host names in place of the build's. */
    static void SetHosts(std::vector<std::string> vecHosts);
    /** Whether the address holds one of the host names; with `bFirstOnly` only the first one counts. */
    static bool IsDdnsAddress(const std::string& strAddr, bool bFirstOnly = false);
    /** The DDNS service's address for the login address, and the device's name in it. */
    static void Split(const std::string& strAddr, std::string& strService, std::string& strDevName);
};
