#include "events/push_servers.h"

#include <algorithm>
#include <chrono>

#include "events/http_frame.h"

namespace ns_OstrelDEV {

namespace {

/** HTTP pushes as they come, and what is no HTTP request read up to the close. */
long frameHttpOrRest(std::string_view data, bool bEnded)
{
    return std::max(frameHttpMessage(data, bEnded), 0L);
}

/**
 * A JSON object, whole when its braces close, or an HTTP request whose body comes in chunks; a request that says
 * no length has no body and ends with its header.
 */
long frameJsonOrChunks(std::string_view data, bool bEnded)
{
    const std::size_t nBody = httpHeaderEnd(data);
    if (nBody > 0 && isHttpRequest(data)) {
        const std::string_view header = data.substr(0, nBody);
        if (httpChunked(header) || httpContentLength(header) == -1)
            return frameHttpMessage(data, bEnded);
    }
    return frameJsonObject(data, bEnded);
}

} // namespace

CListenerParam eventServerParam()
{
    CListenerParam param;
    param.strName = "EventServerThread";
    param.iFirstPort = 52000;
    param.iLastPort = 52999;
    param.fnFramer = &frameHttpMessage;
    param.nMaxMessage = 3 * 1024 * 1024;
    param.bOneMessage = true;
    return param;
}

// A device that pushes to the HYLA listeners may send its push in parts, each within the idle time of the last;
// such a push is read whole as long as it comes within this.
constexpr std::chrono::milliseconds kPartedPushDeadline{30000};

CListenerParam hylaAlarmServerParam()
{
    CListenerParam param;
    param.strName = "HylaAlarmServerThread";
    param.iFirstPort = 55000;
    param.iLastPort = 55999;
    param.fnFramer = &frameHttpOrRest;
    param.bDeliverRest = true;
    param.bOneMessage = true;
    param.nMaxMessage = 3145728 - 1;
    param.oDeadline = kPartedPushDeadline;
    return param;
}

CListenerParam passengerFlowServerParam()
{
    CListenerParam param;
    param.strName = "PassengerFlowServerThread";
    param.iFirstPort = 53000;
    param.iLastPort = 53999;
    param.fnFramer = &frameHttpOrRest;
    param.bDeliverRest = true;
    param.bOneMessage = true;
    param.nMaxMessage = 65535 - 1;
    param.oDeadline = kPartedPushDeadline;
    return param;
}

CListenerParam alarmListenParam(const std::string& strAddress, int iPort)
{
    CListenerParam param;
    param.strName = "AlarmListenThread";
    // Its record holds an IPv4 sender, so every address is every IPv4 one.
    param.strAddress = strAddress.empty() ? "0.0.0.0" : strAddress;
    param.iPort = iPort;
    param.fnFramer = &frameJsonOrChunks;
    param.bDeliverRest = true;
    param.nMaxMessage = 65535;
    return param;
}

} // namespace ns_OstrelDEV
