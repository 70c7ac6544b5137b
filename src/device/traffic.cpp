// The one-shot passenger-flow queries: the adapter's lists copied into the application's arrays.
#include <algorithm>

#include "base/bp_log.h"
#include "device/VavUzeice.h"

namespace ns_OstrelDEV {

namespace {

/** Copies the list into the array's first `iSize` positions, zero where the list is shorter. */
template <std::size_t N>
void copyCounts(const std::vector<std::int32_t>& vecCounts, int iSize, std::int32_t (&aiCounts)[N])
{
    for (int i = 0; i < iSize; ++i)
        aiCounts[i] = static_cast<std::size_t>(i) < vecCounts.size() ? vecCounts[i] : 0;
}

template <class Cond, class Data>
int trafficQuery(CHYLAPlus& oAdapter, const Cond& stCond, Data& stData)
{
    constexpr std::size_t kCapacity = sizeof stData.aiEnterCount / sizeof stData.aiEnterCount[0];
    CTrafficStatsCond oCond;
    oCond.m_iChannelID = stCond.iChannelID;
    oCond.m_iStatisticsType = stCond.iStatisticsType;
    oCond.m_iFormType = stCond.iFormType;
    oCond.m_tBeginTime = stCond.tBeginTime;
    oCond.m_tEndTime = stCond.tEndTime;
    CTrafficStatsData oData;
    oData.m_uMaxCount = kCapacity;
    if (oAdapter.getTrafficStatistic(oCond, oData) != 0) {
        TLOG(4, "Get traffic stats fail");
        return -1;
    }
    stData.iSize = static_cast<int>(std::max(oData.m_lstEnterCount.size(), oData.m_lstExitCount.size()));
    if (stCond.iStatisticsType == 0 || stCond.iStatisticsType == 2)
        copyCounts(oData.m_lstEnterCount, stData.iSize, stData.aiEnterCount);
    if (stCond.iStatisticsType == 1 || stCond.iStatisticsType == 2)
        copyCounts(oData.m_lstExitCount, stData.iSize, stData.aiExitCount);
    return 0;
}

} // namespace

int CVavUzeice::getTrafficStatistic(const tagTAVRINTrafficStatisticsCond& stCond,
                                    tagTAVRINTrafficStatisticsData& stData)
{
    return trafficQuery(m_oHylaPlus, stCond, stData);
}

int CVavUzeice::getTrafficStatisticSingle(const tagTAVRINTrafficStatisticsCondSingleEx& stCond,
                                          tagTAVRINTrafficStatisticsDataeSingleEx& stData)
{
    return trafficQuery(m_oHylaPlus, stCond, stData);
}

} // namespace ns_OstrelDEV
