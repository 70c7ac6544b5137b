#include "events/push_servers.h"

#include "events/http_frame.h"

namespace ns_OstrelDEV {

using std::chrono::milliseconds;

CListenerParam eventServerParam()
{
    CListenerParam param;
    param.strName = "EventServerThread";
    param.iFirstPort = 52000;
    param.iLastPort = 52999;
    param.fnFramer = &frameHttpMessage;
    param.nMaxMessage = 3 * 1024 * 1024;
    param.bOneMessage = true;
    param.oIdleTimeout = milliseconds(10000);
    return param;
}

CListenerParam hylaAlarmServerParam()
{
    CListenerParam param;
    param.strName = "HylaAlarmServerThread";
    param.iFirstPort = 55000;
    param.iLastPort = 55999;
    param.bDeliverRest = true;
    param.nMaxMessage = 3145728 - 1;
    return param;
}

CListenerParam passengerFlowServerParam()
{
    CListenerParam param;
    param.strName = "PassengerFlowServerThread";
    param.iFirstPort = 53000;
    param.iLastPort = 53999;
    param.bDeliverRest = true;
    param.nMaxMessage = 65535 - 1;
    return param;
}

CListenerParam alarmListenParam(const std::string& strAddress, int iPort)
{
    CListenerParam param;
    param.strName = "AlarmListenThread";
    param.strAddress = strAddress;
    param.iPort = iPort;
    param.fnFramer = &frameJsonObject;
    param.bDeliverRest = true;
    param.nMaxMessage = 65535;
    param.oIdleTimeout = milliseconds(10000);
    param.oDeadline = milliseconds(10000);
    return param;
}

} // namespace ns_OstrelDEV
