// The recording's time of a playback's video packets: carried on by the RTP time at the PLAY's Scale across the
// time stamp's wrap, set by sender reports whose clock is the recording's and by the replay header extension, which
// wins; reports of a clock that is not the recording's passed over; a new range and a resume anchor it anew.

#include "platform/media/recording_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using trgst::rm::RecordingClock;
using trgst::rm::ReplayTime;

constexpr std::uint32_t kBegin = 3'000'000'000U; // the recording range, seconds since 1900
constexpr std::uint32_t kEnd = kBegin + 600;
constexpr int kRate = 90000;

std::uint64_t ntp(std::uint32_t seconds, double fraction = 0)
{
    return (static_cast<std::uint64_t>(seconds) << 32) | static_cast<std::uint32_t>(fraction * 4294967296.0);
}

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// An RTP packet at `stamp`; with `replay`, the replay extension after `csrcs` contributing sources.
std::vector<std::uint8_t> packet(std::uint32_t stamp, const std::uint64_t* replay = nullptr, int csrcs = 0,
                                 std::uint16_t profile = 0xABAC)
{
    std::vector<std::uint8_t> out(12 + 4 * csrcs, 0);
    out[0] = static_cast<std::uint8_t>(0x80 | csrcs | (replay ? 0x10 : 0));
    out[1] = 96;
    put32(out, 4, stamp);
    if (replay) {
        out.insert(out.end(), 16, 0);
        const std::size_t at = 12 + 4 * csrcs;
        out[at] = static_cast<std::uint8_t>(profile >> 8);
        out[at + 1] = static_cast<std::uint8_t>(profile);
        out[at + 3] = 3;
        put32(out, at + 4, static_cast<std::uint32_t>(*replay >> 32));
        put32(out, at + 8, static_cast<std::uint32_t>(*replay));
        out[at + 12] = 0xA0; // C and D
        out[at + 13] = 7;
    }
    out.insert(out.end(), {0x65, 0x88}); // a little payload
    return out;
}

// A clock of a playback of the recording range, whose first range starts at `start` with RTP time `firstStamp`.
struct Fixture {
    RecordingClock clock;

    explicit Fixture(std::uint32_t start = kBegin, std::uint32_t firstStamp = 1000, double scale = 1)
    {
        clock.believeWithin(kBegin, kEnd);
        clock.startRange(start, scale);
        clock.played(scale, nullptr, nullptr);
        feed(firstStamp);
    }
    std::uint32_t feed(std::uint32_t stamp, const std::uint64_t* replay = nullptr)
    {
        const std::vector<std::uint8_t> bytes = packet(stamp, replay);
        clock.packet(bytes.data(), bytes.size(), kRate);
        return clock.seconds();
    }
};

TEST(RecordingClock, ReadsTheReplayExtensionAndNothingElse)
{
    const std::uint64_t time = ntp(kBegin + 5, 0.25);
    ReplayTime read;
    const std::vector<std::uint8_t> plain = packet(1, &time);
    ASSERT_TRUE(trgst::rm::readReplayTime(plain.data(), plain.size(), read));
    EXPECT_EQ(read.ullNtp, time);
    EXPECT_TRUE(read.bCleanPoint);
    EXPECT_FALSE(read.bEnd);
    EXPECT_TRUE(read.bDiscontinuity);
    EXPECT_EQ(read.ucCseq, 7);
    const std::vector<std::uint8_t> afterSources = packet(1, &time, 2);
    ASSERT_TRUE(trgst::rm::readReplayTime(afterSources.data(), afterSources.size(), read));
    EXPECT_EQ(read.ullNtp, time);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> truncated = plain;
    truncated.resize(12 + 4 + 8);
    std::vector<std::uint8_t> shortLength = plain;
    shortLength[15] = 2;
    std::vector<std::uint8_t> longLength = plain;
    longLength[15] = 4; // more words than the packet holds
    const Case cases[] = {
        {"no extension", packet(1)},
        {"another profile", packet(1, &time, 0, 0xBEDE)},
        {"cut inside it", truncated},
        {"too short for the time and flags", shortLength},
        {"longer than the packet", longLength},
        {"the header alone", std::vector<std::uint8_t>(plain.begin(), plain.begin() + 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(trgst::rm::readReplayTime(c.bytes.data(), c.bytes.size(), read));
    }
}

TEST(RecordingClock, FollowsTheRtpTimeAtTheScaleAcrossItsWrap)
{
    Fixture normal(kBegin, 0xFFFF0000U);
    EXPECT_EQ(normal.clock.seconds(), kBegin);
    EXPECT_EQ(normal.feed(0xFFFF0000U + 5 * kRate), kBegin + 5); // wraps past 0
    EXPECT_EQ(normal.feed(0xFFFF0000U + 9 * kRate + kRate / 2), kBegin + 9);

    Fixture doubled(kBegin + 100, 42, 2);
    EXPECT_EQ(doubled.feed(42 + 3 * kRate), kBegin + 106);

    // The answer's range start is the position, when it comes before the first packet.
    RecordingClock answered;
    answered.believeWithin(kBegin, kEnd);
    answered.startRange(kBegin + 10, 1);
    const std::uint32_t start = kBegin + 8;
    answered.played(1, &start, nullptr);
    const std::vector<std::uint8_t> first = packet(7);
    EXPECT_TRUE(answered.packet(first.data(), first.size(), kRate));
    EXPECT_EQ(answered.seconds(), kBegin + 8);
}

TEST(RecordingClock, FollowsReportsOfTheRecordingsClockAndPassesOverOthers)
{
    // The footage has a gap of 12 s: the report names where the stream is.
    Fixture f(kBegin, 1000);
    f.clock.senderReport(ntp(kBegin + 14, 0.5), 1000 + 2 * kRate, kRate);
    EXPECT_EQ(f.feed(1000 + 2 * kRate), kBegin + 14);
    EXPECT_EQ(f.feed(1000 + 4 * kRate), kBegin + 16);
    EXPECT_EQ(f.clock.source(), RecordingClock::Source::Report);

    struct Case {
        const char* name;
        std::uint64_t reported;
        std::uint32_t stamp;
    };
    const Case ignored[] = {
        {"a wall clock of today", ntp(kEnd + 86400 * 30), 1000 + kRate},
        {"before the recording range", ntp(kBegin - 3600), 1000 + kRate},
        {"inside the range, far from where the stream stands", ntp(kBegin + 300), 1000 + kRate},
        {"of the stream before this range", ntp(kBegin + 5), 1000U - kRate},
    };
    for (const Case& c : ignored) {
        SCOPED_TRACE(c.name);
        Fixture g(kBegin, 1000);
        g.clock.senderReport(c.reported, c.stamp, kRate);
        EXPECT_EQ(g.feed(1000 + 3 * kRate), kBegin + 3);
        EXPECT_EQ(g.clock.source(), RecordingClock::Source::Range);
    }

    // A playback that asked for no range of the recording's clock (a clip in npt) takes nothing of the stream.
    RecordingClock npt;
    npt.startRange(2208988800U + 20, 1);
    const std::uint64_t replay = ntp(2208988800U + 500);
    for (std::uint32_t stamp : {0U, 3U * kRate}) {
        const std::vector<std::uint8_t> bytes = packet(stamp, &replay);
        npt.packet(bytes.data(), bytes.size(), kRate);
        npt.senderReport(ntp(2208988800U + 600), stamp, kRate);
    }
    EXPECT_EQ(npt.seconds(), 2208988800U + 23);
}

TEST(RecordingClock, TheReplayExtensionWinsOverReports)
{
    Fixture f(kBegin, 1000);
    const std::uint64_t unit = ntp(kBegin + 40, 0.2); // past a gap wider than a report may jump
    EXPECT_EQ(f.feed(1000 + kRate, &unit), kBegin + 40);
    EXPECT_EQ(f.clock.source(), RecordingClock::Source::Extension);
    f.clock.senderReport(ntp(kBegin + 41, 0.2), 1000 + 2 * kRate, kRate);
    EXPECT_EQ(f.feed(1000 + 2 * kRate + kRate / 2), kBegin + 41) << "a unit without it follows the last one's";
    EXPECT_EQ(f.clock.source(), RecordingClock::Source::Extension);
    const std::uint64_t outside = ntp(kEnd + 86400);
    EXPECT_EQ(f.feed(1000 + 3 * kRate, &outside), kBegin + 42) << "a time outside the range is passed over";
}

TEST(RecordingClock, ANewRangeAndAResumeAnchorItAnew)
{
    Fixture f(kBegin, 1000);
    f.clock.senderReport(ntp(kBegin + 20), 1000 + kRate, kRate);
    EXPECT_EQ(f.feed(1000 + 2 * kRate), kBegin + 21);

    // A jump back: the report of before it says nothing of the new range.
    f.clock.startRange(kBegin + 2, 1);
    EXPECT_EQ(f.clock.seconds(), kBegin + 2);
    f.clock.played(1, nullptr, nullptr);
    EXPECT_EQ(f.feed(1000 + 3 * kRate), kBegin + 2);
    EXPECT_EQ(f.feed(1000 + 5 * kRate), kBegin + 4);
    EXPECT_EQ(f.clock.source(), RecordingClock::Source::Range);

    // A resume whose RTP time went on through the pause, at twice the speed: the first packet after it follows the
    // last one before it; one still under way before it does not move the clock by the new speed.
    const std::uint32_t resumedAt = 1000 + 65 * kRate;
    f.clock.played(2, nullptr, &resumedAt);
    EXPECT_EQ(f.feed(1000 + 5 * kRate + kRate / 2), kBegin + 4);
    EXPECT_EQ(f.feed(resumedAt), kBegin + 4);
    EXPECT_EQ(f.feed(resumedAt + 2 * kRate), kBegin + 8);
    // An answer that names a packet which has come already: those since it were at the new speed.
    const std::uint32_t alreadyAt = resumedAt + 2 * kRate;
    EXPECT_EQ(f.feed(resumedAt + 4 * kRate), kBegin + 12);
    f.clock.played(1, nullptr, &alreadyAt);
    EXPECT_EQ(f.feed(resumedAt + 6 * kRate), kBegin + 12);

    // A jump while paused: no time until the next range plays.
    f.clock.stop();
    EXPECT_FALSE(f.clock.running());
    const std::vector<std::uint8_t> bytes = packet(resumedAt + 3 * kRate);
    EXPECT_FALSE(f.clock.packet(bytes.data(), bytes.size(), kRate));
}

} // namespace
