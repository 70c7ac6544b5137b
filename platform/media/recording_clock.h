// The recording's time of a playback's video packets: the position that a playback reports. Over numbers and bytes
// only, no I/O. Private to platform/media/.
//
// Three sources give it, the most exact last:
// - the start of the range that the server answered for a PLAY, carried on by the RTP time at the PLAY's Scale;
// - the server's RTCP sender reports, each of which names the NTP time of an RTP time (RFC 3550 6.4.1). RFC 3550
//   makes that NTP time the sender's wall clock; a recorder that gives the recording's time there is believed, a
//   clock that is not the recording's is not: a report is taken only when its time lies inside the recording range
//   that the playback asked for and within kClockTolerance of where the clock stands;
// - the replay header extension (profile 0xABAC), which a recorder puts in the first packet of each access unit with
//   the recording's own UTC time of that unit. It is the unit's time itself, across gaps in the footage and in
//   either direction, so once it has come the sender reports are no longer used; a time outside the recording range
//   (with the same tolerance) is passed over.
// A PLAY of a new range starts the clock anew at the range's first packet; one without a range (a resume, a speed)
// carries it on from the last packet before it, at the new Scale, from the RTP time that the answer's RTP-Info named.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trgst::rm {

// A key frame before the range's start and short gaps in the footage stay within it; a wall clock is elsewhere.
constexpr std::uint32_t kClockTolerance = 30; // seconds

/** The replay header extension of an RTP packet. */
struct ReplayTime {
    std::uint64_t ullNtp = 0;    // the unit's UTC time: seconds since 1900 in the high 32 bits, the fraction below
    bool bCleanPoint = false;    // C: decoding can start at this unit
    bool bEnd = false;           // E: the last unit before a gap in the footage, or before its end
    bool bDiscontinuity = false; // D: the unit does not follow the one before in time (reverse play)
    bool bTerminal = false;      // T: the last unit that the track has to play
    std::uint8_t ucCseq = 0;     // the low byte of the CSeq of the PLAY that sent it
};

/** Reads the replay extension of an RTP packet; false when the packet carries none, or a malformed one. */
bool readReplayTime(const std::uint8_t* data, std::size_t length, ReplayTime& time);

class RecordingClock {
public:
    enum class Source { Range, Report, Extension };

    /**
     * The recording range that the playback asked for (seconds since 1900; `end` 0 for none): only then does the
     * clock take the stream's own times, and only those inside it (with the tolerance).
     */
    void believeWithin(std::uint32_t begin, std::uint32_t end);
    /** A PLAY of a new range from `start` (seconds since 1900) went out: its first packet is at `start`. */
    void startRange(std::uint32_t start, double scale);
    /**
     * A PLAY was answered, at `scale`. Before the first packet of its range: `start`, when not null, is the range's
     * start that the answer gave. Once the clock runs (a PLAY without a range): it goes on at `scale` from the packet
     * at `rtpTime` when not null (what came before it is of the stream before), or from the next one, with the time
     * of the last packet before it; when that packet has come already, with the time that it had.
     */
    void played(double scale, const std::uint32_t* start, const std::uint32_t* rtpTime);
    /** No time until the next range's first packet (a jump while paused). */
    void stop();
    /** A sender report of the video track: the NTP time (32.32) of `rtpTime`. */
    void senderReport(std::uint64_t ntp, std::uint32_t rtpTime, int clockRate);
    /** A video packet, in order; true when the second of the position changed with it (then seconds()). */
    bool packet(const std::uint8_t* data, std::size_t length, int clockRate);

    bool pending() const { return m_eState == State::Pending; }
    bool running() const { return m_eState == State::Running; }
    /** The second of the last packet, seconds since 1900; the range's start while it waits for its first packet. */
    std::uint32_t seconds() const { return m_eState == State::Pending ? m_uiStart : m_uiSeconds; }
    Source source() const { return m_eSource; }

private:
    enum class State { Idle, Pending, Running };
    std::uint64_t at(std::int64_t rtp, int clockRate) const;
    bool believable(std::uint64_t ntp) const;
    void anchor(std::int64_t rtp, std::uint64_t ntp, Source source);

    State m_eState = State::Idle;
    bool m_bBounded = false;
    std::uint32_t m_uiBegin = 0;
    std::uint32_t m_uiEnd = 0;
    std::uint32_t m_uiStart = 0;
    double m_dScale = 1;
    // The RTP time extended past its 32-bit wrap (RFC 3550 A.1 does so for sequence numbers): 0 at the range's first
    // packet.
    std::uint32_t m_uiRtp = 0;
    std::int64_t m_llRtp = 0;
    std::int64_t m_llSegment = 0; // where the range or the resume began: a report of before it is of another stream
    std::int64_t m_llAnchorRtp = 0;
    std::uint64_t m_ullAnchorNtp = 0;
    Source m_eSource = Source::Range;
    std::uint64_t m_ullNow = 0; // the last packet's time
    int m_iRate = 0;            // the RTP clock's, as the last packet had it
    std::uint32_t m_uiSeconds = 0;
    bool m_bExtension = false; // the stream carries the replay extension
    // A PLAY without a range was answered: the clock goes on from the packet at m_uiRebaseRtp (or the next one).
    bool m_bRebase = false;
    bool m_bRebaseAtKnown = false;
    std::uint32_t m_uiRebaseRtp = 0;
    double m_dRebaseScale = 1;
};

} // namespace trgst::rm
