// The result lists of the log, alarm, snapshot and passenger-flow searches, and the records of the one-shot
// passenger-flow query.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/find_list.h"
#include "tavrin/logs.h"
#include "tavrin/snapshot.h"
#include "tavrin/traffic.h"

using CLogQryList = CQueryList<tagTAVRINOptLogInfo>;
using CAlarmQryList = CQueryList<tagTAVRINFindAlarmInfo>;
using CAlarmPicQryList = CQueryList<tagTAVRINAlarmSnapShotPicInfo>;
using CTrafficStatisticInfoQryList = CQueryList<tagTAVRINTrafficStatisticsInfoEx>;

/** The condition of a one-shot passenger-flow query. */
class CTrafficStatsCond {
public:
    std::int32_t m_iChannelID = 0; // as the application numbers it
    std::int32_t m_iStatisticsType = 0;
    std::int32_t m_iFormType = 0;
    std::int64_t m_tBeginTime = 0;
    std::int64_t m_tEndTime = 0;
};

/** The counts of a one-shot passenger-flow query, in the device's order. */
class CTrafficStatsData {
public:
    std::size_t m_uMaxCount = 31; // values taken of each list at most
    std::vector<std::int32_t> m_lstEnterCount;
    std::vector<std::int32_t> m_lstExitCount;
};
