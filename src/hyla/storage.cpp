// What a recorder does when its storage is full.
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

constexpr char kStrategyPath[] = "/HYLA/V1.0/Storage/StoreStrategy";

} // namespace

int CHYLAPlus::setFullStrategy(std::uint32_t udwStrategy)
{
    JsonBody oBody;
    oBody.number(oBody.root(), "StoreStrategy", udwStrategy);
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Put;
    stCall.strPath = kStrategyPath;
    stCall.eBody = HylaBody::Compact;
    stCall.pJson = oBody.root();
    stCall.pszFirstFail = "HTTP PUT set Full Strategy fail, retcode: %d, url : %s";
    stCall.pszEnvelopeFail = "set Full Strategy fail, retcode: %d, url : %s";
    if (!oBody.ok())
        return 7;
    return request(stCall).code();
}

int CHYLAPlus::getFullStrategy(std::uint32_t& udwStrategy)
{
    HylaCall stCall;
    stCall.strPath = kStrategyPath;
    stCall.pszFirstFail = "get Full Strategy fail, retcode: %d, url : %s";
    stCall.pszEnvelopeFail = "get Full Strategy fail, retcode: %d, url : %s";
    const Reply oReply = request(stCall);
    if (oReply.ok())
        CJsonFunc::GetUINT32(oReply.data(), "StoreStrategy", udwStrategy);
    return oReply.code();
}

} // namespace ns_OstrelDEV
