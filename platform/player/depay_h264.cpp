// RFC 6184: H.264 over RTP, packetization modes 0 and 1, and the sequence parameter set's picture size.

#include "platform/player/depay_parts.h"

#include <algorithm>

namespace trplayer {

namespace {

// The profiles whose sequence parameter set names its chroma format and bit depths.
bool hasChromaFormat(std::uint32_t profile)
{
    // The fields after the set's id depend on this answer, so a wrong one would misplace what
    // readSize reads next.
    for (std::uint32_t high : {100u, 110u, 122u, 244u, 44u, 83u, 86u, 118u, 128u, 138u, 139u, 134u, 135u})
        if (profile == high)
            return true;
    return false;
}

void skipScalingList(BitReader& bits, int size)
{
    // Once `next` reaches 0 the list has no more coded values: deltas 0 and -8 take it from 8 to 8
    // to 0, and the remaining entries use no bits. This must be followed exactly, because the
    // picture size comes after the lists.
    std::int64_t last = 8, next = 8;
    for (int i = 0; i < size && bits.ok(); ++i) {
        // delta_scale is -128 to 127; one far outside (a broken set) wraps as well, rather than overflow.
        if (next != 0)
            next = ((last + bits.se() + 256) % 256 + 256) % 256;
        last = next == 0 ? last : next;
    }
}

bool readSize(const std::uint8_t* nal, std::size_t length, int& width, int& height)
{
    const std::vector<std::uint8_t> rbsp = unescapeNal(nal + 1, length - 1);
    BitReader bits(rbsp.data(), rbsp.size());
    const std::uint32_t profile = bits.bits(8);
    bits.skip(16); // constraint flags, level
    bits.ue();     // seq_parameter_set_id
    // 1 is 4:2:0, which holds for the profiles that do not name a chroma format.
    std::uint32_t chroma = 1;
    bool separatePlanes = false;
    if (hasChromaFormat(profile)) {
        chroma = bits.ue();
        if (chroma == 3)
            separatePlanes = bits.bits(1) != 0;
        bits.ue(); // bit depths
        bits.ue();
        bits.bits(1);
        if (bits.bits(1)) // seq_scaling_matrix_present_flag
            for (int i = 0; i < (chroma != 3 ? 8 : 12) && bits.ok(); ++i)
                if (bits.bits(1))
                    skipScalingList(bits, i < 6 ? 16 : 64);
    }
    bits.ue(); // log2_max_frame_num_minus4
    const std::uint32_t orderType = bits.ue();
    if (orderType == 0) {
        bits.ue();
    } else if (orderType == 1) {
        bits.bits(1);
        bits.se();
        bits.se();
        const std::uint32_t cycle = bits.ue();
        // Bounds the loop below, which a broken set could otherwise make run for billions of
        // rounds.
        if (cycle > 255)
            return false;
        for (std::uint32_t i = 0; i < cycle; ++i)
            bits.se();
    }
    bits.ue();    // max_num_ref_frames
    bits.bits(1); // gaps_in_frame_num_value_allowed_flag
    // Widened to 64 bits before the 1 is added, so that neither this nor the products below can
    // wrap.
    const std::uint64_t macroblocksWide = std::uint64_t{bits.ue()} + 1;
    const std::uint64_t mapUnitsHigh = std::uint64_t{bits.ue()} + 1;
    const bool framesOnly = bits.bits(1) != 0;
    if (!framesOnly)
        bits.bits(1);
    bits.bits(1); // direct_8x8_inference_flag
    std::uint64_t crop[4] = {0, 0, 0, 0};
    if (bits.bits(1))
        for (std::uint64_t& side : crop)
            side = bits.ue();
    if (!bits.ok() || chroma > 3)
        return false;
    // Where field coding is allowed, a map unit spans two rows of macroblocks, so the height and
    // the vertical cropping count double.
    const std::uint64_t fieldFactor = framesOnly ? 1 : 2;
    std::uint64_t cropX = 1, cropY = fieldFactor;
    if (!separatePlanes && chroma != 0) {
        cropX = chroma == 3 ? 1 : 2;
        cropY = (chroma == 1 ? 2 : 1) * fieldFactor;
    }
    // For 1920x1080 in 4:2:0 frames: 120 and 68 macroblocks give 1920x1088, and a bottom crop of 4
    // in steps of 2 takes off 8 lines. With fields, 34 map units and a crop of 2 in steps of 4
    // give the same.
    const std::uint64_t fullWidth = macroblocksWide * 16, fullHeight = mapUnitsHigh * 16 * fieldFactor;
    const std::uint64_t cropWidth = (crop[0] + crop[1]) * cropX, cropHeight = (crop[2] + crop[3]) * cropY;
    if (fullWidth > 16384 || fullHeight > 16384 || cropWidth >= fullWidth || cropHeight >= fullHeight)
        return false;
    width = static_cast<int>(fullWidth - cropWidth);
    height = static_cast<int>(fullHeight - cropHeight);
    return true;
}

// A slice header starts with first_mb_in_slice and slice_type: I is 2 and 7, SI 4 and 9.
bool isIntraSlice(const std::uint8_t* nal, std::size_t length)
{
    const std::vector<std::uint8_t> header = unescapeNal(nal + 1, std::min<std::size_t>(length - 1, 16));
    BitReader bits(header.data(), header.size());
    bits.ue();
    const std::uint32_t type = bits.ue() % 5;
    return bits.ok() && (type == 2 || type == 4);
}

// The entries go by position. The order {7, 8} is also the one in which parameterSets() writes the
// sets, so an SPS comes before the PPS that refers to it.
const NalFormat kH264{
    1,
    24, // STAP-A
    28, // FU-A
    9,
    {7, 8},
    7,
    [](const std::uint8_t* header) { return header[0] & 0x1f; },
    [](int type) { return type == 5; },
    // STAP-B, MTAP16, MTAP24 and FU-B belong to the interleaved mode.
    [](int type) { return (type >= 25 && type <= 27) || type == 29; },
    [](const std::uint8_t* payload, std::uint8_t* header) {
        // The upper three bits come from the payload's first byte and the type from the second:
        // 0x7C and 0x85 give 0x60 | 0x05 = 0x65, an IDR slice.
        header[0] = static_cast<std::uint8_t>((payload[0] & 0xe0) | (payload[1] & 0x1f));
    },
    readSize,
    isIntraSlice,
};

} // namespace

std::unique_ptr<Depayloader> makeH264Depayloader(const FormatParams& params)
{
    // Without this parameter, units are dropped until the stream itself has brought both an SPS
    // and a PPS.
    const auto sets = params.find("sprop-parameter-sets");
    return std::make_unique<NalDepayloader>(
        kH264, sets == params.end() ? std::vector<std::vector<std::uint8_t>>() : base64List(sets->second), false);
}

} // namespace trplayer
