// RFC 3640: mpeg4-generic AAC over RTP, AU by AU; and the sample formats (G.711), whose payload is the frame.

#include "platform/player/depay_parts.h"

#include <cstdlib>

namespace trplayer {

namespace {

// An AU header's field widths, from the format parameters.
struct HeaderFields {
    // The widths are in bits, and a width of 0 means that the header does not have the field.
    int size = 0;
    int index = 0;
    int indexDelta = 0;
    int ctsDelta = 0;
    int dtsDelta = 0;
    int randomAccess = 0;
    int streamState = 0;
    int auxiliarySize = 0;
    // How far the time stamp moves from one AU index to the next.
    std::uint32_t duration = 1024;
};

// A missing or out-of-range value gives the fallback: a `sizelength` of 40 is read as 13. Text
// that is no number becomes 0 in atoi, which is in range and is therefore kept.
int number(const FormatParams& params, const char* name, int fallback)
{
    const auto found = params.find(name);
    if (found == params.end())
        return fallback;
    const int value = std::atoi(found->second.c_str());
    // No field is wider than a 32-bit count.
    return value >= 0 && value <= 32 ? value : fallback;
}

// An AU that is whole in its packet goes out at once. What lasts between packets, besides the
// sequence, is one AU at most: m_fragment, which grows until it has the m_uiFragmentSize bytes
// that its header announced.
class AacDepayloader : public Depayloader {
public:
    AacDepayloader(const HeaderFields& fields, std::vector<std::uint8_t> config) : m_fields(fields)
    {
        setAudioConfig(std::move(config));
    }

    void push(const RtpPacket& packet, std::vector<Frame>& frames) override
    {
        const Sequence::Step step = m_sequence.take(packet);
        if (step == Sequence::Stale)
            return;
        if (step != Sequence::Next || (m_bFragment && packet.uiStamp != m_fragment.uiStamp))
            dropFragment(); // its other pieces are lost, or of another source
        // Comes after take(), so that an empty packet still counts in the sequence and the next
        // one does not look like a gap.
        if (packet.length == 0)
            return; // padding alone
        const std::uint8_t* data = packet.pPayload;
        if (packet.length < 2)
            return dropFragment();
        const std::size_t headerBits = (std::size_t{data[0]} << 8) | data[1];
        // The first 2 bytes give the length of all AU headers in bits, rounded up here: two
        // headers of 13 + 3 bits are 32 bits or 4 bytes, and the data after them starts at byte 6.
        const std::size_t headerBytes = (headerBits + 7) / 8;
        if (2 + headerBytes > packet.length)
            return dropFragment();
        BitReader bits(data + 2, headerBytes);
        struct Unit {
            std::uint32_t size;
            std::uint32_t index;
        };
        std::vector<Unit> units;
        std::uint32_t index = 0;
        // The limit on units also ends the loop when the field widths are all 0, as
        // bits.position() would then stand still.
        while (bits.position() < headerBits && units.size() < 4096) {
            const std::uint32_t size = bits.bits(m_fields.size);
            // The first header carries an index, the later ones the distance from the one before,
            // less one: index 5 and then deltas 0 and 0 give 5, 6, 7.
            index = units.empty() ? bits.bits(m_fields.index) : index + bits.bits(m_fields.indexDelta) + 1;
            if (m_fields.ctsDelta && !units.empty() && bits.bits(1))
                bits.skip(static_cast<std::size_t>(m_fields.ctsDelta));
            if (m_fields.dtsDelta && bits.bits(1))
                bits.skip(static_cast<std::size_t>(m_fields.dtsDelta));
            bits.skip(static_cast<std::size_t>(m_fields.randomAccess + m_fields.streamState));
            // The reader covers whole bytes, so ok() alone would let a header run on into the
            // padding bits.
            if (!bits.ok() || bits.position() > headerBits)
                return dropFragment();
            units.push_back({size, index});
        }
        std::size_t at = 2 + headerBytes;
        if (m_fields.auxiliarySize) {
            BitReader auxiliary(data + at, packet.length - at);
            const std::size_t auxiliaryBits = auxiliary.bits(m_fields.auxiliarySize);
            // The size field and its data are padded to whole bytes together: an 8-bit size field
            // that says 12 takes (8 + 12 + 7) / 8 = 3 bytes.
            at += (m_fields.auxiliarySize + auxiliaryBits + 7) / 8;
            if (!auxiliary.ok() || at > packet.length)
                return dropFragment();
        }
        if (m_bFragment) {
            // The next piece of an AU that one packet could not hold: the same size, the rest of its bytes.
            if (units.size() != 1 || units[0].size != m_uiFragmentSize ||
                packet.length - at > m_uiFragmentSize - m_fragment.data.size())
                return dropFragment();
            m_fragment.data.insert(m_fragment.data.end(), data + at, data + packet.length);
            // The test above lets no piece overshoot, so the AU is complete exactly here, whatever
            // the marker says. dropFragment() then resets the members that the move left behind.
            if (m_fragment.data.size() == m_uiFragmentSize) {
                frames.push_back(std::move(m_fragment));
                dropFragment();
            }
            return;
        }
        for (const Unit& unit : units) {
            Frame frame;
            // Counted from the packet's first index, which the packet's own stamp belongs to:
            // stamp 48000 with indices 2 and 3 gives 48000 and 49024 at a duration of 1024.
            frame.uiStamp = packet.uiStamp + (unit.index - units[0].index) * m_fields.duration;
            frame.bKey = true;
            const std::size_t left = packet.length - at;
            if (unit.size <= left) {
                frame.data.assign(data + at, data + at + unit.size);
                at += unit.size;
                if (unit.size > 0)
                    frames.push_back(std::move(frame));
            } else if (units.size() == 1 && !packet.bMarker && unit.size <= kMaxFrame) {
                // A lone AU that is larger than the rest of its packet, with no marker set, is a
                // first piece. Its full size is kept, as the following pieces must repeat it.
                frame.data.assign(data + at, data + packet.length);
                m_fragment = std::move(frame);
                m_uiFragmentSize = unit.size;
                m_bFragment = true;
                return;
            } else {
                return; // the AU does not fit its packet
            }
        }
    }

    void reset() override
    {
        // The audio configuration stays, since it describes the stream and not a place in it.
        m_sequence.reset();
        dropFragment();
    }

private:
    void dropFragment()
    {
        m_bFragment = false;
        m_fragment = Frame();
        m_uiFragmentSize = 0;
    }

    const HeaderFields m_fields;
    Sequence m_sequence;
    bool m_bFragment = false;
    Frame m_fragment;
    std::uint32_t m_uiFragmentSize = 0;
};

// Keeps nothing between packets, not even a sequence number, so a frame depends on its own packet
// alone and reset() has nothing to forget.
class SampleDepayloader : public Depayloader {
public:
    void push(const RtpPacket& packet, std::vector<Frame>& frames) override
    {
        if (packet.length == 0)
            return; // padding alone
        Frame frame;
        frame.data.assign(packet.pPayload, packet.pPayload + packet.length);
        frame.uiStamp = packet.uiStamp;
        frame.bKey = true;
        frames.push_back(std::move(frame));
    }
    void reset() override {}
};

} // namespace

// The bytes 0x12 0x10 read as 00010, 0100, 0010: object type 2, rate index 4 for 44100 and layout
// 2 for two channels. `rate` and `channels` are written only on success.
bool readAudioConfig(const std::vector<std::uint8_t>& config, int& rate, int& channels)
{
    static const int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                 22050, 16000, 12000, 11025, 8000,  7350};
    BitReader bits(config.data(), config.size());
    // 31 is an escape, with the object type in 6 more bits. The type is not used, but its bits
    // must be passed to reach the rate.
    if (bits.bits(5) == 31)
        bits.bits(6);
    const std::uint32_t index = bits.bits(4);
    const std::uint32_t explicitRate = index == 15 ? bits.bits(24) : 0;
    const std::uint32_t layout = bits.bits(4);
    // This also guards the table, which has 13 entries. Layout 0 leaves the channels to a
    // description further on, which is not read here, so it is refused; an empty configuration
    // fails in ok().
    if (!bits.ok() || (index > 12 && index != 15) || layout == 0 || layout > 7 || (index == 15 && explicitRate == 0))
        return false;
    rate = index == 15 ? static_cast<int>(explicitRate) : kRates[index];
    // Layouts 1 to 6 equal their channel count, while 7 stands for 7.1, which has eight.
    channels = layout == 7 ? 8 : static_cast<int>(layout);
    return true;
}

std::unique_ptr<Depayloader> makeAacDepayloader(const FormatParams& params)
{
    HeaderFields fields;
    fields.size = number(params, "sizelength", 13);
    fields.index = number(params, "indexlength", 3);
    fields.indexDelta = number(params, "indexdeltalength", 3);
    fields.ctsDelta = number(params, "ctsdeltalength", 0);
    fields.dtsDelta = number(params, "dtsdeltalength", 0);
    fields.randomAccess = number(params, "randomaccessindication", 0) ? 1 : 0;
    fields.streamState = number(params, "streamstateindication", 0);
    fields.auxiliarySize = number(params, "auxiliarydatasizelength", 0);
    // Read without number(), whose upper limit of 32 would refuse a usual duration such as 960.
    const auto duration = params.find("constantduration");
    if (duration != params.end() && std::atoi(duration->second.c_str()) > 0)
        fields.duration = static_cast<std::uint32_t>(std::atoi(duration->second.c_str()));
    // A text that hexBytes cannot read gives an empty configuration, the same as a missing one,
    // and formatVersion() then stays at 0.
    const auto config = params.find("config");
    return std::make_unique<AacDepayloader>(fields, config == params.end() ? std::vector<std::uint8_t>()
                                                                           : hexBytes(config->second));
}

std::unique_ptr<Depayloader> makeSampleDepayloader(const FormatParams&)
{
    return std::make_unique<SampleDepayloader>();
}

} // namespace trplayer
