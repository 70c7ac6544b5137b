// The client of the devices' private SOAP service, the plus service. Its operations follow the request frame of
// every SOAP client; an empty address means that the device offers no plus service.
#pragma once

#include <string>

#include "soap/soap_request.h"

namespace ns_OstrelDEV {

class CTavrinPlus : public CSoapClient {
public:
    CTavrinPlus();

    void setPlusUrl(const std::string& strUrl);
    std::string getPlusUrl() const;
};

} // namespace ns_OstrelDEV
