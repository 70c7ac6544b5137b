// The reorder window of a UDP track: order restored within its while, gaps counted lost once given up, its bound
// held, and a stream that starts anew followed.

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

    void push(int seq)
    {
        std::uint8_t packet[12] = {0x80, 96, static_cast<std::uint8_t>(seq >> 8), static_cast<std::uint8_t>(seq)};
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

TEST(ReorderWindow, WithoutLatencyHandsOnAtOnceAndAStreamStartedAnewIsFollowed)
{
    Fixture f;
    f.window.setLatency(0ms);
    for (int seq : {5, 7, 6, 8})
        f.push(seq);
    EXPECT_EQ(f.out, (std::vector<int>{5, 7, 8})); // 6 came after 7 went on
    EXPECT_EQ(f.window.lost(), 1u);

    Fixture restarted;
    for (int seq : {20000, 20001, 100, 101})
        restarted.push(seq);
    EXPECT_EQ(restarted.out, (std::vector<int>{20000, 20001, 100, 101}));
}

} // namespace
