// TMS frames from devices: the handler that parses, acknowledges and queues them, and the watch over idle
// connections. The library itself does not listen for TMS connections: a transport that receives frames hands
// each one to the handler.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/thread.h"

namespace ns_OstrelDEV {

/**
 * One frame from the TMS connection `iSocket` of the device at `strAddress` (exact match): it is parsed, the
 * acknowledgement, if its command has one, is written at `*ppszAck` (at least 516 bytes; `*piAckLen` its length;
 * send from your own pointer, since the parser moves it), the connection is watched for idleness, and what the
 * frame carries is queued for that device's face, heat-map and car-plate callbacks. A frame of an unknown sender is
 * dropped without acknowledgement.
 */
void TmsInterfaceMessCallBack_PF(const std::string& strAddress, int iSocket, char* pszBuf, int iLength, char** ppszAck,
                                 int* piAckLen);

/** One known TMS connection. */
struct CTMSSocket {
    std::string strIP;
    int iSocket = -1;
    std::chrono::steady_clock::time_point tLastPacket{}; // the epoch means never, and is never idle
};

/**
 * One per process: shuts down (never closes) the TMS connections on which nothing has arrived for the idle limit
 * (30 s), scanning each idle limit on a 10 s tick.
 */
class CTMSSocketKeepAliveThread {
public:
    /** The thread, created and started on first call; it is returned even when its start failed (logged). */
    static CTMSSocketKeepAliveThread* GetInstance();
    static void ReleaseInstance();
    /** For tests: the tick and the idle limit of threads created from now on. */
    static void setTiming(std::chrono::milliseconds tick, std::chrono::milliseconds idleLimit);

    /** Watches a connection; one already watched only has its last-packet time moved on. 0. */
    int addSocket(std::unique_ptr<CTMSSocket> pSocket);
    /** Forgets the connection: 0, or -1 when it is not watched. */
    int deleteSocket(int iSocket);
    std::size_t watched();

    CTMSSocketKeepAliveThread(std::chrono::milliseconds tick, std::chrono::milliseconds idleLimit);

private:
    void scan();

    const std::chrono::milliseconds m_oIdleLimit;
    std::chrono::steady_clock::time_point m_tLastScan; // only the thread uses it
    std::mutex m_oMutex;                               // guards the table
    std::map<int, std::unique_ptr<CTMSSocket>> m_mapSockets;
    CPeriodicThread m_oThread; // last, so that it stops before the table goes
};

} // namespace ns_OstrelDEV
