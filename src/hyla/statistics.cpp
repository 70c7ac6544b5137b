// Passenger-flow counters: resetting them by either of the two paths that devices offer.
#include <string>

#include "hyla/hylaplus.h"

namespace ns_OstrelDEV {

namespace {

constexpr char kResetEnvelopeFail[] =
    "Reset passenger flow fail, Parse response fail, retcode : %d, url : %s, response : %s";

std::string smartPath(int iChannel, const char* pszTail)
{
    return "/HYLA/V1.0/Channels/" + std::to_string(iChannel) + "/Smart/" + pszTail;
}

} // namespace

int CHYLAPlus::resetPassengerFlow(int iChannel)
{
    // Written without a body: the first attempt carries one blank, the authenticated one nothing.
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Put;
    stCall.strPath = smartPath(convIPCChannelID(iChannel), "PassengerFlow/Reset");
    stCall.eBody = HylaBody::Raw;
    stCall.strRaw = " ";
    stCall.bRepeatBare = true;
    stCall.pszFirstFail = "Http put reset passenger flow fail, retcode: %d, url: %s, response: %s";
    stCall.pszEnvelopeFail = kResetEnvelopeFail;
    return request(stCall).code();
}

int CHYLAPlus::resetPassengerFlowEx(int iChannel)
{
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Put;
    stCall.strPath = smartPath(convIPCChannelID(iChannel), "PeopleCount");
    stCall.eBody = HylaBody::Raw;
    stCall.strRaw = R"({"ResetRule":{"Reset":1}})";
    stCall.pszFirstFail = "Http Reset passenger flow fail, retcode: %d, url: %s, response: %s";
    stCall.pszEnvelopeFail = kResetEnvelopeFail;
    return request(stCall).code();
}

} // namespace ns_OstrelDEV
