// A channel's statistics.

#include "tavrin/statistics.h"
#include "api/frame.h"

using namespace ns_OstrelDEV;

int32_t TAVRIN_ResetPassengerFlow(void* lpUserID, int32_t dwChannelID)
{
    return deviceCall(Frame(__func__).extra(textf(", chl : %d", dwChannelID)), {ARG(lpUserID)}, "Reset passenger flow",
                      [&](CVavUzeice& device) { return device.resetPassengerFlow(dwChannelID); });
}
