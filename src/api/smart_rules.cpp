// The traffic-statistic report time of a channel; the smart-alarm records travel through the command table.

#include "api/frame.h"
#include "tavrin/smart.h"

using namespace ns_OstrelDEV;

int32_t TAVRIN_GetTrafficStatisticReportTime(void* lpUserID, int32_t dwChannelID,
                                             tagTAVRINTrafficStatisticsReportTime* reportTimeValue)
{
    return deviceCall(Frame(__func__).extra(textf(", chl : %d", dwChannelID)), {ARG(lpUserID), ARG(reportTimeValue)},
                      "Get Traffic Statistic Report Time", [&](CVavUzeice& device) {
                          return device.getTrafficStatisticReportTime(dwChannelID, *reportTimeValue);
                      });
}

int32_t TAVRIN_SetTrafficStatisticReportTime(void* lpUserID, int32_t dwChannelID,
                                             tagTAVRINTrafficStatisticsReportTime* reportTimeValue)
{
    return deviceCall(Frame(__func__).extra(textf(", chl : %d", dwChannelID)), {ARG(lpUserID), ARG(reportTimeValue)},
                      "Set Traffic Statistic Report Time", [&](CVavUzeice& device) {
                          return device.setTrafficStatisticReportTime(dwChannelID, *reportTimeValue);
                      });
}
