// Passenger-flow statistics of a channel.

#include "device/VavUzeice.h"

namespace ns_OstrelDEV {

int CVavUzeice::resetPassengerFlow(int iChannel)
{
    // Devices offer one of two paths; the first one's failure is not reported.
    if (m_oHylaPlus.resetPassengerFlow(iChannel) == 0)
        return 0;
    return m_oHylaPlus.resetPassengerFlowEx(iChannel);
}

} // namespace ns_OstrelDEV
