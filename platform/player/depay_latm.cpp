// RFC 6416: MPEG-4 audio over RTP as LATM (MP4A-LATM). A unit is one or more audioMuxElements (ISO/IEC 14496-3
// 1.7.3), or one that packets up to the marker carry in pieces; its StreamMuxConfig comes from the stream's
// description, or in band.

#include "platform/player/depay_parts.h"

#include <algorithm>
#include <cstdlib>

namespace trplayer {

namespace {

// What a StreamMuxConfig says of its one stream, as far as the frames need it.
struct MuxConfig {
    bool bKnown = false;
    int iSubFrames = 1;          // numSubFrames + 1
    std::size_t fixedLength = 0; // frameLengthType 1: each frame's bytes; 0 where each subframe gives its length
    std::uint32_t otherDataBits = 0;
    std::uint32_t frameSamples = 1024;
    std::vector<std::uint8_t> audioConfig;
};

std::uint32_t objectType(BitReader& bits)
{
    const std::uint32_t type = bits.bits(5);
    return type == 31 ? 32 + bits.bits(6) : type;
}

// LatmGetValue(): a count of bytes less one, then that many bytes.
std::uint32_t latmValue(BitReader& bits)
{
    const std::uint32_t bytes = bits.bits(2) + 1;
    return bits.bits(8 * static_cast<int>(bytes));
}

// Reads past an AudioSpecificConfig of one of the AAC types (GASpecificConfig) and notes the samples of a frame;
// false for another type, for a layout by program config element, or for error protection, none of which is read.
bool readAudioSpecific(BitReader& bits, MuxConfig& config)
{
    std::uint32_t type = objectType(bits);
    if (bits.bits(4) == 15)
        bits.bits(24); // samplingFrequency
    const std::uint32_t channels = bits.bits(4);
    if (type == 5 || type == 29) {
        // SBR or PS: the extension's rate, then the core's type.
        if (bits.bits(4) == 15)
            bits.bits(24);
        type = objectType(bits);
        if (type == 22)
            bits.bits(4);
    }
    static const std::uint32_t kAacTypes[] = {1, 2, 3, 4, 6, 7, 17, 19, 20, 21, 22, 23};
    if (std::find(std::begin(kAacTypes), std::end(kAacTypes), type) == std::end(kAacTypes) || channels == 0)
        return false;
    const bool shortFrames = bits.bits(1) != 0; // frameLengthFlag
    if (bits.bits(1))
        bits.bits(14); // coreCoderDelay
    const bool extension = bits.bits(1) != 0;
    if (type == 6 || type == 20)
        bits.bits(3); // layerNr
    if (extension) {
        if (type == 22)
            bits.bits(16); // numOfSubFrame, layer_length
        if (type == 17 || type == 19 || type == 20 || type == 23)
            bits.bits(3); // the resilience flags
        if (bits.bits(1))
            return false; // extensionFlag3, whose content is not defined
    }
    if (type >= 17 && bits.bits(2) >= 2)
        return false; // epConfig with an ErrorProtectionSpecificConfig
    config.frameSamples = type == 23 ? (shortFrames ? 480 : 512) : (shortFrames ? 960 : 1024);
    return bits.ok();
}

// `count` bits of `data` from bit `from`, into bytes, the last one padded with zero bits.
std::vector<std::uint8_t> copyBits(const std::uint8_t* data, std::size_t length, std::size_t from, std::size_t count)
{
    BitReader bits(data, length);
    bits.skip(from);
    std::vector<std::uint8_t> out;
    for (; count >= 8; count -= 8)
        out.push_back(static_cast<std::uint8_t>(bits.bits(8)));
    if (count > 0)
        out.push_back(static_cast<std::uint8_t>(bits.bits(static_cast<int>(count)) << (8 - count)));
    return out;
}

// StreamMuxConfig() of one program and one layer, all streams on the same time framing, AAC framed by lengths or
// by a fixed length; false for anything else, and `config` is then unchanged. A `described` one (of the stream's
// description) may end after its AudioSpecificConfig, as some servers write it: its frames are framed by lengths.
bool readMuxConfig(BitReader& bits, const std::uint8_t* data, std::size_t length, MuxConfig& config,
                   bool described = false)
{
    MuxConfig read;
    const bool version1 = bits.bits(1) != 0;
    if (version1 && bits.bits(1))
        return false; // audioMuxVersionA 1 is reserved
    if (version1)
        latmValue(bits); // taraBufferFullness
    if (!bits.bits(1))
        return false; // allStreamsSameTimeFraming 0
    read.iSubFrames = static_cast<int>(bits.bits(6)) + 1;
    if (bits.bits(4) != 0 || bits.bits(3) != 0)
        return false;                                              // more programs or layers than one
    const std::uint32_t declared = version1 ? latmValue(bits) : 0; // ascLen
    const std::size_t start = bits.position();
    if (!readAudioSpecific(bits, read))
        return false;
    const std::size_t used = bits.position() - start;
    if (version1) {
        if (used > declared)
            return false;
        bits.skip(declared - used); // fill bits
    }
    // The fields that follow take 13 bits at the least; fewer are the padding of the last byte.
    if (described && bits.ok() && length * 8 - bits.position() < 13) {
        read.audioConfig = copyBits(data, length, start, used);
        read.bKnown = true;
        config = std::move(read);
        return true;
    }
    const std::uint32_t framing = bits.bits(3); // frameLengthType
    if (framing == 0)
        bits.bits(8); // latmBufferFullness
    else if (framing == 1)
        read.fixedLength = bits.bits(9) + 20;
    else
        return false; // CELP and HVXC framings
    if (bits.bits(1)) {
        // otherDataLenBits: a value, or bytes while each says that another follows.
        if (version1) {
            read.otherDataBits = latmValue(bits);
        } else {
            bool more = true;
            for (int bytes = 0; more && bits.ok(); ++bytes) {
                if (bytes == 4)
                    return false;
                more = bits.bits(1) != 0;
                read.otherDataBits = (read.otherDataBits << 8) | bits.bits(8);
            }
        }
    }
    if (bits.bits(1))
        bits.bits(8); // crcCheckSum
    if (!bits.ok())
        return false;
    read.audioConfig = copyBits(data, length, start, used);
    read.bKnown = true;
    config = std::move(read);
    return true;
}

class LatmDepayloader : public UnitDepayloader {
public:
    LatmDepayloader(bool inBand, const std::vector<std::uint8_t>& config, std::uint32_t clockRate)
        : m_bInBand(inBand), m_uiClockRate(clockRate)
    {
        BitReader bits(config.data(), config.size());
        if (readMuxConfig(bits, config.data(), config.size(), m_config, true))
            setAudioConfig(m_config.audioConfig);
    }

protected:
    void payload(const RtpPacket& packet) override { append(packet.pPayload, packet.length); }

    void complete(Frame& unit, std::vector<Frame>& frames) override
    {
        const std::uint8_t* data = unit.data.data();
        const std::size_t length = unit.data.size();
        BitReader bits(data, length);
        std::uint32_t stamp = unit.uiStamp;
        // Each audioMuxElement starts on a byte.
        while (bits.position() / 8 < length) {
            if (m_bInBand && bits.bits(1) == 0) {
                // A new configuration; one that cannot be read leaves what follows unreadable until the next.
                if (!readMuxConfig(bits, data, length, m_config))
                    m_config = MuxConfig();
                setAudioConfig(m_config.audioConfig);
            }
            if (!m_config.bKnown)
                return;
            const std::uint32_t ticks = frameTicks();
            for (int i = 0; i < m_config.iSubFrames; ++i) {
                // PayloadLengthInfo(), then PayloadMux().
                std::size_t size = m_config.fixedLength;
                for (std::uint32_t byte = 255; m_config.fixedLength == 0 && byte == 255 && bits.ok();) {
                    byte = bits.bits(8);
                    size += byte;
                }
                const std::size_t at = bits.position();
                if (!bits.ok() || size > (length * 8 - at) / 8)
                    return;
                Frame frame;
                if (at % 8 == 0)
                    frame.data.assign(data + at / 8, data + at / 8 + size);
                else
                    frame.data = copyBits(data, length, at, size * 8);
                bits.skip(size * 8);
                frame.uiStamp = stamp;
                frame.bKey = true;
                stamp += ticks;
                hand(frame, frames);
            }
            bits.skip(m_config.otherDataBits);
            bits.skip((8 - bits.position() % 8) % 8);
            if (!bits.ok())
                return;
        }
    }

private:
    // A frame's length in ticks of the RTP clock, which may be the sampling rate of SBR's output.
    std::uint32_t frameTicks() const
    {
        int rate = 0, channels = 0;
        if (m_uiClockRate == 0 || !readAudioConfig(m_config.audioConfig, rate, channels))
            return m_config.frameSamples;
        return static_cast<std::uint32_t>(std::uint64_t{m_config.frameSamples} * m_uiClockRate /
                                          static_cast<std::uint32_t>(rate));
    }

    const bool m_bInBand;
    const std::uint32_t m_uiClockRate;
    MuxConfig m_config;
};

} // namespace

std::unique_ptr<Depayloader> makeLatmDepayloader(const FormatParams& params)
{
    const auto present = params.find("cpresent");
    const auto config = params.find("config");
    const auto rate = params.find("clock-rate");
    const long clockRate = rate == params.end() ? 0 : std::atol(rate->second.c_str());
    return std::make_unique<LatmDepayloader>(
        present == params.end() || present->second != "0",
        config == params.end() ? std::vector<std::uint8_t>() : hexBytes(config->second),
        clockRate > 0 && clockRate <= 1000000 ? static_cast<std::uint32_t>(clockRate) : 0);
}

} // namespace trplayer
