// The ONVIF event server: where devices send the notifications of their subscriptions.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "events/listener.h"
#include "events/xml_parse.h"

namespace ns_OstrelDEV {

/**
 * Receives the messages of one Notify: the sender's address, the target that the request was posted to ("/path")
 * and the messages in order. The pointers inside the messages are valid only during the call.
 */
using NotifyHandler = std::function<void(const std::string& strSender, const std::string& strTarget,
                                         const std::vector<CNotificationMessage>&)>;

/**
 * One server per process. It listens on the first free port from 52000 (or the one set since), reads one Notify
 * per HTTP request and answers each "200 OK". Every entry point is safe from any thread.
 */
class CEventServerThread {
public:
    /**
     * The server, created, bound and started on first call; null when it cannot be (nothing is kept), with the
     * reason in `piResult` when given: 9 when no port can be bound, 25 when its thread cannot start (0 otherwise).
     */
    static CEventServerThread* GetInstance(int* piResult = nullptr);
    /** Stops and frees the server; its ports read 0 afterwards. From the handler itself it does not wait. */
    static void ReleaseInstance();
    /** The consumer of every Notify; null drops them. */
    static void setAlarmEventCallBack(NotifyHandler fnHandler);
    /**
     * Whose notifications are taken: the addresses for which `fnSubscribed` is true (those of the devices that
     * subscribed with this server), the others being closed before anything of theirs is read; none takes all.
     */
    static void setSenderCheck(PeerFilter fnSubscribed);
    /**
     * Which targets admit a sender at another address: those for which `fnLive` is true (the consumer addresses of
     * live subscriptions). Such a sender is read up to its request line and closed unanswered when its target is not
     * one of them; none: the sender check alone decides.
     */
    static void setTargetCheck(std::function<bool(const std::string& strTarget)> fnLive);
    /** Told the port type (0 local, 1 NAT) whenever a port has changed, so that subscriptions can follow. */
    static void setPortChangeCallBack(std::function<void(int)> fnChanged);
    /** The port that subscriptions advertise: type 0 the bound local port, 1 the NAT port; 0 otherwise. */
    static int GetEventReportPort(int iPortType);

    /**
     * Type 0 moves the server to `iPort`: 0 once it serves there; 9 when the port cannot be bound, and the old one
     * keeps serving and being advertised. Type 1 only sets the NAT port. The same port, or another type: 0, nothing
     * changes. 4 while there is no server.
     */
    static int setPort(int iPortType, int iPort);

    /** Reads one HTTP request holding a Notify and hands its messages to the handler; junk is logged and dropped. */
    static void handleMessage(const CPeer& peer, const std::string& strMessage);

private:
    CEventServerThread() = default;

    static CEventServerThread* sm_pInstance;
    static std::atomic<int> m_dwEventReportLocalPort;
    static std::atomic<int> m_dwEventReportNatPort;
    static NotifyHandler m_pEventfuncAlarmCB;
    std::unique_ptr<CListener> m_pListener;
};

} // namespace ns_OstrelDEV
