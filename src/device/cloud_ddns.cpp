#include "device/cloud_ddns.h"

#include <algorithm>
#include <mutex>

#ifndef TAVRIN_CLOUD_DDNS_HOST1
#define TAVRIN_CLOUD_DDNS_HOST1 "ddns1.cloud.invalid"
#endif
#ifndef TAVRIN_CLOUD_DDNS_HOST2
#define TAVRIN_CLOUD_DDNS_HOST2 "ddns2.cloud.invalid"
#endif
#ifndef TAVRIN_CLOUD_DDNS_HOST3
#define TAVRIN_CLOUD_DDNS_HOST3 "ddns3.cloud.invalid"
#endif
#ifndef TAVRIN_CLOUD_DDNS_HOST4
#define TAVRIN_CLOUD_DDNS_HOST4 "ddns4.cloud.invalid"
#endif

namespace {

std::mutex s_oHostsMutex;
std::vector<std::string> s_vecHosts = {TAVRIN_CLOUD_DDNS_HOST1, TAVRIN_CLOUD_DDNS_HOST2, TAVRIN_CLOUD_DDNS_HOST3,
                                       TAVRIN_CLOUD_DDNS_HOST4};

} // namespace

std::vector<std::string> CCloudDdns::GetHosts()
{
    std::lock_guard<std::mutex> guard(s_oHostsMutex);
    return s_vecHosts;
}

void CCloudDdns::SetHosts(std::vector<std::string> vecHosts)
{
    std::lock_guard<std::mutex> guard(s_oHostsMutex);
    s_vecHosts = std::move(vecHosts);
}

bool CCloudDdns::IsDdnsAddress(const std::string& strAddr, bool bFirstOnly)
{
    const std::vector<std::string> vecHosts = GetHosts();
    const std::size_t uiTested = bFirstOnly ? std::min<std::size_t>(vecHosts.size(), 1) : vecHosts.size();
    for (std::size_t i = 0; i < uiTested; ++i)
        if (!vecHosts[i].empty() && strAddr.find(vecHosts[i]) != std::string::npos)
            return true;
    return false;
}

void CCloudDdns::Split(const std::string& strAddr, std::string& strService, std::string& strDevName)
{
    const std::size_t uiSlash = strAddr.find_last_of("/\\");
    if (uiSlash == std::string::npos) {
        strService = strAddr + "/v3/s";
        strDevName = strAddr;
        return;
    }
    strService = strAddr.substr(0, uiSlash) + "/v3/s";
    strDevName = strAddr.substr(uiSlash + 1);
}
