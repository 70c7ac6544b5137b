// A blocking IPv4 TCP client socket with a receive thread of its own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "base/thread.h"

namespace ns_OstrelDEV {

/**
 * What the receive thread reports: status 0 with 1 to 1024 received bytes (the buffer has room for one more, so
 * the callback may terminate them); 1 (no data, null, 0) when a receive timed out or was interrupted; 2 (null, 0)
 * once when the connection ended, after which the thread ends.
 */
using PfnRecvData = void (*)(char* pszData, int iLength, int iStatus, void* pUser);

/** Reads one socket until the connection ends or it is told to stop, and hands everything to one callback. */
class CRecvThread : public JThread {
public:
    CRecvThread() = default;
    ~CRecvThread() override;

    /** Joins an earlier run, then reads `iSocket` on a new thread: 0, or -1 ("CRecvThread not start"). */
    int startThread(int iSocket);
    /** Asks the loop to end; the socket's shutdown wakes a receive in progress. Does not wait. */
    int closeThread();
    int setRecvDataCB(PfnRecvData pfnCallBack, void* pUser);
    /** Whether the caller is this thread's own loop (a callback), which must never wait for it. */
    bool onItsThread();
    /** Whether the loop was told to stop but its thread has not ended yet. */
    bool ending();

protected:
    void* Thread() override;

private:
    std::mutex m_oMutex;
    PfnRecvData m_pfRecvDataCB = nullptr;
    void* m_pRecvUser = nullptr;
    int m_iRun = 0; // 1 while the loop is to go on
    int m_iSocket = -1;
    std::thread::id m_oThreadId;
};

/** The connection of one permanent subscription: connect, send, and receive through `CRecvThread`. */
class CTCPSocket {
public:
    CTCPSocket() = default;
    CTCPSocket(std::string strIP, std::int16_t sPort);
    /** Disconnects and waits for the receive thread. */
    ~CTCPSocket();
    CTCPSocket(const CTCPSocket&) = delete;
    CTCPSocket& operator=(const CTCPSocket&) = delete;

    /** A new IPv4 stream socket with the stored time-outs: 0, or -1 ("Create socket fail."). */
    int init();
    /** Stores both time-outs, in seconds, and applies them to the open socket. 0. */
    int setTimeout(int iRecvTimeout, int iSendTimeout);
    /** Connects to the stored dotted IPv4 address and port: 0, or -1 ("Connect fail") with the socket closed. */
    int connectTo();
    int connectTo(const std::string& strIP, std::int16_t sPort);
    /** 1 while a socket is open (the peer is not asked). */
    int isConnected();
    /** Sends every byte (a peer that has gone raises no signal): 0, or -1 ("socket send data fail"). */
    int sendData(int iLength, const char* pszData);
    /**
     * Sets the receive callback, and starts the receive thread on the open socket when it is not running: 0, or
     * -1 ("recv Thread not start") without the callback.
     */
    int setRecvDataCB(PfnRecvData pfnCallBack, void* pUser);
    /**
     * Shuts the socket down, waits for the receive thread (unless called from it) and for a send under way, and
     * closes the socket; 0. After it returns no callback runs for this connection.
     */
    int disConnect();

private:
    std::mutex m_oMutex;
    // Sends under way on the descriptor, which is closed only once they have returned, so that a send never
    // reaches another file that took its number.
    int m_iSending = 0;
    std::condition_variable m_oSent;
    std::string m_strIP;
    std::int16_t m_sPort = 0;
    CRecvThread m_oRecvThread;
    int m_iRecvTimeout = 15;
    int m_iSendTimeout = 15;
    int m_iSocket = -1;
};

} // namespace ns_OstrelDEV
