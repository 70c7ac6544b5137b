// The client of a device's ONVIF event service: the base subscription whose notifications the device sends to the
// library's event server, the passenger-flow subscription, and pull points.
#pragma once

#include <string>
#include <vector>

#include "base/lock.h"
#include "soap/soap_request.h"
#include "tavrin/alarm.h"

namespace ns_OstrelDEV {

/** What a device's refusal of a pull says. */
struct CPullRefusal {
    bool bGone = false;         // it has no such pull point, or no longer: a fault other than a refused login or a
                                // refused limit, or no page at that address
    long long llMaxWaitMs = -1; // the longest wait that it takes, when it names one; -1: not named
    int iMaxMessages = -1;      // the most messages that one pull may ask for, when it names one; -1: not named
};

/**
 * Every operation gives 0, the frame's codes (-1 "No Support." while the event address is empty, the converted fault
 * code after a failed call) or its own as noted. Stored addresses change only on success.
 */
class CEvents : public CSoapClient {
public:
    CEvents();

    /** The event service address; empty means that the device has none. */
    void setEventUrl(const std::string& strUrl);
    /** The host that consumer addresses name, and whether it is IPv6 (1). */
    void setLocalIP(const std::string& strLocalIP);
    void setLocalIPType(int iLocalIPType);
    /** Not 0: renewals and cancellations go to 127.0.0.1 at this port, for devices reached through a relay. */
    void setRenewPort(int iRenewPort);
    void setUnSubscribeUrl(const std::string& strUrl);
    void setRenewUrl(const std::string& strUrl);
    void setUnSubscribePassengerFlowUrl(const std::string& strUrl);
    void setPassengerFlowRenewUrl(const std::string& strUrl);

    /**
     * Subscribes for one hour, naming the event server's port of `iPortType` (0 local, 1 NAT) and `strPath` (which
     * begins with "/") in the consumer address. With a subscription reference in the reply, keeps it for renewal
     * and cancellation and hands it back in `strReference`; without one, 0 and nothing changes.
     */
    int subscribe(std::string& strReference, int iPortType, const std::string& strPath);
    /** Cancels the base subscription (at the event address when none is known); success forgets it. */
    int unSubscribe();
    /** Renews the base subscription for one hour; -1 without sending when no renewal address is known. */
    int reNew();

    /** Subscribes to the counting reports at `iPort` (the passenger-flow listener's). */
    int subscribePassengerFlow(int iPort);
    int unSubscribePassengerFlow();
    int reNewPassengerFlow();

    /**
     * Creates a pull point that lives `iLifeSeconds` without a renewal and hands back its address; -1 when the reply
     * names none. `iLifeSeconds` becomes the life that the device gave, when its reply says so by its two times.
     */
    int createPullPointSub(std::string& strPullPointUrl, int& iLifeSeconds);
    /**
     * Pulls at most `iCount` messages from the pull point, waiting up to `llWaitMs` milliseconds on the device. Each
     * message that the parser takes gives one record and one channel text, appended; `iCount` becomes their number.
     * `pstRefusal`, when given, tells what a failed pull says of the pull point and of the device.
     */
    int pullMessages(const std::string& strPullPointUrl, long long llWaitMs, int& iCount,
                     tagTAVRINPullAlarmInfo* pstList, std::vector<std::string>& vecChannels,
                     CPullRefusal* pstRefusal = nullptr);
    /**
     * Renews the pull point for `iLifeSeconds`, which becomes the life that the device gave; `bGone` tells whether
     * the device refused the pull point itself (a fault, or no such page).
     */
    int renewPullPoint(const std::string& strPullPointUrl, int& iLifeSeconds, bool& bGone);
    /** Ends the pull point, at its own address. */
    int unSubscribePullPoint(const std::string& strPullPointUrl);

private:
    // One subscription's cancellation and renewal, by the member that keeps its manager's address.
    int unSubscribeAt(std::string CEvents::*pstrManager);
    int reNewAt(const std::string CEvents::*pstrRenewUrl);

    std::string consumerAddress(int iPort, const std::string& strPath) const;
    std::string rewritten(const std::string& strUrl) const;

    mutable CRWLock m_oLock; // guards the members below
    std::string m_strLocalIP;
    int m_iLocalIPType = 65535;
    std::string m_strUnSubscribeUrl;
    std::string m_strUnSubscribePassengerFlowUrl;
    std::string m_strPassengerFlowRenewUrl;
    std::string m_strRenewUrl;
    int m_iRenewPort = 0;
};

} // namespace ns_OstrelDEV
