#include "onvif/plus/tavrinplus.h"

#include "soap/namespaces.h"

namespace ns_OstrelDEV {

CTavrinPlus::CTavrinPlus() : CSoapClient(gastTavrinPlusNamespaces) {}

void CTavrinPlus::setPlusUrl(const std::string& strUrl)
{
    setUrl(strUrl);
}

std::string CTavrinPlus::getPlusUrl() const
{
    return getUrl();
}

} // namespace ns_OstrelDEV
