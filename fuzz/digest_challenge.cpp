// A device's authentication challenge: the "WWW-Authenticate:" lines that the HYLA requests and the permanent
// connection answer with Digest or Basic credentials.
#include <cstdint>
#include <string>

#include "base/common_func.h"
#include "events/wan_alarm.h"

using namespace ns_OstrelDEV;

// Each input is run through the recognition of a challenge, the lookup of its fields and the two
// makers of an answer. Results are dropped, and a text that isHttpAuth turns down still goes on to
// the rest.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    const std::string strChallenge(reinterpret_cast<const char*>(pucData), uiSize);
    CCommonFuncDEV::isHttpAuth(strChallenge);
    for (const char* pszName : {"realm", "nonce", "qop", "opaque", "algorithm", "stale"}) {
        std::string strValue;
        CCommonFuncDEV::parseDigestHeader(strChallenge, pszName, strValue);
    }
    std::string strHeader;
    CCommonFuncDEV::CalcHttpDigest("admin", "Sim-Pa55word", "GET:", "/HYLA/V1.0/System/DeviceInfo", strChallenge,
                                   strHeader);

    // One object serves all inputs, so what calcAuthInfo leaves in it carries over to the next.
    // The static flag's initializer runs on the first call only, which sets the login once.
    static CWanAlarm s_oWanAlarm;
    static const bool s_bLogin = [] {
        s_oWanAlarm.setLoginInfo(nullptr, "127.0.0.1", 80, "admin", "Sim-Pa55word");
        return true;
    }();
    (void)s_bLogin;
    std::string strAuth;
    s_oWanAlarm.calcAuthInfo(strChallenge, "POST:", "/HYLA/V1.0/System/Event/Subscription/Permanent",
                             "http://127.0.0.1/HYLA/V1.0/System/Event/Subscription/Permanent", strAuth);
    return 0;
}
