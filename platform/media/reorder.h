// The reorder window of a track received over UDP: packets that come out of order wait a while for those before
// them, and a packet that does not come within that while is counted lost. Over bytes and time only, no I/O.
// Private to platform/media/.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace trgst::rtsp {

// The packets that may wait at most: once full, the oldest gap is given up at once. A packet further behind the
// stream than this is no late one.
constexpr std::size_t kReorderPackets = 128;
// A packet this far ahead of the stream is no packet after a loss.
constexpr int kRestartDistance = 3000;

/** What a receiver report says of a source (RFC 3550 6.4.1), by the counts of A.3 and the jitter of A.8. */
struct ReceptionReport {
    std::uint8_t uiFractionLost = 0;  // of 256, of what was expected since the last report; 0 when more came
    std::int32_t iCumulativeLost = 0; // expected less received since the sequence began, within 24 signed bits
    std::uint32_t uiHighest = 0;      // the highest extended sequence number received
    std::uint32_t uiJitter = 0;       // the interarrival jitter, in time stamp units
};

class ReorderWindow {
public:
    using Clock = std::chrono::steady_clock;
    using Out = std::function<void(const std::uint8_t* data, std::size_t length)>;

    /** How long a packet waits for those before it; 0 hands each on as it comes and drops those that come late. */
    void setLatency(std::chrono::milliseconds latency) { m_latency = latency; }
    /**
     * Takes an RTP packet (at least its 12 bytes of header) that came at `now`; `out` gets those now in order. A
     * packet of another source, or numbered far from the stream, is a stray, dropped, unless the next packet
     * follows it: then the stream has started anew there (an encoder's restart) and the window follows it.
     */
    void push(const std::uint8_t* data, std::size_t length, Clock::time_point now, const Out& out);
    /** The clock rate of the track's time stamps, for the jitter; 0 (the default) keeps none. */
    void setClockRate(int rate) { m_iClockRate = rate; }
    /**
     * Counts a packet that needs no window (over TCP, in order by its transport) for the receiver reports, come at
     * `now`. One of another source, or numbered behind the last or far ahead of it, begins a new sequence.
     */
    void observe(const std::uint8_t* data, std::size_t length, Clock::time_point now);
    /** Hands on what waited its while by `now`, giving up the gaps before it. */
    void release(Clock::time_point now, const Out& out);
    /** When the first waiting packet's while is over; Clock::time_point::max() when none waits. */
    Clock::time_point due() const;
    /** Forgets the sequence, as a new range starts one: what waits is handed on first. */
    void restart(const Out& out);
    /** The report of the sequence so far; the next one's fraction lost counts from here. */
    ReceptionReport report();

    std::uint64_t lost() const { return m_uiLost; }
    /** Packets received in all, over every sequence. */
    std::uint64_t received() const { return m_uiReceived; }
    /** The highest extended sequence number received (RFC 3550 6.4.1), 0 before any packet. */
    std::uint32_t highest() const { return m_uiHighest; }
    /** The extended sequence number of the first packet received. */
    std::uint32_t first() const { return m_uiFirst; }
    std::size_t waiting() const { return m_waiting.size(); }

private:
    struct Waiting {
        std::string data;
        Clock::time_point came;
    };
    void take(const std::uint8_t* data, std::size_t length, Clock::time_point now, const Out& out);
    void drain(const Out& out);
    // The packet's extended sequence number; starts the count with the first packet.
    std::uint32_t extend(std::uint16_t seq);
    void skipTo(std::uint32_t seq);
    // A new sequence: a new source, or one numbered anew. Its counts for the reports start from nothing.
    void beginSequence();
    // RFC 3550 A.8, for a packet of time stamp `stamp` come at `now`.
    void jitter(std::uint32_t stamp, Clock::time_point now);

    std::chrono::milliseconds m_latency{100};
    bool m_bStarted = false;
    std::uint32_t m_uiNext = 0; // the extended number that goes out next
    std::uint32_t m_uiHighest = 0;
    std::uint32_t m_uiFirst = 0;
    std::uint32_t m_uiSsrc = 0;
    std::string m_strStray; // the last packet that did not fit the stream, which may start a new one
    std::map<std::uint32_t, Waiting> m_waiting;
    std::uint64_t m_uiLost = 0;
    std::uint64_t m_uiReceived = 0;
    // For the reports (RFC 3550 A.3): what the sequence had received at its start, and at the last report.
    std::uint64_t m_uiReceivedAtStart = 0;
    std::uint32_t m_uiExpectedPrior = 0;
    std::uint64_t m_uiReceivedPrior = 0;
    // The jitter (RFC 3550 A.8), 16 times its value, and the last packet's transit time.
    int m_iClockRate = 0;
    bool m_bHaveTransit = false;
    std::int32_t m_iTransit = 0;
    std::uint32_t m_uiJitter = 0;
    Clock::time_point m_arrivalBase{};
};

} // namespace trgst::rtsp
