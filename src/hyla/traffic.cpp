// Passenger-flow counts of a channel over a span, and the statistic searches that the device runs over several IDs.
#include <string>

#include "base/bp_log.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

constexpr std::size_t kInfoCounts = 60;
constexpr char kSearchPath[] = "/HYLA/V1.0/Channels/Smart/PassengerFlowStatistics";

void appendCounts(const cJSON* pData, const char* pszKey, std::size_t uMax, std::vector<std::int32_t>& vecCounts)
{
    const cJSON* pList = nullptr;
    if (CJsonFunc::GetArray(pData, pszKey, pList) <= 0)
        return;
    for (const cJSON* pItem = pList->child; pItem && vecCounts.size() < uMax; pItem = pItem->next)
        vecCounts.push_back(static_cast<std::int32_t>(CJsonFunc::GetUIntFromJson(pItem)));
}

void readCounts(const cJSON* pItem, const char* pszKey, std::uint32_t (&audwCounts)[kInfoCounts])
{
    const cJSON* pList = nullptr;
    if (CJsonFunc::GetArray(pItem, pszKey, pList) <= 0)
        return;
    std::size_t i = 0;
    for (const cJSON* pValue = pList->child; pValue && i < kInfoCounts; pValue = pValue->next)
        audwCounts[i++] = CJsonFunc::GetUIntFromJson(pValue);
}

HylaCall searchCall(HttpRequest::Method eMethod, std::string strPath, const char* pszFirst, const char* pszRepeat,
                    const char* pszEnvelope)
{
    HylaCall stCall;
    stCall.eMethod = eMethod;
    stCall.strPath = std::move(strPath);
    stCall.pszFirstFail = pszFirst;
    stCall.pszRepeatFail = pszRepeat;
    stCall.pszEnvelopeFail = pszEnvelope;
    return stCall;
}

} // namespace

int CHYLAPlus::getTrafficStatistic(const CTrafficStatsCond& oCond, CTrafficStatsData& oData)
{
    const std::string strPath =
        "/HYLA/V1.0/Channels/" + std::to_string(convIPCChannelID(oCond.m_iChannelID)) +
        "/Smart/PassengerFlowStatistics?StatisticsType=" + std::to_string(oCond.m_iStatisticsType) +
        "&FormType=" + std::to_string(oCond.m_iFormType) + "&Begin=" + std::to_string(oCond.m_tBeginTime) +
        "&End=" + std::to_string(oCond.m_tEndTime);
    const Reply oReply = get(strPath, "Http Get Passenger Flow fail, retcode: %d, url : %s");
    if (!oReply.ok())
        return oReply.code();
    appendCounts(oReply.data(), "EnterCount", oData.m_uMaxCount, oData.m_lstEnterCount);
    appendCounts(oReply.data(), "ExitCount", oData.m_uMaxCount, oData.m_lstExitCount);
    return 0;
}

int CHYLAPlus::startTrafficStatistic(const tagTAVRINTrafficStatisticsCondEx& stCond, std::uint32_t& udwSearchID)
{
    if (stCond.iChannelNum < 0 || (stCond.iChannelNum > 0 && !stCond.pChannelIDs)) {
        TLOG(4, "Start traffic statistics. Invalid param, Num : %d, IDs : %p", stCond.iChannelNum,
             static_cast<const void*>(stCond.pChannelIDs));
        return 5;
    }
    JsonBody oBody;
    oBody.number(oBody.root(), "Num", stCond.iChannelNum);
    cJSON* pIDs = oBody.array(oBody.root(), "IDs");
    for (int i = 0; i < stCond.iChannelNum; ++i)
        oBody.number(pIDs, nullptr, stCond.pChannelIDs[i].iChannelID);
    oBody.number(oBody.root(), "StatisticsType", stCond.udwStatisticsType);
    oBody.number(oBody.root(), "StatisticsUnit", stCond.udwStatisticsUnit);
    oBody.number(oBody.root(), "Begin", static_cast<double>(stCond.tBeginTime));
    oBody.number(oBody.root(), "End", static_cast<double>(stCond.tEndTime));
    if (!oBody.ok())
        return 7;
    HylaCall stCall =
        searchCall(HttpRequest::Method::Put, std::string(kSearchPath) + "/CustomTimeStart",
                   "Http put start traffic statistic fail, retcode: %d, url: %s, response: %s",
                   "Http start traffic statistic fail, retcode: %d, url: %s, response: %s",
                   "Start traffic statistics fail, Parse response fail, retcode : %d, url : %s, response : %s");
    stCall.eBody = HylaBody::Compact;
    stCall.pJson = oBody.root();
    const Reply oReply = request(stCall);
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetUINT32(oReply.data(), "SearchID", udwSearchID);
    return 0;
}

int CHYLAPlus::getTrafficStatisticProgress(std::uint32_t udwSearchID, std::uint32_t& udwPercent)
{
    const Reply oReply = request(searchCall(
        HttpRequest::Method::Get, std::string(kSearchPath) + "/Progress?SearchID=" + std::to_string(udwSearchID),
        "Http get traffic statistic progress fail, retcode: %d, url: %s, response: %s",
        "Http get traffic statistic fail, retcode: %d, url: %s, response: %s",
        "Get traffic statistic progress fail, Parse response fail, retcode : %d, url : %s, response : %s"));
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetUINT32(oReply.data(), "Percent", udwPercent);
    return 0;
}

int CHYLAPlus::stopTrafficStatistic(std::uint32_t udwSearchID)
{
    JsonBody oBody;
    oBody.number(oBody.root(), "SearchID", udwSearchID);
    if (!oBody.ok())
        return 7;
    HylaCall stCall =
        searchCall(HttpRequest::Method::Put, std::string(kSearchPath) + "/Stop",
                   "Http put stop traffic statistic fail, retcode: %d, url: %s, response: %s",
                   "Http stop traffic statistic fail, retcode: %d, url: %s, response: %s",
                   "Stop traffic statistic fail, Parse response fail, retcode : %d, url : %s, response : %s");
    stCall.eBody = HylaBody::Compact;
    stCall.pJson = oBody.root();
    return request(stCall).code();
}

int CHYLAPlus::parseTrafficStatisticInfo(const cJSON* pItem, tagTAVRINTrafficStatisticsInfoEx& stInfo)
{
    CJsonFunc::GetINT32(pItem, "ID", stInfo.iChannelID);
    CJsonFunc::GetUINT32(pItem, "TimeSection", stInfo.udwTimeSection);
    readCounts(pItem, "EnterCountList", stInfo.audwEnterCount);
    readCounts(pItem, "ExitCountList", stInfo.audwExitCount);
    return 0;
}

int CHYLAPlus::getTrafficStatisticInfoList(std::uint32_t udwSearchID, CTrafficStatisticInfoQryList& oList)
{
    const Reply oReply = request(
        searchCall(HttpRequest::Method::Get, std::string(kSearchPath) + "?SearchID=" + std::to_string(udwSearchID),
                   "Http get traffic statistic info fail, retcode: %d, url: %s, response: %s", nullptr,
                   "Get traffic statistic fail, Parse response fail, retcode : %d, url : %s, response : %s"));
    if (!oReply.ok())
        return oReply.code();
    std::uint32_t uiCount = 0;
    CJsonFunc::GetUINT32(oReply.data(), "Num", uiCount);
    if (uiCount == 0) {
        TLOG(4, "%s",
             hylaMessage("getTrafficStatisticInfoList, list size: %d, url: %s, response: %s", 0, oReply.url(),
                         oReply.text())
                 .c_str());
        return 41;
    }
    const cJSON* pInfos = nullptr;
    if (CJsonFunc::GetArray(oReply.data(), "PassengerFlowInfos", pInfos) < 0)
        return oReply.fail(40, "Parse traffic statistic info fail, retcode: %d, url: %s, response: %s");
    const cJSON* pItem = pInfos ? pInfos->child : nullptr;
    for (std::uint32_t i = 0; i < uiCount; ++i, pItem = pItem->next) {
        if (!pItem) {
            // The device lists fewer entries than it counts.
            TLOG(4, "%s",
                 hylaMessage("Parse traffic statistic info fail, retcode: %d, url: %s, response: %s", 40, oReply.url(),
                             oReply.text())
                     .c_str());
            return 40;
        }
        tagTAVRINTrafficStatisticsInfoEx stInfo{};
        parseTrafficStatisticInfo(pItem, stInfo);
        oList.push(stInfo);
    }
    return 0;
}

} // namespace ns_OstrelDEV
