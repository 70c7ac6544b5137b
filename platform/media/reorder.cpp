// The reorder window of a UDP track.

#include "platform/media/reorder.h"

namespace trgst::rtsp {

namespace {

std::uint16_t seqOf(const std::uint8_t* data)
{
    return static_cast<std::uint16_t>((data[2] << 8) | data[3]);
}

std::uint32_t ssrcOf(const std::uint8_t* data)
{
    return (std::uint32_t{data[8]} << 24) | (std::uint32_t{data[9]} << 16) | (std::uint32_t{data[10]} << 8) | data[11];
}

} // namespace

void ReorderWindow::push(const std::uint8_t* data, std::size_t length, Clock::time_point now, const Out& out)
{
    if (length < 12)
        return;
    const std::uint16_t seq = seqOf(data);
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
        const std::string first = std::move(m_strStray);
        restart(out);
        take(reinterpret_cast<const std::uint8_t*>(first.data()), first.size(), now, out);
    }
    m_strStray.clear();
    take(data, length, now, out);
}

void ReorderWindow::take(const std::uint8_t* data, std::size_t length, Clock::time_point now, const Out& out)
{
    if (!m_bStarted)
        m_uiSsrc = ssrcOf(data);
    const std::uint32_t ext = extend(seqOf(data));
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
    if (m_waiting.size() > kReorderPackets) {
        skipTo(m_waiting.begin()->first);
        drain(out);
    }
}

std::uint32_t ReorderWindow::extend(std::uint16_t seq)
{
    if (!m_bStarted) {
        m_bStarted = true;
        m_uiNext = seq;
        m_uiFirst = seq;
        m_uiHighest = seq;
    }
    return m_uiNext + static_cast<std::uint32_t>(static_cast<std::int16_t>(static_cast<std::uint16_t>(seq - m_uiNext)));
}

void ReorderWindow::observe(const std::uint8_t* data, std::size_t length)
{
    if (length < 12)
        return;
    const std::uint32_t ext = extend(static_cast<std::uint16_t>((data[2] << 8) | data[3]));
    ++m_uiReceived;
    if (static_cast<std::int32_t>(ext - m_uiHighest) > 0)
        m_uiHighest = ext;
    m_uiNext = ext + 1;
}

void ReorderWindow::skipTo(std::uint32_t seq)
{
    m_uiLost += seq - m_uiNext;
    m_uiNext = seq;
}

void ReorderWindow::drain(const Out& out)
{
    for (auto it = m_waiting.begin(); it != m_waiting.end() && it->first == m_uiNext; it = m_waiting.begin()) {
        const std::string data = std::move(it->second.data);
        m_waiting.erase(it);
        ++m_uiNext;
        out(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    }
}

void ReorderWindow::release(Clock::time_point now, const Out& out)
{
    while (!m_waiting.empty() && m_waiting.begin()->second.came + m_latency <= now) {
        skipTo(m_waiting.begin()->first);
        drain(out);
    }
}

ReorderWindow::Clock::time_point ReorderWindow::due() const
{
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
