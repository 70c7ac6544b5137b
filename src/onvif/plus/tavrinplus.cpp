#include "onvif/plus/tavrinplus.h"

#include "gsoap/soapH.h"
#include "soap/namespaces.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

CTavrinPlus::CTavrinPlus() : CSoapClient(tavrinPlusNamespaces) {}

void CTavrinPlus::setPlusUrl(const std::string& strUrl)
{
    setUrl(strUrl);
}

std::string CTavrinPlus::getPlusUrl() const
{
    return getUrl();
}

int CTavrinPlus::getDisksInfo(std::vector<COnvifDisksInfo>& vecDisks)
{
    return call("Get disks info fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__GetDisksInfo stRequest;
        _tpl__GetDisksInfoResponse stResponse;
        if (soap_call___tpl__GetDisksInfo(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        for (const tplt__DiskInfo* pstDisk : stResponse.DisksInfo) {
            if (pstDisk)
                vecDisks.push_back({pstDisk->DiskCabinetIndex, pstDisk->SlotIndex, pstDisk->TotalCapacity,
                                    pstDisk->UsedCapacity, pstDisk->Status, pstDisk->Manufacturer});
        }
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
