// The one push listener: a TCP server that reads whole messages from many peers at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "base/thread.h"

namespace ns_OstrelDEV {

/**
 * Tells where the first message of a connection's bytes ends: its length when the bytes hold a whole message, 0
 * while more must come, -1 when they can never become one (the connection is then dropped). `bEnded` says that the
 * peer has closed its side, which ends a message that runs to the close.
 */
using MessageFramer = std::function<long(std::string_view data, bool bEnded)>;

/** Whether the listener serves a peer at this address. */
using PeerFilter = std::function<bool(const std::string& strAddress)>;

/** What a listener serves and how patient it is with its peers. */
struct CListenerParam {
    /** The name in its log lines. */
    std::string strName;
    /** The local address, IPv4 or IPv6 text; empty binds every address of both (IPv4 alone on a host without IPv6). */
    std::string strAddress;
    /** The port to bind; 0 takes the first free one of [iFirstPort, iLastPort). */
    int iPort = 0;
    int iFirstPort = 0;
    int iLastPort = 0;
    /** Cuts messages; none: a message is what the peer sent until it closed or fell silent. */
    MessageFramer fnFramer;
    /**
     * Whether the bytes left when the peer closes, falls silent or runs out of time are handed over too; those of an
     * HTTP request never are, nor answered: the request did not come whole.
     */
    bool bDeliverRest = false;
    /** Whether a connection ends after its first message, as with peers that wait for the close. */
    bool bOneMessage = false;
    /** The most bytes one connection may hold unframed; beyond them the rest is a message or the peer is dropped. */
    std::size_t nMaxMessage = 65535;
    /** A connection is closed after this long without a byte, */
    std::chrono::milliseconds oIdleTimeout{5000};
    /**
     * and after this long in all, plus a second for every `nMinRate` bytes that it has sent: a device on a slow
     * uplink still gets its long push through, while a peer that trickles its bytes holds its place for little more
     * than this.
     */
    std::chrono::milliseconds oDeadline{5000};
    /** The slowest rate, in bytes a second, at which a connection's time grows; 0: its time is `oDeadline` alone. */
    std::size_t nMinRate = 1024;
    /**
     * The most connections held open at once, and from one address. A new one beyond them takes the place of an
     * open one, of that address when the address has its share: one that holds no part of a message first, else
     * the one open longest of the address with the most; what it has sent whole is answered before it is closed.
     * The only connection of an address never goes in the middle of a message: then the new one is closed.
     */
    std::size_t nMaxConnections = 64;
    std::size_t nMaxPerAddress = 8;
    /** Who may connect; none: every peer. A refused peer is closed before a byte of it is read, */
    PeerFilter fnAccept;
    /**
     * unless this is set: then it is read up to its request line and kept only when this is true of the request's
     * target ("/path"); until then it gives way to any other peer and takes the place of no peer but its like.
     */
    std::function<bool(const std::string& strTarget)> fnAcceptTarget;
    /** The pause after an accept failed (out of descriptors, say), so that the loop does not spin. */
    std::chrono::milliseconds oAcceptPause{100};
};

/** The sender of a message. */
struct CPeer {
    std::string strAddress; // the peer's address as text
    int iPort = 0;          // its TCP port
};

/**
 * Binds a port and serves every connection on it from one thread, which watches all open connections at once: a
 * silent or slow peer delays nobody else, and a new peer is taken at once even when slow ones fill the listener.
 * Each whole message goes to the handler on that thread, one at a time; the handler copies what it keeps. A message
 * that is an HTTP request comes with its chunks joined (`httpJoinedChunks`) and is answered "200 OK" with an empty
 * body once the handler has returned; a request whose body has no stated length is answered "411 Length Required"
 * without reaching the handler, and its connection ends. A request that has not come whole when its connection
 * ends (the peer closed, fell silent or ran out of time, or room was made) reaches no handler and is not answered.
 * Nothing else is ever sent back. Refusals, evictions and cut requests are logged once a second at most per cause.
 */
class CListener : public JThread {
public:
    using Handler = std::function<void(const CPeer& peer, const std::string& strMessage)>;

    CListener(CListenerParam param, Handler fnHandler);
    ~CListener() override;

    /**
     * Binds and listens: 0, or 9 when no port could be had (a taken port, one outside 1 to 65535, an address that is
     * not local). The port really bound is `port()` only after success; a failure changes nothing.
     */
    int open();
    /** Opens if needed and starts serving: 0, 9, or 25 when the thread cannot be started. */
    int start();
    /** Stops serving at once, even when a peer is in the middle of a message, and closes every socket. */
    void stop();
    /** The bound port; 0 before the first successful `open`. */
    int port() const;

protected:
    void* Thread() override;

private:
    int bindOne(int iPort);
    void closeSockets();

    const CListenerParam m_oParam;
    const Handler m_fnHandler;
    mutable std::mutex m_oMutex;
    int m_iListenSocket = -1;
    int m_iWakeFd = -1; // written by stop, so that a wait on the sockets ends at once
    int m_iPort = 0;
    std::thread::id m_oThreadId; // of the running loop, so that a stop from the handler does not wait for itself
};

} // namespace ns_OstrelDEV
