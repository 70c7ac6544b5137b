// The reorder window of a UDP track: order restored within its while, gaps counted lost once given up, its bound
// held, and a stream that starts anew followed while a stray packet changes nothing.

#include "platform/media/reorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;
using trgst::rtsp::ReorderWindow;

struct Fixture {
    ReorderWindow window;
    std::vector<int> out;
    ReorderWindow::Clock::time_point now = ReorderWindow::Clock::now();
    ReorderWindow::Out sink = [this](const std::uint8_t* data, std::size_t) {
        out.push_back((data[2] << 8) | data[3]);
    };

    void push(int seq, std::uint8_t source = 1)
    {
        std::uint8_t packet[12] = {
            0x80, 96, static_cast<std::uint8_t>(seq >> 8), static_cast<std::uint8_t>(seq), 0, 0, 0, 0, 0, 0, 0, source};
        window.push(packet, sizeof packet, now, sink);
    }
};

TEST(ReorderWindow, PutsPacketsBackInOrderAndCountsWhatNeverCame)
{
    struct Case {
        const char* name;
        std::vector<int> arrivals;
        std::vector<int> expected; // after the while has passed
        std::uint64_t lost;
        int lateAfter = -1; // comes once the while has passed
    };
    const Case cases[] = {
        {"in order", {10, 11, 12}, {10, 11, 12}, 0},
        {"swapped", {10, 12, 11, 13}, {10, 11, 12, 13}, 0},
        {"a gap given up", {10, 12, 13}, {10, 12, 13}, 1},
        {"late after its gap was given up", {10, 12, 13}, {10, 12, 13}, 1, 11},
        {"twice", {10, 11, 11, 12}, {10, 11, 12}, 0},
        {"across the wrap", {65534, 0, 65535, 1}, {65534, 65535, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        for (int seq : c.arrivals)
            f.push(seq);
        f.now += 200ms;
        f.window.release(f.now, f.sink);
        if (c.lateAfter >= 0)
            f.push(c.lateAfter);
        EXPECT_EQ(f.out, c.expected);
        EXPECT_EQ(f.window.lost(), c.lost);
    }
}

TEST(ReorderWindow, WaitsOnlyItsWhileAndHoldsItsBound)
{
    Fixture f;
    f.push(1);
    f.push(3);
    EXPECT_EQ(f.out, std::vector<int>{1});
    EXPECT_EQ(f.window.due(), f.now + 100ms);
    f.window.release(f.now + 99ms, f.sink);
    EXPECT_EQ(f.out, std::vector<int>{1});
    f.window.release(f.now + 100ms, f.sink);
    EXPECT_EQ(f.out, (std::vector<int>{1, 3}));

    // A gap that nothing fills: the window never holds more than its bound.
    Fixture full;
    full.push(0);
    for (int seq = 2; seq < 2 + static_cast<int>(trgst::rtsp::kReorderPackets) + 5; ++seq)
        full.push(seq);
    EXPECT_LE(full.window.waiting(), trgst::rtsp::kReorderPackets);
    EXPECT_EQ(full.window.lost(), 1u);
    EXPECT_EQ(full.out.back(), 2 + static_cast<int>(trgst::rtsp::kReorderPackets) + 4);
}

TEST(ReorderWindow, WithoutLatencyHandsOnAtOnce)
{
    Fixture f;
    f.window.setLatency(0ms);
    for (int seq : {5, 7, 6, 8})
        f.push(seq);
    EXPECT_EQ(f.out, (std::vector<int>{5, 7, 8})); // 6 came after 7 went on
    EXPECT_EQ(f.window.lost(), 1u);
}

// A packet that does not fit the stream (another source, a number far from it) starts a new stream when the next
// packet follows it, as an encoder's restart does; alone it is a stray and changes nothing.
TEST(ReorderWindow, AStreamThatStartsAnewIsFollowedAndAStrayIsDropped)
{
    struct Packet {
        int seq;
        std::uint8_t source;
    };
    struct Case {
        const char* name;
        std::vector<Packet> arrivals;
        std::vector<int> expected;
        std::uint64_t lost;
    };
    const Case cases[] = {
        {"numbered anew far back", {{20000, 1}, {20001, 1}, {100, 1}, {101, 1}}, {20000, 20001, 100, 101}, 0},
        {"numbered anew a little back", {{5000, 1}, {5001, 1}, {4600, 1}, {4601, 1}}, {5000, 5001, 4600, 4601}, 0},
        {"numbered anew far ahead", {{5000, 1}, {5001, 1}, {9000, 1}, {9001, 1}}, {5000, 5001, 9000, 9001}, 0},
        {"a new source a little back",
         {{5000, 1}, {5001, 1}, {4600, 2}, {4601, 2}, {4602, 2}},
         {5000, 5001, 4600, 4601, 4602},
         0},
        {"a new source that waits for a packet",
         {{5000, 1}, {5002, 1}, {7, 2}, {8, 2}, {10, 2}, {9, 2}},
         {5000, 5002, 7, 8, 9, 10},
         1},
        {"a stray of another source", {{40000, 1}, {40001, 1}, {6, 2}, {40002, 1}}, {40000, 40001, 40002}, 0},
        {"a stray far ahead", {{10, 1}, {11, 1}, {30000, 1}, {12, 1}, {13, 1}}, {10, 11, 12, 13}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        for (const Packet& packet : c.arrivals)
            f.push(packet.seq, packet.source);
        f.now += 200ms;
        f.window.release(f.now, f.sink);
        EXPECT_EQ(f.out, c.expected);
        EXPECT_EQ(f.window.lost(), c.lost);
    }
}

// The window holds at most 128 packets behind a gap, as the platform guide says: with 128 waiting, the packet that
// fills the gap still puts them all in order; a 129th gives the gap up at once.
TEST(ReorderWindow, HoldsOneHundredAndTwentyEightPacketsBehindAGap)
{
    for (int waiting : {128, 129}) {
        SCOPED_TRACE(waiting);
        Fixture f;
        f.push(0);
        for (int seq = 2; seq < 2 + waiting; ++seq)
            f.push(seq);
        f.push(1);
        f.now += 200ms;
        f.window.release(f.now, f.sink);
        ASSERT_EQ(f.out.size(), static_cast<std::size_t>(waiting == 128 ? waiting + 2 : waiting + 1));
        EXPECT_EQ(f.window.lost(), waiting == 128 ? 0u : 1u);
        EXPECT_EQ(f.out[1], waiting == 128 ? 1 : 2);
    }
}

// What a receiver report says (RFC 3550 A.3) after a sequence begins anew, by a PLAY that names where the stream
// starts, by an encoder that restarts numbered 400 behind with a source of its own, or by the same over TCP: the
// new sequence's counts alone, so nothing is lost that came, and a gap in it is counted.
TEST(ReorderWindow, AReportAfterASequenceBeginsAnewCountsThatSequenceAlone)
{
    enum class Anew { Play, Restart, RestartOverTcp };
    for (Anew anew : {Anew::Play, Anew::Restart, Anew::RestartOverTcp}) {
        SCOPED_TRACE(static_cast<int>(anew));
        Fixture f;
        auto send = [&](int seq, std::uint8_t source) {
            std::uint8_t packet[12] = {
                0x80, 96,    static_cast<std::uint8_t>(seq >> 8), static_cast<std::uint8_t>(seq), 0, 0, 0, 0, 0, 0,
                0,    source};
            if (anew == Anew::RestartOverTcp)
                f.window.observe(packet, sizeof packet, f.now);
            else
                f.window.push(packet, sizeof packet, f.now, f.sink);
        };
        for (int seq = 1000; seq < 1300; ++seq)
            send(seq, 1);
        f.window.report();
        if (anew == Anew::Play)
            f.window.restart(f.sink);
        const int first = anew == Anew::Play ? 1300 : 600;
        for (int seq = first; seq < first + 50; ++seq)
            if (seq != first + 20)
                send(seq, anew == Anew::Play ? 1 : 2);
        f.now += 200ms;
        f.window.release(f.now, f.sink);
        const trgst::rtsp::ReceptionReport report = f.window.report();
        EXPECT_EQ(report.iCumulativeLost, 1);
        EXPECT_EQ(report.uiFractionLost, 256 / 50); // one of the 50 expected, in 256ths, rounded down
        EXPECT_EQ(report.uiHighest & 0xffff, static_cast<std::uint32_t>(first + 49));
        // Nothing since: nothing lost in the interval.
        EXPECT_EQ(f.window.report().uiFractionLost, 0);
    }
}

// The interarrival jitter of RFC 3550 A.8: J += (|D| - J) / 16, in time stamp units, where D is how much later or
// earlier a packet came than its time stamp says. Frames 40 ms apart by their stamps (90 kHz) that come 30 and 50 ms
// apart in turn differ by 10 ms, 900 units, each.
TEST(ReorderWindow, TheJitterIsThatOfTheRfc)
{
    for (bool tcp : {false, true}) {
        SCOPED_TRACE(tcp ? "TCP" : "UDP");
        Fixture f;
        f.window.setClockRate(90000);
        double expected = 0;
        for (int frame = 0; frame < 40; ++frame) {
            const std::uint32_t stamp = 12345 + 3600u * static_cast<std::uint32_t>(frame);
            std::uint8_t packet[12] = {0x80,
                                       96,
                                       0,
                                       static_cast<std::uint8_t>(frame),
                                       static_cast<std::uint8_t>(stamp >> 24),
                                       static_cast<std::uint8_t>(stamp >> 16),
                                       static_cast<std::uint8_t>(stamp >> 8),
                                       static_cast<std::uint8_t>(stamp),
                                       0,
                                       0,
                                       0,
                                       1};
            if (frame > 0) {
                f.now += frame % 2 ? 30ms : 50ms;
                expected += (900.0 - expected) / 16;
            }
            if (tcp)
                f.window.observe(packet, sizeof packet, f.now);
            else
                f.window.push(packet, sizeof packet, f.now, f.sink);
        }
        EXPECT_NEAR(f.window.report().uiJitter, expected, 1.5);
        EXPECT_GT(expected, 800);
    }
}

} // namespace
