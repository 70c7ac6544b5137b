// Addresses from outside: the service, stream and source addresses that devices report, rewritten, masked, checked
// and taken apart by the address helpers.
#include <cstdint>
#include <string>

#include "base/common_func.h"
#include "fuzz_input.h"
#include "hyla/hylaplus.h"

using namespace ns_OstrelDEV;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    CFuzzInput oInput(pucData, uiSize);
    const int iAddrType = oInput.byte() & 1;
    const int iPort = oInput.byte() * 257;
    const std::string strUrl = oInput.rest();
    const char* pszUrl = strUrl.c_str(); // cut at a zero byte, as a C caller's text would be

    CCommonFuncDEV::ReplaceUrl(strUrl, "192.168.1.64", iAddrType, iPort);
    CCommonFuncDEV::ReplaceUrl(strUrl, "fe80::1", iAddrType, iPort);
    CCommonFuncDEV::MaskUrl(strUrl);
    CCommonFuncDEV::PercentEncode(strUrl);
    std::string strRtsp = strUrl;
    CCommonFuncDEV::Replace2RtspUrl("admin", "Sim:Pa55@word", strRtsp);
    int iFound = 0;
    CCommonFuncDEV::parseUrl(pszUrl, iFound);
    CCommonFuncDEV::IsValidIPV4(pszUrl);
    CCommonFuncDEV::IsValidIPV6(pszUrl);
    CHYLAPlus::readXWSourcePort(strUrl, iFound);
    return 0;
}
