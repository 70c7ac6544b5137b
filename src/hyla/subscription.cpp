#include <cjson/cJSON.h>

#include <memory>

#include "base/json_func.h"
#include "hyla/hylaplus.h"
#include "hyla/request.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

constexpr const char* kSubscriptionPath = "/HYLA/V1.0/System/Event/Subscription";
constexpr int kDuration = 3600;

struct CJsonFree {
    void operator()(cJSON* pJson) const { cJSON_Delete(pJson); }
};

std::string pathOf(std::uint32_t udwID)
{
    return std::string(kSubscriptionPath) + "/" + std::to_string(udwID);
}

} // namespace

int CHYLAPlus::subscribe(int iPort)
{
    const std::unique_ptr<cJSON, CJsonFree> pBody(cJSON_CreateObject());
    if (!pBody || !cJSON_AddNumberToObject(pBody.get(), "AddressType", 0) ||
        !cJSON_AddStringToObject(pBody.get(), "IPAddress", loginInfo().m_strLocalIP.c_str()) ||
        !cJSON_AddNumberToObject(pBody.get(), "Port", iPort) ||
        !cJSON_AddNumberToObject(pBody.get(), "Duration", kDuration))
        return TAVRIN_E_NO_MEMORY;
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Post;
    stCall.strPath = kSubscriptionPath;
    stCall.eBody = HylaBody::Compact;
    stCall.pJson = pBody.get();
    stCall.pszFirstFail = "HTTP POST HYLA Subscribe fail, retcode: %d, url: %s";
    const Reply reply = request(stCall);
    if (!reply.ok())
        return reply.code();
    std::uint32_t udwID = 0;
    if (CJsonFunc::GetUINT32(reply.data(), "ID", udwID) == 0)
        m_udwSubscribeID = udwID;
    return TAVRIN_E_SUCCEED;
}

int CHYLAPlus::reNew()
{
    const std::unique_ptr<cJSON, CJsonFree> pBody(cJSON_CreateObject());
    if (!pBody || !cJSON_AddNumberToObject(pBody.get(), "Duration", kDuration))
        return TAVRIN_E_NO_MEMORY;
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Put;
    stCall.strPath = pathOf(m_udwSubscribeID);
    stCall.eBody = HylaBody::Compact;
    stCall.pJson = pBody.get();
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
