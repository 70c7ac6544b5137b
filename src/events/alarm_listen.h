// The alarm-listen server and its report thread: alarms that devices send to an address and port of the
// application's choosing, delivered without a device to one process-wide callback.
#pragma once

#include <cstdint>
#include <string>

#include "events/report_queue.h"
#include "tavrin/alarm.h"

namespace ns_OstrelDEV {

/** One received alarm and its sender. */
struct CAlarmListenReportInfo {
    tagTAVRINAlarmListenInfo stAlarm{};
    tagTAVRINAlarmDeviceInfo stDevice{};

    /** The alarms of no device take turns and shares by their sender's address. */
    std::uintptr_t turn() const;
};

class CAlarmListenThread {
public:
    /**
     * Listens on `strAddress` (empty: every IPv4 address) and `iPort`, restarting when either differs from the
     * running server's: 0, or 9 when it cannot be bound (nothing then runs).
     */
    static int start(const std::string& strAddress, int iPort);
    /** True when a server was running and is stopped now. */
    static bool stopThread();
    /** Parses one received message and queues it for the report thread; junk is logged and dropped. */
    static void handleMessage(const std::string& strSender, const std::string& strMessage);
};

class CAlarmListenReportThread {
public:
    static CAlarmListenReportThread* GetInstance();
    static CAlarmListenReportThread* current();
    static void ReleaseInstance();
    /** The process-wide callback; items wait while it is null. */
    static void setAlarmListenCallBack(TAVRINAlarmListenCallBack pfnCallBack, void* pvUser);

    void reportAlarmEvent(const CAlarmListenReportInfo& stItem) { m_oQueue.push(stItem); }
    CReportQueue<CAlarmListenReportInfo>& queue() { return m_oQueue; }

    CAlarmListenReportThread();

private:
    static void deliver(CAlarmListenReportInfo& stItem);
    static bool ready();

    CReportQueue<CAlarmListenReportInfo> m_oQueue;
};

} // namespace ns_OstrelDEV
