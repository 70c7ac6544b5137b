// The client of the devices' private SOAP service, the plus service. Its operations follow the request frame of
// every SOAP client; an empty address means that the device offers no plus service.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "soap/soap_request.h"

/** One disk of a recorder as the plus service reports it; capacities are in the device's own unit. */
class COnvifDisksInfo {
public:
    int32_t m_iDiskCabinetIndex = 0;
    int32_t m_iSlotIndex = 0;
    int32_t m_iTotalCapacity = 0;
    int32_t m_iUsedCapacity = 0;
    std::string m_strStatus;
    std::string m_strManufacturer;
};

namespace ns_OstrelDEV {

class CTavrinPlus : public CSoapClient {
public:
    CTavrinPlus();

    void setPlusUrl(const std::string& strUrl);
    std::string getPlusUrl() const;

    // Each operation gives 0, or the frame's codes (-1 without a plus service, else the fault's code after its
    // failure line), unless it names its own; its outputs are written only on success.

    /** Appends one record per disk in reply order; a reply without disks appends nothing and gives 0. */
    int getDisksInfo(std::vector<COnvifDisksInfo>& vecDisks);
};

} // namespace ns_OstrelDEV
