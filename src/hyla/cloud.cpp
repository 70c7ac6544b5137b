#include "hyla/hylaplus.h"
#include "hyla/json_body.h"
#include "hyla/request.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kTextSize = 64;

} // namespace

int CHYLAPlus::setCloudState(int iState)
{
    JsonBody oBody;
    oBody.number(oBody.root(), "Enabled", iState);
    if (!oBody.ok())
        return 7;
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Put;
    stCall.strPath = "/HYLA/V1.0/Network/Cloud";
    stCall.eBody = HylaBody::Compact;
    stCall.pJson = oBody.root();
    stCall.pszFirstFail = "Http Set Cloud State fail, retcode: %d, url: %s, response: %s";
    stCall.pszEnvelopeFail = "Set Cloud State fail, Parse response fail, retcode : %d, url : %s, response : %s";
    stCall.bDataOptional = true;
    return request(stCall).code();
}

int CHYLAPlus::getDevActiveCode(char* pszActiveCode)
{
    HylaCall stCall;
    stCall.strPath = "/HYLA/V1.0/Network/Cloud";
    stCall.pszFirstFail = "Get Device ActiveCode fail, retcode: %d, url : %s";
    stCall.pszRepeatFail = "Get Device ActiveCode, retcode: %d, url : %s";
    const Reply reply = request(stCall);
    if (!reply.ok())
        return reply.code();
    CJsonFunc::GetString(reply.data(), "ActiveCode", pszActiveCode, kTextSize);
    return 0;
}

int CHYLAPlus::getDevSerailNum(char* pszSerialNum)
{
    const Reply reply = get("/HYLA/V1.0/System/DeviceInfo", "Get Device SerailNum fail, retcode: %d, url : %s");
    if (!reply.ok())
        return reply.code();
    CJsonFunc::GetString(reply.data(), "SerialNumber", pszSerialNum, kTextSize);
    return 0;
}

} // namespace ns_OstrelDEV
