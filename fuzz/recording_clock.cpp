// A playback's clock from a server: its packets (with or without the replay extension, malformed or not), its sender
// reports and the PLAYs of a session, in any order. The clock never fails and never overflows.
#include "platform/media/recording_clock.h"
#include "fuzz_input.h"

namespace {

std::uint32_t word(CFuzzInput& input)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | input.byte();
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    CFuzzInput input(pucData, uiSize);
    trgst::rm::RecordingClock clock;
    const std::uint32_t begin = word(input);
    clock.believeWithin(begin, input.byte() & 1 ? begin + word(input) % 86400 : 0);
    const int rate = 1 + static_cast<int>(word(input) % 200000);
    while (input.left() > 0) {
        const std::uint8_t step = input.byte();
        const double scale = static_cast<double>(static_cast<std::int8_t>(input.byte())) / 4;
        switch (step % 5) {
        case 0:
            clock.startRange(word(input), scale);
            break;
        case 1: {
            std::uint32_t start = word(input);
            std::uint32_t rtpTime = word(input);
            clock.played(scale, step & 0x10 ? &start : nullptr, step & 0x20 ? &rtpTime : nullptr);
            break;
        }
        case 2:
            clock.senderReport((static_cast<std::uint64_t>(word(input)) << 32) | word(input), word(input), rate);
            break;
        case 3:
            clock.stop();
            break;
        default: {
            // A packet: its header and whatever follows, its first byte as given (extension bit, sources).
            const std::string bytes = input.take(input.byte());
            clock.packet(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), rate);
            trgst::rm::ReplayTime time;
            trgst::rm::readReplayTime(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), time);
            break;
        }
        }
        (void)clock.seconds();
    }
    return 0;
}
