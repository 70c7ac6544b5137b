// RFC 2435: JPEG over RTP. Each image gets back the headers that the payload leaves out: quantisation tables (from
// Q, or those sent in band), the restart interval, the frame header and the standard Huffman tables.

#include "platform/player/depay_parts.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

namespace trplayer {

namespace {

// The example tables of the JPEG standard (K.1, K.2), in zig-zag order, as RFC 2435 scales them by Q.
constexpr std::uint8_t kLumaTable[64] = {16, 11, 12,  14,  12,  10, 16, 14,  13,  14,  18,  17,  16, 19,  24,  40,
                                         26, 24, 22,  22,  24,  49, 35, 37,  29,  40,  58,  51,  61, 60,  57,  51,
                                         56, 55, 64,  72,  92,  78, 64, 68,  87,  69,  55,  56,  80, 109, 81,  87,
                                         95, 98, 103, 104, 103, 62, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99};
constexpr std::uint8_t kChromaTable[64] = {17, 18, 18, 24, 21, 24, 47, 26, 26, 47, 99, 66, 56, 66, 99, 99,
                                           99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                           99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                           99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// The standard Huffman tables (K.3): code counts per length, then the values.
constexpr std::uint8_t kLumaDcCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr std::uint8_t kChromaDcCounts[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr std::uint8_t kDcValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr std::uint8_t kLumaAcCounts[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
constexpr std::uint8_t kLumaAcValues[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
    0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
    0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
    0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
    0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
    0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
    0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
constexpr std::uint8_t kChromaAcCounts[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr std::uint8_t kChromaAcValues[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22,
    0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1,
    0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36,
    0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
    0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a,
    0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba,
    0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
    0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

// Each table: its class and number (DC 0, AC 1; luma 0, chroma 1), code counts, values.
struct Huffman {
    std::uint8_t id;
    const std::uint8_t* counts;
    const std::uint8_t* values;
    std::size_t valueCount;
};
constexpr Huffman kHuffman[] = {{0x00, kLumaDcCounts, kDcValues, sizeof kDcValues},
                                {0x10, kLumaAcCounts, kLumaAcValues, sizeof kLumaAcValues},
                                {0x01, kChromaDcCounts, kDcValues, sizeof kDcValues},
                                {0x11, kChromaAcCounts, kChromaAcValues, sizeof kChromaAcValues}};

// The extension profile of a replay stream, whose 12 bytes come before the JPEG marker segments.
constexpr std::uint16_t kReplayProfile = 0xabac;

// The picture's size, and a restart interval, from the JPEG marker segments (frame header SOF0, DRI) of a header
// extension; each stays as it is where the extension does not give it. The segments are padded with 0xff.
void readExtension(const RtpPacket& packet, int& width, int& height, unsigned int& restartInterval)
{
    const std::uint8_t* data = packet.pExtension;
    std::size_t length = packet.extensionLength;
    if (packet.usExtensionProfile == kReplayProfile) {
        if (length < 12)
            return;
        data += 12;
        length -= 12;
    } else if (packet.usExtensionProfile != 0xffd8 && packet.usExtensionProfile != 0xffff) {
        return;
    }
    for (std::size_t at = 0; at + 4 <= length && data[at] == 0xff;) {
        const std::size_t size = (std::size_t{data[at + 2]} << 8) | data[at + 3]; // with its own two bytes
        if (size < 2 || size > length - at - 2)
            break;
        const std::uint8_t* body = data + at + 4;
        if (data[at + 1] == 0xc0 && size >= 2 + 5) {
            height = (body[1] << 8) | body[2];
            width = (body[3] << 8) | body[4];
        } else if (data[at + 1] == 0xdd && size >= 2 + 2) {
            restartInterval = (unsigned{body[0]} << 8) | body[1];
        }
        at += 2 + size;
    }
}

// The quantisation tables of an image: each 8-bit (64 bytes) or 16-bit (128), as the precision byte gives them.
struct Tables {
    std::uint8_t precision = 0;
    std::vector<std::uint8_t> data;
};

// RFC 2435 Appendix A: the tables for a Q of 1 to 99.
Tables tablesOf(int q)
{
    const int factor = std::clamp(q, 1, 99);
    const int scale = factor < 50 ? 5000 / factor : 200 - factor * 2;
    Tables tables;
    for (const std::uint8_t* base : {kLumaTable, kChromaTable})
        for (int i = 0; i < 64; ++i)
            tables.data.push_back(static_cast<std::uint8_t>(std::clamp((base[i] * scale + 50) / 100, 1, 255)));
    return tables;
}

void put16(std::vector<std::uint8_t>& out, std::size_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// A table's marker segment: the marker, the length, the byte that names the table, then the table's parts.
void putTable(std::vector<std::uint8_t>& out, std::uint8_t marker, std::uint8_t table,
              std::initializer_list<std::pair<const std::uint8_t*, std::size_t>> parts)
{
    std::size_t length = 3;
    for (const auto& part : parts)
        length += part.second;
    out.insert(out.end(), {0xff, marker});
    put16(out, length);
    out.push_back(table);
    for (const auto& part : parts)
        out.insert(out.end(), part.first, part.first + part.second);
}

// RFC 2435 Appendix B: the headers of an image of `type` (0 for 4:2:2, 1 for 4:2:0).
void putHeaders(std::vector<std::uint8_t>& out, int type, int width, int height, const Tables& tables,
                unsigned int restartInterval)
{
    out.insert(out.end(), {0xff, 0xd8});
    int count = 0;
    for (std::size_t at = 0; at < tables.data.size() && count < 4; ++count) {
        const std::size_t size = ((tables.precision >> count) & 1) ? 128 : 64;
        if (at + size > tables.data.size())
            break;
        putTable(out, 0xdb, static_cast<std::uint8_t>((size == 128 ? 0x10 : 0) | count),
                 {{tables.data.data() + at, size}});
        at += size;
    }
    if (restartInterval) {
        out.insert(out.end(), {0xff, 0xdd, 0x00, 0x04});
        put16(out, restartInterval);
    }
    const std::uint8_t chromaTable = count > 1 ? 1 : 0;
    out.insert(out.end(), {0xff, 0xc0, 0x00, 17, 8});
    put16(out, static_cast<std::size_t>(height));
    put16(out, static_cast<std::size_t>(width));
    out.insert(out.end(), {3, 1, static_cast<std::uint8_t>(type == 0 ? 0x21 : 0x22), 0, 2, 0x11, chromaTable, 3, 0x11,
                           chromaTable});
    for (const Huffman& table : kHuffman)
        putTable(out, 0xc4, table.id, {{table.counts, 16}, {table.values, table.valueCount}});
    out.insert(out.end(), {0xff, 0xda, 0x00, 12, 3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0});
}

class JpegDepayloader : public UnitDepayloader {
protected:
    void payload(const RtpPacket& packet) override
    {
        const std::uint8_t* data = packet.pPayload;
        std::size_t at = 8;
        if (packet.length < at)
            return breakUnit();
        const std::size_t offset = (std::size_t{data[1]} << 16) | (std::size_t{data[2]} << 8) | data[3];
        const int type = data[4];
        const int q = data[5];
        int width = data[6] * 8, height = data[7] * 8;
        unsigned int restartInterval = 0;
        if (type >= 64 && type <= 127) {
            if (packet.length < at + 4)
                return breakUnit();
            restartInterval = (unsigned{data[at]} << 8) | data[at + 1];
            at += 4;
        }
        if (offset == 0) {
            // A side above 2040 pixels is 0 here, and the extension's frame header gives the picture's size.
            int extensionWidth = 0, extensionHeight = 0;
            unsigned int extensionInterval = 0;
            readExtension(packet, extensionWidth, extensionHeight, extensionInterval);
            width = width ? width : extensionWidth;
            height = height ? height : extensionHeight;
            restartInterval = restartInterval ? restartInterval : extensionInterval;
            // Types from 128 on are defined by a session's setup, which names none.
            if (m_bStarted || type > 127 || (type & 63) > 1 || width == 0 || height == 0)
                return breakUnit(); // a second start, or a type or size of the extensions
            Tables tables;
            if (q >= 128) {
                if (packet.length < at + 4)
                    return breakUnit();
                const std::size_t size = (std::size_t{data[at + 2]} << 8) | data[at + 3];
                tables.precision = data[at + 1];
                at += 4;
                if (size > packet.length - at)
                    return breakUnit();
                tables.data.assign(data + at, data + at + size);
                at += size;
                // Tables of a Q below 255 hold for later images that leave them out.
                if (size > 0 && q < 255)
                    m_kept[q - 128] = tables;
                else if (size == 0)
                    tables = m_kept[q - 128];
                if (tables.data.empty())
                    return breakUnit();
            } else if (q >= 1 && q <= 99) {
                tables = tablesOf(q);
            } else {
                return breakUnit();
            }
            putHeaders(m_unit, type & 1, width, height, tables, restartInterval);
            m_scanStart = m_unit.size();
            m_bStarted = true;
            m_iImageWidth = width;
            m_iImageHeight = height;
        } else if (!m_bStarted || offset != m_unit.size() - m_scanStart) {
            return breakUnit(); // its start, or a piece before it, is missing
        }
        append(data + at, packet.length - at);
    }

    void complete(Frame& frame, std::vector<Frame>& frames) override
    {
        if (!m_bStarted)
            return;
        const std::size_t size = frame.data.size();
        if (size < 2 || frame.data[size - 2] != 0xff || frame.data[size - 1] != 0xd9)
            frame.data.insert(frame.data.end(), {0xff, 0xd9});
        frame.bKey = true;
        setSize(m_iImageWidth, m_iImageHeight);
        hand(frame, frames);
    }

    void clearUnit() override { m_bStarted = false; }

    // Each image stands alone, and its first packet is the one at offset 0.
    bool startsUnit(const RtpPacket& packet) const override
    {
        return packet.length >= 8 && packet.pPayload[1] == 0 && packet.pPayload[2] == 0 && packet.pPayload[3] == 0;
    }

private:
    bool m_bStarted = false;
    std::size_t m_scanStart = 0;
    int m_iImageWidth = 0;
    int m_iImageHeight = 0;
    std::array<Tables, 128> m_kept;
};

} // namespace

std::unique_ptr<Depayloader> makeJpegDepayloader(const FormatParams&)
{
    return std::make_unique<JpegDepayloader>();
}

} // namespace trplayer
