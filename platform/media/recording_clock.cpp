// The recording's time of a playback's video packets.

#include "platform/media/recording_clock.h"

#include <cmath>

namespace trgst::rm {

namespace {

constexpr std::uint16_t kReplayProfile = 0xABAC;
constexpr std::size_t kReplayWords = 3;          // the NTP time, then the flags, the CSeq and padding
constexpr double kUnitsPerSecond = 4294967296.0; // of a 32.32 NTP time
// A time further off than this is nonsense; it is held there rather than overflow.
constexpr double kFarthest = 1 << 30;

std::uint32_t read32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint64_t fixed(std::uint32_t seconds)
{
    return static_cast<std::uint64_t>(seconds) << 32;
}

// `ntp` moved by `seconds`; NTP times wrap with their 32-bit seconds, as the clock records do.
std::uint64_t advance(std::uint64_t ntp, double seconds)
{
    if (!std::isfinite(seconds))
        return ntp;
    seconds = std::fmax(-kFarthest, std::fmin(kFarthest, seconds));
    return ntp + static_cast<std::uint64_t>(static_cast<std::int64_t>(std::llround(seconds * kUnitsPerSecond)));
}

// How far `a` is after `b`, in seconds (negative before).
double apart(std::uint64_t a, std::uint64_t b)
{
    return static_cast<double>(static_cast<std::int64_t>(a - b)) / kUnitsPerSecond;
}

} // namespace

bool readReplayTime(const std::uint8_t* data, std::size_t length, ReplayTime& time)
{
    if (length < 12 || (data[0] >> 6) != 2 || (data[0] & 0x10) == 0)
        return false;
    const std::size_t offset = 12 + 4 * static_cast<std::size_t>(data[0] & 0x0f);
    if (length < offset + 4)
        return false;
    const std::uint8_t* extension = data + offset;
    const std::size_t words = static_cast<std::size_t>((extension[2] << 8) | extension[3]);
    // Another extension (a JPEG one) may follow the replay one inside the same length.
    if (((extension[0] << 8) | extension[1]) != kReplayProfile || words < kReplayWords ||
        length < offset + 4 + 4 * words)
        return false;
    time.ullNtp = (static_cast<std::uint64_t>(read32(extension + 4)) << 32) | read32(extension + 8);
    const std::uint8_t flags = extension[12];
    time.bCleanPoint = (flags & 0x80) != 0;
    time.bEnd = (flags & 0x40) != 0;
    time.bDiscontinuity = (flags & 0x20) != 0;
    time.bTerminal = (flags & 0x10) != 0;
    time.ucCseq = extension[13];
    return true;
}

void RecordingClock::believeWithin(std::uint32_t begin, std::uint32_t end)
{
    m_bBounded = true;
    m_uiBegin = begin;
    m_uiEnd = end;
}

void RecordingClock::startRange(std::uint32_t start, double scale)
{
    m_eState = State::Pending;
    m_uiStart = start;
    m_uiSeconds = start;
    m_dScale = scale;
    m_bRebase = false;
}

void RecordingClock::played(double scale, const std::uint32_t* start, const std::uint32_t* rtpTime)
{
    if (m_eState == State::Pending) {
        if (start)
            m_uiStart = *start;
        m_dScale = scale;
    } else if (m_eState == State::Running && rtpTime && m_iRate > 0 &&
               static_cast<std::int32_t>(*rtpTime - m_uiRtp) <= 0) {
        // The stream is past that point already: the packets since it went on from the time before them.
        const std::int64_t from = m_llRtp + static_cast<std::int32_t>(*rtpTime - m_uiRtp);
        anchor(from, at(from, m_iRate), m_eSource);
        m_llSegment = from;
        m_dScale = scale;
        m_bRebase = false;
    } else if (m_eState == State::Running) {
        m_bRebase = true;
        m_bRebaseAtKnown = rtpTime != nullptr;
        m_uiRebaseRtp = rtpTime ? *rtpTime : 0;
        m_dRebaseScale = scale;
    }
}

void RecordingClock::stop()
{
    m_eState = State::Idle;
    m_bRebase = false;
}

std::uint64_t RecordingClock::at(std::int64_t rtp, int clockRate) const
{
    return advance(m_ullAnchorNtp, static_cast<double>(rtp - m_llAnchorRtp) / clockRate * m_dScale);
}

bool RecordingClock::believable(std::uint64_t ntp) const
{
    const double tolerance = kClockTolerance;
    return m_bBounded && apart(ntp, fixed(m_uiBegin)) >= -tolerance &&
           (m_uiEnd == 0 || apart(ntp, fixed(m_uiEnd)) <= tolerance);
}

void RecordingClock::anchor(std::int64_t rtp, std::uint64_t ntp, Source source)
{
    m_llAnchorRtp = rtp;
    m_ullAnchorNtp = ntp;
    m_eSource = source;
}

void RecordingClock::senderReport(std::uint64_t ntp, std::uint32_t rtpTime, int clockRate)
{
    if (m_eState != State::Running || m_bExtension || m_bRebase || clockRate <= 0 || !believable(ntp))
        return;
    const std::int64_t rtp = m_llRtp + static_cast<std::int32_t>(rtpTime - m_uiRtp);
    if (rtp < m_llSegment || std::fabs(apart(ntp, at(rtp, clockRate))) > kClockTolerance)
        return;
    anchor(rtp, ntp, Source::Report);
}

bool RecordingClock::packet(const std::uint8_t* data, std::size_t length, int clockRate)
{
    if (length < 12 || clockRate <= 0 || m_eState == State::Idle)
        return false;
    const std::uint32_t stamp = read32(data + 4);
    m_iRate = clockRate;
    if (m_eState == State::Pending) {
        m_eState = State::Running;
        m_uiRtp = stamp;
        m_llRtp = 0;
        m_llSegment = 0;
        anchor(0, fixed(m_uiStart), Source::Range);
    } else {
        m_llRtp += static_cast<std::int32_t>(stamp - m_uiRtp);
        m_uiRtp = stamp;
    }
    if (m_bRebase && (!m_bRebaseAtKnown || static_cast<std::int32_t>(stamp - m_uiRebaseRtp) >= 0)) {
        // The first packet after the PLAY follows the last one before it.
        m_bRebase = false;
        const std::int64_t from =
            m_bRebaseAtKnown ? m_llRtp - static_cast<std::int32_t>(stamp - m_uiRebaseRtp) : m_llRtp;
        anchor(from, m_ullNow, m_eSource);
        m_llSegment = from;
        m_dScale = m_dRebaseScale;
    }
    ReplayTime replay;
    if (readReplayTime(data, length, replay) && believable(replay.ullNtp)) {
        m_bExtension = true;
        anchor(m_llRtp, replay.ullNtp, Source::Extension);
    }
    m_ullNow = at(m_llRtp, clockRate);
    const std::uint32_t seconds = static_cast<std::uint32_t>(m_ullNow >> 32);
    if (seconds == m_uiSeconds)
        return false;
    m_uiSeconds = seconds;
    return true;
}

} // namespace trgst::rm
