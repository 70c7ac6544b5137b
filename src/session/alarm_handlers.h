// The handlers that route what devices push to the device it belongs to, and the alarm threads that the
// registrations start and clean-up stops.
#pragma once

#include <string>
#include <vector>

#include "events/xml_parse.h"
#include "media/NetMedia.h"

namespace ns_OstrelDEV {

class CVavUzeice;

/**
 * The messages of one Notify, each queued with its device's callback (V2 before classic). Posted to the consumer
 * path of a live subscription (`strTarget`), they are that subscription's device's, wherever they come from;
 * posted elsewhere, each goes to the device whose subscription it names, or without a reference to the device at
 * the sender's address, and messages of an unknown subscription or sender are dropped with the rest of the Notify.
 * A message that names another device's subscription than its sender's is refused alone.
 */
void EventAlarmMessCallBack_PF(const std::string& strSender, const std::string& strTarget,
                               const std::vector<CNotificationMessage>& vecMessages);

/**
 * One HYLA alarm push, to the device's callback (V2 before extended). Of the devices at the sender's address it
 * goes to the one whose subscription the push's "Reference" names (by the ID that the device gave it, when no
 * other device there has a subscription of that ID), else to the one whose ONVIF port `iPort` (the
 * sending port; 0 when none is known) is, else to the first that has a callback for it. Junk is logged (once a
 * second at most, with an excerpt) and dropped.
 */
void Hyla_AlarmMsgCallBack_PF(const std::string& strAddress, int iPort, const std::string& strText);

/**
 * One push of a permanent subscription: it belongs to the connection's own device `pvOwner`, whatever other
 * sessions share its address, and is queued with that device's callback (V2 before extended).
 */
void WanAlarmMessCallBack_PF(void* pvOwner, const std::string& strIP, int iPort, const char* pszMessage);

/** One passenger-flow push: it goes to the first device whose address matches the sender's in any letter case. */
void PassengerFlowMessCallBack_PF(const std::string& strAddress, const std::string& strText);

/**
 * One stream error of a play handle, as an alarm of the session's device: the media module's and RTMP errors go to
 * its classic alarm callback only, the player's to its V2 callback, else the classic one. A device that has logged
 * out, or has no such callback, hears nothing.
 */
void StreamErrorReportCallBack(const StreamError& stError);

/**
 * The alarm threads of the process. Each `ensure` creates what is missing and gives 0, or the level-5 line
 * `pszNotStarted` and -1 when it cannot be started; those of the listeners give 9 (no port could be bound) or 25
 * (no thread) in place of -1.
 */
class CAlarmThreads {
public:
    /** The event server, and the thread that reads channel tables for it so that its listener never waits. */
    static int ensureEventServer(const char* pszNotStarted);
    /**
     * Has a device whose channel table is still empty (a session of TAVRIN_LoginV2) read it on the token thread,
     * so that its alarms find the channels of the tokens they name.
     */
    static void readChannelTokensLater(CVavUzeice& device);
    static int ensureAlarmReport(const char* pszNotStarted);
    static int ensureExceptionReport(const char* pszNotStarted);
    static int ensureReSubscribe(const char* pszNotStarted);
    static int ensureHylaAlarmServer(const char* pszNotStarted);
    static int ensureHylaAlarmReport(const char* pszNotStarted);
    static int ensurePassengerFlowServer(const char* pszNotStarted);
    static int ensurePassengerFlowReport(const char* pszNotStarted);
    static int ensureTmsReport(const char* pszNotStarted);
    /**
     * Ends the reports of a device that has left the registry: none is queued any more, what every report queue
     * holds for it is dropped, and a delivery of one of them that is under way is waited for, unless the caller is
     * inside a report delivery itself. Afterwards no callback carries the device's handle, which a later session
     * may get again.
     */
    static void endDeviceReports(CVavUzeice& device);
    /**
     * After a device's alarm callback was replaced or cleared: drops the queued alarms of the device whose callback
     * and user data are no longer the device's, and waits out a delivery of one of them that is under way (unless
     * the caller is inside a report delivery), so that the old callback is not called once this returns.
     */
    static void dropReplacedAlarms(CVavUzeice& device);
    /** Stops the listeners, then the threads that follow port changes, then the report threads. */
    static void stopAll();
    /**
     * Closes the permanent subscription connections of every device, so that no renewal waits on one and no push
     * arrives on one any more; before the keep-alive threads are stopped.
     */
    static void closePermanentChannels();
};

} // namespace ns_OstrelDEV
