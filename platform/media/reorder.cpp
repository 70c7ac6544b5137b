// The reorder window of a UDP track.

#include "platform/media/reorder.h"

#include <algorithm>

namespace trgst::rtsp {

namespace {

// Turns RTP packets into one rising run of 32-bit extended numbers, with m_uiNext as the number
// due out next. A UDP packet goes from push, which judges whether it belongs to the stream, to
// take, which hands it on, drops it or stores it in m_waiting; skipTo gives up a gap and drain
// then empties what follows it. TCP packets go through observe, which only counts. Both paths
// share extend, jitter and the counters that report reads, and extend has to run before any
// comparison with m_uiNext, since it sets that for a new sequence.
std::uint16_t seqOf(const std::uint8_t* data)
{
    return static_cast<std::uint16_t>((data[2] << 8) | data[3]);
}

std::uint32_t ssrcOf(const std::uint8_t* data)
{
    return (std::uint32_t{data[8]} << 24) | (std::uint32_t{data[9]} << 16) | (std::uint32_t{data[10]} << 8) | data[11];
}

std::uint32_t stampOf(const std::uint8_t* data)
{
    return (std::uint32_t{data[4]} << 24) | (std::uint32_t{data[5]} << 16) | (std::uint32_t{data[6]} << 8) | data[7];
}

} // namespace

void ReorderWindow::push(const std::uint8_t* data, std::size_t length, Clock::time_point now, const Out& out)
{
    if (length < 12)
        return;
    const std::uint16_t seq = seqOf(data);
    // The 16-bit difference read as signed spans the wrap: with 5 due next, 65530 gives -11, a
    // late packet and not one far ahead.
    const int delta = static_cast<std::int16_t>(static_cast<std::uint16_t>(seq - static_cast<std::uint16_t>(m_uiNext)));
    const bool fits =
        ssrcOf(data) == m_uiSsrc && delta >= -static_cast<int>(kReorderPackets) && delta <= kRestartDistance;
    if (m_bStarted && !fits) {
        const auto* stray = reinterpret_cast<const std::uint8_t*>(m_strStray.data());
        if (m_strStray.empty() || ssrcOf(stray) != ssrcOf(data) ||
            static_cast<std::uint16_t>(seqOf(stray) + 1) != seq) {
            m_strStray.assign(reinterpret_cast<const char*>(data), length);
            return;
        }
        // Moved out first, because restart clears m_strStray; both packets then enter the new
        // sequence in order.
        const std::string first = std::move(m_strStray);
        restart(out);
        take(reinterpret_cast<const std::uint8_t*>(first.data()), first.size(), now, out);
    }
    // A packet that fits breaks the pair, so two strays start a new stream only when they arrive
    // back to back.
    m_strStray.clear();
    take(data, length, now, out);
}

void ReorderWindow::take(const std::uint8_t* data, std::size_t length, Clock::time_point now, const Out& out)
{
    // This must come before extend, which sets m_bStarted.
    if (!m_bStarted)
        m_uiSsrc = ssrcOf(data);
    const std::uint32_t ext = extend(seqOf(data));
    jitter(stampOf(data), now);
    // The jitter above has already taken in such a packet, but m_uiReceived has not, so a report
    // counts one that came too late as lost.
    if (static_cast<std::int32_t>(ext - m_uiNext) < 0 || m_waiting.count(ext) != 0)
        return; // late or twice: what came after it went on already
    ++m_uiReceived;
    if (static_cast<std::int32_t>(ext - m_uiHighest) > 0)
        m_uiHighest = ext;
    if (ext == m_uiNext) {
        out(data, length);
        ++m_uiNext;
        drain(out);
        return;
    }
    if (m_latency.count() == 0) {
        skipTo(ext);
        out(data, length);
        ++m_uiNext;
        return;
    }
    m_waiting.emplace(ext, Waiting{std::string(reinterpret_cast<const char*>(data), length), now});
    // The 129th waiting packet forces the oldest gap shut. With 10 due and 12 and 13 waiting
    // first, 10 and 11 are counted lost and 12 and 13 go out.
    if (m_waiting.size() > kReorderPackets) {
        skipTo(m_waiting.begin()->first);
        drain(out);
    }
}

std::uint32_t ReorderWindow::extend(std::uint16_t seq)
{
    if (!m_bStarted) {
        beginSequence();
        m_bStarted = true;
        m_uiNext = seq;
        m_uiFirst = seq;
        m_uiHighest = seq;
    }
    // The number nearest to m_uiNext is taken: with 65535 due, a 2 is 3 ahead and becomes 65538.
    return m_uiNext + static_cast<std::uint32_t>(static_cast<std::int16_t>(static_cast<std::uint16_t>(seq - m_uiNext)));
}

void ReorderWindow::observe(const std::uint8_t* data, std::size_t length, Clock::time_point now)
{
    if (length < 12)
        return;
    const std::uint16_t seq = seqOf(data);
    if (m_bStarted) {
        // Nothing can come out of order or twice over TCP: a number behind the last is a new sequence.
        const int delta =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(seq - static_cast<std::uint16_t>(m_uiNext)));
        if (ssrcOf(data) != m_uiSsrc || delta < 0 || delta > kRestartDistance)
            m_bStarted = false;
    }
    if (!m_bStarted)
        m_uiSsrc = ssrcOf(data);
    const std::uint32_t ext = extend(seq);
    jitter(stampOf(data), now);
    ++m_uiReceived;
    if (static_cast<std::int32_t>(ext - m_uiHighest) > 0)
        m_uiHighest = ext;
    // Numbers passed over here do not add to m_uiLost; they show only in the report, as expected
    // but not received.
    m_uiNext = ext + 1;
}

void ReorderWindow::beginSequence()
{
    // m_uiReceived itself runs on over all sequences, so the report subtracts this mark. The
    // packet that starts the sequence is counted after it.
    m_uiReceivedAtStart = m_uiReceived;
    m_uiExpectedPrior = 0;
    m_uiReceivedPrior = 0;
    m_bHaveTransit = false;
    m_uiJitter = 0;
}

// The arrival time in time stamp units, less the packet's time stamp, varies by the jitter: J += (|D| - J) / 16, kept
// as 16 J in integers as A.8 does.
void ReorderWindow::jitter(std::uint32_t stamp, Clock::time_point now)
{
    if (m_iClockRate <= 0)
        return;
    if (!m_bHaveTransit && m_arrivalBase == Clock::time_point{})
        m_arrivalBase = now;
    const std::int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(now - m_arrivalBase).count();
    const auto arrival = static_cast<std::uint32_t>(static_cast<std::uint64_t>(micros) *
                                                    static_cast<std::uint64_t>(m_iClockRate) / 1000000u);
    // The constant offset between the two clocks cancels out in the difference below. At 90000 Hz,
    // a packet 30 ms after the last whose stamp rose by 1800 differs by 2700 - 1800 = 900.
    const auto transit = static_cast<std::int32_t>(arrival - stamp);
    if (m_bHaveTransit) {
        std::int64_t d = static_cast<std::int64_t>(transit) - m_iTransit;
        d = d < 0 ? -d : d;
        const auto difference = static_cast<std::uint32_t>(std::min<std::int64_t>(d, 0x7fffffff));
        m_uiJitter += difference - ((m_uiJitter + 8) >> 4);
    }
    m_bHaveTransit = true;
    m_iTransit = transit;
}

ReceptionReport ReorderWindow::report()
{
    ReceptionReport report;
    // Holds only before the first packet, when the sum below would expect one. After a restart the
    // ended sequence is still reported until another begins.
    if (!m_bStarted && m_uiReceived == m_uiReceivedAtStart)
        return report;
    const std::uint32_t expected = m_uiHighest - m_uiFirst + 1;
    const std::uint64_t received = m_uiReceived - m_uiReceivedAtStart;
    const std::int64_t lost = static_cast<std::int64_t>(expected) - static_cast<std::int64_t>(received);
    report.iCumulativeLost = static_cast<std::int32_t>(std::clamp<std::int64_t>(lost, -0x800000, 0x7fffff));
    const std::uint32_t expectedInterval = expected - m_uiExpectedPrior;
    const std::int64_t receivedInterval = static_cast<std::int64_t>(received - m_uiReceivedPrior);
    // Negative when packets filled gaps that an earlier report had counted; the fraction then
    // stays 0. With 200 expected and 190 received, it is 2560 / 200 = 12.
    const std::int64_t lostInterval = static_cast<std::int64_t>(expectedInterval) - receivedInterval;
    m_uiExpectedPrior = expected;
    m_uiReceivedPrior = received;
    if (expectedInterval != 0 && lostInterval > 0)
        report.uiFractionLost =
            static_cast<std::uint8_t>(std::min<std::int64_t>((lostInterval << 8) / expectedInterval, 255));
    report.uiHighest = m_uiHighest;
    report.uiJitter = m_uiJitter >> 4;
    return report;
}

void ReorderWindow::skipTo(std::uint32_t seq)
{
    m_uiLost += seq - m_uiNext;
    m_uiNext = seq;
}

void ReorderWindow::drain(const Out& out)
{
    // The entry is moved out and erased before the call, and the loop looks up begin() afresh, so
    // no iterator is held while out runs.
    for (auto it = m_waiting.begin(); it != m_waiting.end() && it->first == m_uiNext; it = m_waiting.begin()) {
        const std::string data = std::move(it->second.data);
        m_waiting.erase(it);
        ++m_uiNext;
        out(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    }
}

void ReorderWindow::release(Clock::time_point now, const Out& out)
{
    // The lowest number's arrival decides, even if a higher one came earlier. Those that follow it
    // without a gap go out with it, whatever their own wait.
    while (!m_waiting.empty() && m_waiting.begin()->second.came + m_latency <= now) {
        skipTo(m_waiting.begin()->first);
        drain(out);
    }
}

ReorderWindow::Clock::time_point ReorderWindow::due() const
{
    // The arrival is stored rather than a deadline, so a changed latency also applies to packets
    // already waiting.
    return m_waiting.empty() ? Clock::time_point::max() : m_waiting.begin()->second.came + m_latency;
}

void ReorderWindow::restart(const Out& out)
{
    while (!m_waiting.empty()) {
        skipTo(m_waiting.begin()->first);
        drain(out);
    }
    m_bStarted = false;
    m_strStray.clear();
}

} // namespace trgst::rtsp
