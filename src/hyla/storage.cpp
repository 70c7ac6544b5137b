// A recorder's storage: the quota of its channels and what it does when its storage is full.
#include "base/bp_log.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

constexpr char kStrategyPath[] = "/HYLA/V1.0/Storage/StoreStrategy";
constexpr char kQuotaPath[] = "/HYLA/V1.0/Channels/Storage/Quota";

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

int CHYLAPlus::setCapacity(const tagTAVRINCISetQuotaInfo& stInfo)
{
    if (stInfo.udwNum > TAVRIN_MAX_QUOTA_CHANNELS) {
        TLOG(4, "Set capacity. Invalid param, channel num : %u > %d", stInfo.udwNum, TAVRIN_MAX_QUOTA_CHANNELS);
        return 5;
    }
    JsonBody oBody;
    oBody.number(oBody.root(), "RecordQuota", stInfo.udwRecordQuota);
    oBody.number(oBody.root(), "PictureQuota", stInfo.udwPictureQuota);
    oBody.number(oBody.root(), "GroupID", stInfo.udwGroupID);
    cJSON* pCopyTo = oBody.object(oBody.root(), "CopyTo");
    oBody.number(pCopyTo, "Nums", stInfo.udwNum);
    cJSON* pChannels = oBody.array(pCopyTo, "Channels");
    for (std::uint32_t i = 0; i < stInfo.udwNum; ++i)
        oBody.number(pChannels, nullptr, static_cast<std::int32_t>(stInfo.audwChannelIDs[i]));
    return send(HttpRequest::Method::Put, kQuotaPath, oBody, "HTTP PUT update device fail, retcode: %d, url : %s")
        .code();
}

int CHYLAPlus::getCapacity(tagTAVRINCIGetQuotainolist& stList)
{
    const Reply oReply = get(kQuotaPath, "Http Get Capacity fail, retcode: %d, url : %s");
    if (!oReply.ok())
        return oReply.code();
    const cJSON* pQuotas = nullptr;
    const int iLength = CJsonFunc::GetArray(oReply.data(), "Quotas", pQuotas);
    std::uint32_t udwNum = 0;
    const bool bCounted = CJsonFunc::GetUINT32(oReply.data(), "Nums", udwNum) == 0;
    if (bCounted && udwNum == 0) {
        stList.udwNum = 0;
        return 0;
    }
    if (iLength < 0)
        return oReply.fail(-1, "Quotas Info is NULL, url : %s, response : %s");
    // Without "Nums" the list counts itself.
    if (!bCounted)
        udwNum = static_cast<std::uint32_t>(iLength);
    else if (static_cast<std::uint32_t>(iLength) != udwNum)
        return oReply.fail(-1, "Quotas Info arry nums is erro, url : %s, response : %s");
    const std::uint32_t udwFilled = udwNum < TAVRIN_MAX_QUOTA_ENTRIES ? udwNum : TAVRIN_MAX_QUOTA_ENTRIES;
    std::uint32_t i = 0;
    for (const cJSON* pItem = pQuotas ? pQuotas->child : nullptr; pItem && i < udwFilled; pItem = pItem->next, ++i) {
        tagTAVRINCIQuotaInfo& stEntry = stList.astQuotaInfo[i];
        CJsonFunc::GetUINT32(pItem, "ChannelID", stEntry.udwChannelID);
        CJsonFunc::GetString(pItem, "ChannelName", stEntry.szChannelName, sizeof stEntry.szChannelName);
        CJsonFunc::GetString(pItem, "DeviceName", stEntry.szDeviceName, sizeof stEntry.szDeviceName);
        CJsonFunc::GetUINT32(pItem, "RecordQuota", stEntry.udwRecordQuota);
        CJsonFunc::GetUINT32(pItem, "PictureQuota", stEntry.udwPictureQuota);
        CJsonFunc::GetUINT32(pItem, "GroupID", stEntry.udwGroupID);
        CJsonFunc::GetUINT32(pItem, "OrgID", stEntry.udwOrgID);
    }
    stList.udwNum = udwFilled;
    return 0;
}

} // namespace ns_OstrelDEV
