// The HYLA alarm listener and its report thread: alarms that HYLA devices push to the port of their subscription.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "events/alarm_report.h"
#include "events/listener.h"
#include "events/report_queue.h"
#include "tavrin/alarm.h"

namespace ns_OstrelDEV {

/** Receives one push: the sender's address, its port (0: none known) and the pushed text. */
using HylaAlarmHandler = std::function<void(const std::string& strAddress, int iPort, const std::string& strText)>;

/** One per process, on the first free port from 55000; it answers each HTTP push "200 OK". */
class CHylaAlarmServerThread {
public:
    /**
     * The listener, created, bound and started on first call; null when it cannot be, with the reason in
     * `piResult` when given: 9 when no port can be bound, 25 when its thread cannot start (0 otherwise).
     */
    static CHylaAlarmServerThread* GetInstance(int* piResult = nullptr);
    static void ReleaseInstance();
    static void setHylaAlarmMsgCallBack(HylaAlarmHandler fnHandler);
    /** The bound port; 0 while there is no listener. */
    static int GetHylaAlarmReportPort();

private:
    CHylaAlarmServerThread() = default;
    static void handleMessage(const CPeer& peer, const std::string& strMessage);

    static CHylaAlarmServerThread* sm_pInstance;
    static std::atomic<int> m_iHylaAlarmReportPort;
    static HylaAlarmHandler m_pfHylaAlarmMsgCB;
    std::unique_ptr<CListener> m_pListener;
};

/** Receives one passenger-flow push: the sender's address and the pushed text. */
using PassengerFlowHandler = std::function<void(const std::string& strAddress, const std::string& strText)>;

/** One per process, on the first free port from 53000; it answers each HTTP push "200 OK". */
class CPassengerFlowServerThread {
public:
    /** True once the listener runs; false when it cannot run (nothing is kept), with the reason as above. */
    static bool GetInstance(int* piResult = nullptr);
    static void ReleaseInstance();
    static void setPassengerFlowMsgCallBack(PassengerFlowHandler fnHandler);
    /** The bound port; 0 while there is no listener. */
    static int GetPassengerFlowReportPort();

private:
    static void handleMessage(const CPeer& peer, const std::string& strMessage);

    static std::atomic<int> m_iPassengerFlowReportPort;
    static PassengerFlowHandler m_pfPassengerFlowMsgCB;
};

struct CPassengerFlowReportInfo {
    void* pvHandle = nullptr;
    tagTAVRINPassengerFlowStatisticData stData{};
    TAVRINPassengerFlowCallBack pfnCallBack = nullptr;
    void* pvUser = nullptr;
};

class CPassengerFlowReportThread {
public:
    static CPassengerFlowReportThread* GetInstance();
    static CPassengerFlowReportThread* current();
    static void ReleaseInstance();

    /** Queues the count; a null handle or callback is dropped. */
    void reportPassengerFlowInfo(CPassengerFlowReportInfo stItem);
    CReportQueue<CPassengerFlowReportInfo>& queue() { return m_oQueue; }

    CPassengerFlowReportThread();

private:
    static void deliver(CPassengerFlowReportInfo& stItem);

    CReportQueue<CPassengerFlowReportInfo> m_oQueue;
};

/** One queued HYLA alarm with the callback its device had chosen; the V2 form wins over the extended one. */
struct CHylaAlarmReportInfo {
    void* pvHandle = nullptr;
    tagTAVRINAlarmDataEx stAlarm{};
    TAVRINAlarmCallBackEx pfnAlarmEx = nullptr;
    TAVRINAlarmCallBackV2 pfnAlarmV2 = nullptr;
    void* pvUser = nullptr;
};

class CHylaAlarmReportThread {
public:
    static CHylaAlarmReportThread* GetInstance();
    static CHylaAlarmReportThread* current();
    static void ReleaseInstance();
    /**
     * Called before a report that the device's channels came (222), went (223) or were deleted (224) is delivered,
     * with the alarm's source as the channel and the change as 100, 101 or 106.
     */
    static void setChannelRefresh(ChannelRefresh fnRefresh);

    /** Queues the alarm; a null handle or an item without callback is dropped. */
    void reportHylaAlarmInfo(CHylaAlarmReportInfo stItem);
    CReportQueue<CHylaAlarmReportInfo>& queue() { return m_oQueue; }

    CHylaAlarmReportThread();

private:
    static void deliver(CHylaAlarmReportInfo& stItem);

    CReportQueue<CHylaAlarmReportInfo> m_oQueue;
};

} // namespace ns_OstrelDEV
