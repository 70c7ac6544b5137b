// RFC 7798: H.265 over RTP (single NAL units, aggregation and fragmentation units), and the SPS's picture size.

#include "platform/player/depay_parts.h"

#include <cstdlib>

namespace trplayer {

namespace {

// profile_tier_level() of a sequence parameter set, which says nothing of the size.
void skipProfileTierLevel(BitReader& bits, std::uint32_t subLayers)
{
    bits.skip(96); // the general profile and level
    bool profile[8] = {}, level[8] = {};
    for (std::uint32_t i = 0; i < subLayers; ++i) {
        profile[i] = bits.bits(1) != 0;
        level[i] = bits.bits(1) != 0;
    }
    if (subLayers > 0)
        bits.skip(2 * (8 - subLayers));
    for (std::uint32_t i = 0; i < subLayers; ++i)
        bits.skip((profile[i] ? 88 : 0) + (level[i] ? 8 : 0));
}

bool readSize(const std::uint8_t* nal, std::size_t length, int& width, int& height)
{
    if (length < 3)
        return false;
    const std::vector<std::uint8_t> rbsp = unescapeNal(nal + 2, length - 2);
    BitReader bits(rbsp.data(), rbsp.size());
    bits.bits(4); // sps_video_parameter_set_id
    const std::uint32_t subLayers = bits.bits(3);
    bits.bits(1);
    if (subLayers > 6)
        return false;
    skipProfileTierLevel(bits, subLayers);
    bits.ue(); // sps_seq_parameter_set_id
    const std::uint32_t chroma = bits.ue();
    bool separatePlanes = false;
    if (chroma == 3)
        separatePlanes = bits.bits(1) != 0;
    const std::uint64_t fullWidth = bits.ue(), fullHeight = bits.ue();
    std::uint64_t window[4] = {0, 0, 0, 0};
    if (bits.bits(1))
        for (std::uint64_t& side : window)
            side = bits.ue();
    if (!bits.ok() || chroma > 3)
        return false;
    const bool subsampled = !separatePlanes && (chroma == 1 || chroma == 2);
    const std::uint64_t cropWidth = (window[0] + window[1]) * (subsampled ? 2 : 1);
    const std::uint64_t cropHeight = (window[2] + window[3]) * (!separatePlanes && chroma == 1 ? 2 : 1);
    if (fullWidth > 16384 || fullHeight > 16384 || cropWidth >= fullWidth || cropHeight >= fullHeight)
        return false;
    width = static_cast<int>(fullWidth - cropWidth);
    height = static_cast<int>(fullHeight - cropHeight);
    return true;
}

const NalFormat kH265{
    2,
    48, // aggregation packet
    49, // fragmentation unit
    35,
    {32, 33, 34},
    33,
    [](const std::uint8_t* header) { return (header[0] >> 1) & 0x3f; },
    [](int type) { return type >= 16 && type <= 23; }, // intra random access points
    [](int type) { return type == 50; },               // PACI
    [](const std::uint8_t* payload, std::uint8_t* header) {
        header[0] = static_cast<std::uint8_t>((payload[0] & 0x81) | ((payload[2] & 0x3f) << 1));
        header[1] = payload[1];
    },
    readSize,
    nullptr, // the intra random access points are the key frames
};

} // namespace

std::unique_ptr<Depayloader> makeH265Depayloader(const FormatParams& params)
{
    std::vector<std::vector<std::uint8_t>> sets;
    for (const char* name : {"sprop-vps", "sprop-sps", "sprop-pps"}) {
        const auto found = params.find(name);
        if (found != params.end())
            for (std::vector<std::uint8_t>& set : base64List(found->second))
                sets.push_back(std::move(set));
    }
    // Each NAL unit carries a decoding order number when the stream may reorder them.
    const auto reorder = params.find("sprop-max-don-diff");
    const bool donl = reorder != params.end() && std::atoi(reorder->second.c_str()) > 0;
    return std::make_unique<NalDepayloader>(kH265, sets, donl);
}

} // namespace trplayer
