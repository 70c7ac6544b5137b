#include <string>

#include "base/bp_log.h"
#include "base/json_func.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"
#include "hyla/request.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

constexpr const char* kSubscriptionPath = "/HYLA/V1.0/System/Event/Subscription";
constexpr int kDuration = 3600;

std::string pathOf(std::uint32_t udwID)
{
    return std::string(kSubscriptionPath) + "/" + std::to_string(udwID);
}

} // namespace

int CHYLAPlus::subscribe(int iPort)
{
    JsonBody oBody;
    oBody.number(oBody.root(), "AddressType", 0);
    oBody.string(oBody.root(), "IPAddress", loginInfo().m_strLocalIP.c_str());
    oBody.number(oBody.root(), "Port", iPort);
    oBody.number(oBody.root(), "Duration", kDuration);
    const Reply reply = send(HttpRequest::Method::Post, kSubscriptionPath, oBody,
                             "HTTP POST HYLA Subscribe fail, retcode: %d, url: %s");
    if (!reply.ok())
        return reply.code();
    std::uint32_t udwID = 0;
    if (CJsonFunc::GetUINT32(reply.data(), "ID", udwID) == 0)
        m_udwSubscribeID = udwID;
    return TAVRIN_E_SUCCEED;
}

int CHYLAPlus::reNew()
{
    JsonBody oBody;
    oBody.number(oBody.root(), "Duration", kDuration);
    if (!oBody.ok()) {
        TLOG(5, "malloc memory failed");
        return TAVRIN_E_NO_MEMORY;
    }
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Put;
    stCall.strPath = pathOf(m_udwSubscribeID);
    stCall.eBody = HylaBody::Compact;
    stCall.pJson = oBody.root();
    stCall.pszFirstFail = "HTTP PUT HYLA Renew fail, retcode: %d, url : %s";
    stCall.bDataOptional = true;
    return request(stCall).code();
}

int CHYLAPlus::unSubscribe()
{
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Delete;
    stCall.strPath = pathOf(m_udwSubscribeID);
    stCall.eBody = HylaBody::Empty;
    stCall.pszFirstFail = "HTTP DELETE HYLA unSubscribe fail, retcode: %d, url : %s";
    stCall.bDataOptional = true;
    return request(stCall).code();
}

} // namespace ns_OstrelDEV
