// The alarm and exception report threads: they hand ONVIF alarms and device exceptions to the application.
#pragma once

#include <functional>
#include <memory>

#include "events/report_queue.h"
#include "tavrin/alarm.h"

namespace ns_OstrelDEV {

/**
 * One queued alarm with the callback that its device had chosen when it was queued, so that it reaches that
 * device's callback and user data whatever other devices register later. The V2 form wins over the classic one.
 */
struct CAlarmReportInfo {
    void* pvHandle = nullptr;
    tagTAVRINAlarmInfo stAlarm{};
    char szText[1024] = {}; // the alarm text; stAlarm.pszInputToken points here only while it is delivered
    TAVRINAlarmCallBack pfnAlarm = nullptr;
    TAVRINAlarmCallBackV2 pfnAlarmV2 = nullptr;
    void* pvUser = nullptr;

    /** Copies the record's fields and its text (at most 1023 characters); reserved bytes stay zero. */
    void setAlarmInfo(const tagTAVRINAlarmInfo& stInfo);
};

/**
 * Called before an alarm of a channel that came, went or changed state (100, 101, 106) is delivered, so that the
 * device's channel tables are current when the application hears of it.
 */
using ChannelRefresh = std::function<void(void* pvHandle, int iChannel, int iAlarmType)>;

/** One per process: delivers alarms in order, one per report pace. */
class CAlarmReportThread {
public:
    /** The thread, created and started on first call; null when it cannot be started. */
    static CAlarmReportThread* GetInstance();
    /** The thread if it runs, else null; never creates it. */
    static CAlarmReportThread* current();
    /** Stops and frees it; what is still queued is dropped. From one of its own deliveries it does not wait. */
    static void ReleaseInstance();
    static void setChannelRefresh(ChannelRefresh fnRefresh);

    /** Queues the alarm of a device; a null handle or an item without callback is dropped. */
    void reportAlarmEvent(CAlarmReportInfo stItem);
    /** For tests: the pause between deliveries. */
    void setInterval(std::chrono::milliseconds interval) { m_oQueue.SetInterval(interval); }
    CReportQueue<CAlarmReportInfo>& queue() { return m_oQueue; }

    CAlarmReportThread();

private:
    static void deliver(CAlarmReportInfo& stItem);

    CReportQueue<CAlarmReportInfo> m_oQueue;
};

struct CExceptionReportInfo {
    void* pvHandle = nullptr;
    int iType = 0;
    tagTAVRINReportsDropped stDropped{}; // for TAVRIN_EXCEPTION_REPORTS_DROPPED
};

/** One per process: delivers device exceptions to the one exception callback, which waits for a callback. */
class CExceptionReportThread {
public:
    static CExceptionReportThread* GetInstance();
    static CExceptionReportThread* current();
    static void ReleaseInstance();
    /** Stores the process-wide callback; null holds further exceptions back. */
    static void setExceptionCallBack(TAVRINExceptionCallBack pfnCallBack, void* pvUser);

    /** Queues an exception; a null handle is ignored. */
    void reportExceptionEvent(void* pvHandle, int iType);
    /**
     * The drop report of the queue of reports of kind `iKind` (a TAVRIN_REPORT_KIND_ value): it queues the count as
     * a TAVRIN_EXCEPTION_REPORTS_DROPPED of the reports' device, and says false when the exception queue has no
     * room for it yet. Without an exception thread the count has nobody to reach and is let go.
     */
    static DropReport dropReport(int iKind);
    void setInterval(std::chrono::milliseconds interval) { m_oQueue.SetInterval(interval); }
    CReportQueue<CExceptionReportInfo>& queue() { return m_oQueue; }

    CExceptionReportThread();

private:
    static void deliver(CExceptionReportInfo& stItem);
    static bool ready();
    bool queueDropped(const void* pvSource, std::uint64_t uiCount, int iKind);

    CReportQueue<CExceptionReportInfo> m_oQueue;
};

} // namespace ns_OstrelDEV
