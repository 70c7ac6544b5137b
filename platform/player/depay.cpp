// The depayloaders' common parts: the RTP header, units by time stamp, bits, and the NAL unit formats.

#include "platform/player/depay_parts.h"

#include "base/common_func.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace trplayer {

namespace {

// Turns RTP packets into access units, one unit per time stamp. A packet read by readRtp goes to
// UnitDepayloader::push, where Sequence tells late packets, gaps and new sources apart; payload()
// then appends to m_unit, and finish() passes the result to complete(), which may put parameter
// sets in front. m_bBroken is shared along this path: once it is set, the unit's later packets are
// not read and finish() drops the unit. Packets must come in sequence order, since nothing here
// reorders them. BitReader and the text helpers serve the format parsers.
constexpr std::uint8_t kStartCode[] = {0, 0, 0, 1};
// A parameter set is a few dozen bytes; one far bigger is not one to keep.
constexpr std::size_t kMaxParameterSet = 64 * 1024;
// Streams that use several sets of one type (a PPS per slice group) name them by id; more are not kept.
constexpr std::size_t kParameterSetsPerType = 4;

} // namespace

bool readRtp(const std::uint8_t* data, std::size_t length, RtpPacket& packet)
{
    if (length < 12 || (data[0] >> 6) != 2)
        return false;
    // The low four bits count the contributing sources, 4 bytes each: a first byte of 0x92 names
    // two, so the extension starts at 12 + 8 = 20.
    std::size_t offset = 12 + 4 * static_cast<std::size_t>(data[0] & 0x0f);
    std::size_t extension = 0, extensionLength = 0;
    if (data[0] & 0x10) {
        if (length < offset + 4)
            return false;
        extension = offset;
        // The length field counts 32-bit words without the extension's own 4-byte header: a value
        // of 3 means 12 bytes of data, and the payload moves on by 16.
        extensionLength = 4 * static_cast<std::size_t>((data[offset + 2] << 8) | data[offset + 3]);
        offset += 4 + extensionLength;
    }
    std::size_t end = length;
    if (data[0] & 0x20) {
        const std::size_t padding = data[length - 1];
        // The last byte counts itself among the padding, so 0 is not valid.
        if (padding == 0 || padding > length)
            return false;
        end -= padding;
    }
    // Tested after both adjustments, because the header and the padding may each fit the packet
    // and still overlap. Equality passes and gives an empty payload.
    if (offset > end)
        return false;
    packet.pPayload = data + offset;
    packet.length = end - offset;
    packet.iPayloadType = data[1] & 0x7f;
    packet.bMarker = (data[1] & 0x80) != 0;
    packet.usSeq = static_cast<std::uint16_t>((data[2] << 8) | data[3]);
    packet.uiStamp =
        (std::uint32_t{data[4]} << 24) | (std::uint32_t{data[5]} << 16) | (std::uint32_t{data[6]} << 8) | data[7];
    packet.uiSsrc =
        (std::uint32_t{data[8]} << 24) | (std::uint32_t{data[9]} << 16) | (std::uint32_t{data[10]} << 8) | data[11];
    // An offset of 0 can stand for "no extension", because a real one starts at byte 12 or later.
    packet.pExtension = extension ? data + extension + 4 : nullptr;
    packet.extensionLength = extensionLength;
    packet.usExtensionProfile =
        extension ? static_cast<std::uint16_t>((data[extension] << 8) | data[extension + 1]) : 0;
    return true;
}

std::vector<std::uint8_t> hexBytes(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    if (text.size() % 2)
        return bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int value = 0;
        for (char c : {text[i], text[i + 1]}) {
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            // One bad digit discards the bytes already read too, so a caller does not get the
            // front part of a configuration.
            if (digit < 0)
                return {};
            value = value * 16 + digit;
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

std::vector<std::vector<std::uint8_t>> base64List(const std::string& text)
{
    std::vector<std::vector<std::uint8_t>> sets;
    std::size_t start = 0;
    // After the last item, end is text.size() and start goes one past it, which ends the loop; an
    // empty text makes one round and adds nothing.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(start, end - start);
        if (!item.empty() && item.size() <= kMaxParameterSet) {
            // Base64 text is longer than what it decodes to, so the item's own length is room
            // enough; the buffer is cut to the decoded size below.
            std::vector<std::uint8_t> bytes(item.size());
            const std::uint32_t size =
                CCommonFuncDEV::Base64Decode(item.c_str(), static_cast<std::uint32_t>(bytes.size()), bytes.data());
            if (size > 0) {
                bytes.resize(size);
                sets.push_back(std::move(bytes));
            }
        }
        start = end + 1;
    }
    return sets;
}

// Reads the most significant bit first. Past the end it returns 0 and clears m_bOk, which later
// reads do not set again, so a parser can read many fields and test ok() once.
std::uint32_t BitReader::bits(int count)
{
    std::uint32_t value = 0;
    for (; count > 0; --count) {
        if (m_pos >= m_bits) {
            m_bOk = false;
            return 0;
        }
        value = (value << 1) | ((m_pData[m_pos >> 3] >> (7 - (m_pos & 7))) & 1u);
        ++m_pos;
    }
    return value;
}

// An Exp-Golomb code: n zeros, a one, then n bits that are added to 2^n - 1. For 00101, n is 2 and
// the last bits are 01, which gives 3 + 1 = 4. More than 31 zeros count as an error, as the value
// would not fit 32 bits.
std::uint32_t BitReader::ue()
{
    int zeros = 0;
    while (bits(1) == 0) {
        if (!m_bOk || ++zeros > 31) {
            m_bOk = false;
            return 0;
        }
    }
    return ((std::uint32_t{1} << zeros) - 1) + bits(zeros);
}

// Odd codes are positive, even ones zero or negative: 1, 2, 3, 4 give 1, -1, 2, -2.
std::int32_t BitReader::se()
{
    const std::uint32_t code = ue();
    return (code & 1) ? static_cast<std::int32_t>((code + 1) / 2) : -static_cast<std::int32_t>(code / 2);
}

void BitReader::skip(std::size_t count)
{
    // The count is compared with what is left instead of being added to m_pos first, so a huge one
    // cannot wrap. One that is too large moves to the end, where further reads fail as well.
    if (count > m_bits - std::min(m_pos, m_bits)) {
        m_bOk = false;
        m_pos = m_bits;
        return;
    }
    m_pos += count;
}

std::vector<std::uint8_t> unescapeNal(const std::uint8_t* data, std::size_t length)
{
    std::vector<std::uint8_t> out;
    out.reserve(length);
    int zeros = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (zeros >= 2 && data[i] == 3) {
            // Counting starts again after the removed byte: 00 00 03 03 becomes 00 00 03, where a
            // count left at two would lose the second 3 as well.
            zeros = 0;
            continue;
        }
        zeros = data[i] == 0 ? zeros + 1 : 0;
        out.push_back(data[i]);
    }
    return out;
}

Sequence::Step Sequence::take(const RtpPacket& packet)
{
    const std::uint16_t seq = packet.usSeq;
    // A new source numbers its packets on its own, so it is told apart before a step from the old
    // number is computed.
    if (m_bHave && packet.uiSsrc != m_uiSsrc) {
        m_uiSsrc = packet.uiSsrc;
        m_usLast = seq;
        return NewSource;
    }
    // The difference is taken modulo 65536 and read as signed, so the wrap needs no case of its
    // own: 0 after 65535 is step 1. A repeated packet gives 0 and is stale. A step back of
    // kStaleWindow or more counts as a gap instead, and m_usLast follows it.
    const auto step = static_cast<std::int16_t>(seq - m_usLast);
    if (m_bHave && step <= 0 && step > -kStaleWindow)
        return Stale;
    const bool gap = m_bHave && step != 1;
    m_bHave = true;
    m_usLast = seq;
    m_uiSsrc = packet.uiSsrc;
    return gap ? Gap : Next;
}

void UnitDepayloader::push(const RtpPacket& packet, std::vector<Frame>& frames)
{
    const Sequence::Step step = m_sequence.take(packet);
    if (step == Sequence::Stale)
        return;
    if (step == Sequence::NewSource)
        dropUnit(); // the old source's unit, which its end never finished
    const bool gap = step == Sequence::Gap || std::exchange(m_bLostBefore, false);
    if (packet.length == 0) {
        // Padding alone, which a sender may send to keep its rate: the unit goes on, or breaks by what came before.
        m_bLostBefore = gap;
        return;
    }
    // What was lost may be the end of the unit before and the start of this one, unless this one surely starts.
    if (gap)
        m_bBroken = true;
    // This has to come after a gap has marked the open unit broken, as that unit's last packets
    // may be the lost ones, and before the new unit opens, which sets m_bBroken afresh for itself.
    if (m_bOpen && packet.uiStamp != m_uiStamp)
        finish(frames);
    if (!m_bOpen) {
        m_bBroken = gap && !startsUnit(packet);
        m_bOpen = true;
        m_uiStamp = packet.uiStamp;
        // finish() swaps the buffer away with the frame, so m_unit starts without storage; the
        // last unit's size spares it repeated growth.
        m_unit.reserve(m_lastSize);
    }
    if (!m_bBroken)
        payload(packet);
    if (packet.bMarker)
        finish(frames);
}

void UnitDepayloader::reset()
{
    m_sequence.reset();
    dropUnit();
}

void UnitDepayloader::dropUnit()
{
    m_bOpen = m_bBroken = m_bLostBefore = false;
    m_unit.clear();
    clearUnit();
}

bool UnitDepayloader::append(const std::uint8_t* data, std::size_t length)
{
    // The subtraction cannot wrap, because this same test keeps m_unit at kMaxFrame or below. Data
    // beyond the limit breaks the whole unit instead of cutting it short.
    if (m_bBroken || length > kMaxFrame - m_unit.size()) {
        m_bBroken = true;
        return false;
    }
    m_unit.insert(m_unit.end(), data, data + length);
    return true;
}

void UnitDepayloader::hand(Frame& frame, std::vector<Frame>& frames)
{
    // The size is tested again here because complete() may have inserted parameter sets after
    // append() measured the unit.
    if (!frame.data.empty() && frame.data.size() <= kMaxFrame)
        frames.push_back(std::move(frame));
}

void UnitDepayloader::finish(std::vector<Frame>& frames)
{
    if (!m_bBroken && !m_unit.empty()) {
        Frame frame;
        frame.data.swap(m_unit);
        frame.uiStamp = m_uiStamp;
        m_lastSize = frame.data.size();
        complete(frame, frames);
    }
    // clearUnit() must follow complete(), which still reads what was noted about the unit, such as
    // m_types and m_bSlices.
    m_unit.clear();
    clearUnit();
    m_bOpen = m_bBroken = false;
}

NalDepayloader::NalDepayloader(const NalFormat& format, const std::vector<std::vector<std::uint8_t>>& parameterSets,
                               bool donl)
    : m_format(format), m_bDonl(donl)
{
    // Sets from the description take the same way as those in the stream, so the picture size may
    // be known before the first packet. One shorter than a NAL header is passed over, since type()
    // reads that header.
    for (const std::vector<std::uint8_t>& set : parameterSets)
        if (set.size() >= format.headerSize)
            keepParameterSet(format.type(set.data()), set.data(), set.size());
}

void NalDepayloader::payload(const RtpPacket& packet)
{
    const std::uint8_t* data = packet.pPayload;
    const std::size_t length = packet.length;
    const std::size_t header = m_format.headerSize;
    if (length <= header)
        return breakUnit();
    const int type = m_format.type(data);
    if (type == m_format.aggregation) {
        if (m_bInFragment)
            return breakUnit();
        // Each unit: (a decoding order number, 2 bytes before the first, 1 before the others,) its size, itself.
        std::size_t at = header + (m_bDonl ? 2 : 0);
        // With a 1-byte header, no order numbers and units of 5 and 9 bytes, `at` goes 1, 3, 8,
        // 10, 19, and 19 must be the packet's length. A size that does not fit breaks the access
        // unit, including the NAL units already appended from this packet.
        while (at < length) {
            if (at + 2 > length)
                return breakUnit();
            const std::size_t size = (std::size_t{data[at]} << 8) | data[at + 1];
            at += 2;
            if (size < header || size > length - at)
                return breakUnit();
            addNal(data + at, size);
            at += size + (m_bDonl ? 1 : 0);
        }
        return;
    }
    if (type == m_format.fragmentation) {
        if (length <= header + 1)
            return breakUnit();
        const std::uint8_t fu = data[header];
        const bool first = (fu & 0x80) != 0;
        const bool last = (fu & 0x40) != 0;
        std::size_t at = header + 1;
        if (first) {
            if (m_bInFragment)
                return breakUnit(); // the one before did not end
            at += m_bDonl ? 2 : 0;
            std::uint8_t nalHeader[2];
            m_format.fragmentHeader(data, nalHeader);
            // The position is kept because noteNal() can judge the NAL unit only once its last
            // fragment is in. The start code and the rebuilt header are written here, and later
            // fragments add bare payload bytes.
            m_fragmentStart = m_unit.size();
            if (at > length || !append(kStartCode, sizeof kStartCode) || !append(nalHeader, header))
                return breakUnit();
            m_bInFragment = true;
        } else if (!m_bInFragment) {
            return breakUnit(); // its start was lost
        }
        // append() marks the unit broken itself when it fails, so a plain return is enough.
        if (!append(data + at, length - at))
            return;
        if (last) {
            m_bInFragment = false;
            noteNal(m_fragmentStart + sizeof kStartCode);
        }
        return;
    }
    if (m_format.isRefused(type) || m_bInFragment)
        return breakUnit();
    addNal(data, length);
}

void NalDepayloader::addNal(const std::uint8_t* data, std::size_t length)
{
    if (append(kStartCode, sizeof kStartCode)) {
        const std::size_t start = m_unit.size();
        if (append(data, length))
            noteNal(start);
    }
}

// `start` is the offset of the NAL header, just after its start code. The NAL unit must be the
// last one in m_unit: its length runs to the end, and dropping a repeated set cuts off the tail.
void NalDepayloader::noteNal(std::size_t start)
{
    const std::uint8_t* nal = m_unit.data() + start;
    const std::size_t length = m_unit.size() - start;
    const int type = m_format.type(nal);
    const bool set =
        std::find(m_format.parameterSets.begin(), m_format.parameterSets.end(), type) != m_format.parameterSets.end();
    if (set)
        keepParameterSet(type, nal, length);
    if (set && m_bSlices) {
        // A packetiser may repeat the parameter sets before every slice of a key frame; after a slice a parameter
        // set starts the next access unit for a parser (H.264 7.4.1.2.3), which would split the picture in a file.
        // They are kept, and the picture carries those before its first slice.
        m_unit.resize(start - sizeof kStartCode);
        return;
    }
    // One bit per NAL type, for complete() to test: types 7, 8 and 5 together give 0x1A0.
    m_types |= std::uint64_t{1} << (type & 63);
    if (m_format.isIntraSlice && (type == 1 || type == 5)) {
        m_bSlices = true;
        m_bAllIntra = m_bAllIntra && m_format.isIntraSlice(nal, length);
    }
}

void NalDepayloader::keepParameterSet(int type, const std::uint8_t* data, std::size_t length)
{
    if (length > kMaxParameterSet ||
        std::find(m_format.parameterSets.begin(), m_format.parameterSets.end(), type) == m_format.parameterSets.end())
        return;
    std::deque<std::vector<std::uint8_t>>& sets = m_sets[type];
    std::vector<std::uint8_t> set(data, data + length);
    // Sets are compared by all their bytes and kept with the latest last. With A, B, C, D kept, a
    // new E leaves B, C, D, E; when B comes again, the order is C, D, E, B. parameterSets() writes
    // them in this order, so a decoder meets the newest version of an id last.
    const auto known = std::find(sets.begin(), sets.end(), set);
    if (known != sets.end() && known + 1 == sets.end())
        return; // the latest already
    if (known != sets.end())
        sets.erase(known);
    else if (sets.size() == kParameterSetsPerType)
        sets.pop_front();
    sets.push_back(std::move(set));
    ++m_uiFormat;
    int width = 0, height = 0;
    if (type == m_format.sequenceSet && m_format.readSize(data, length, width, height))
        setSize(width, height);
}

void NalDepayloader::complete(Frame& frame, std::vector<Frame>& frames)
{
    if (m_bInFragment)
        return; // its last fragment never came
    // A decoder can start only with every kind of parameter set.
    for (int type : m_format.parameterSets)
        if (m_sets[type].empty())
            return;
    bool key = false;
    bool hasAll = true;
    for (int type = 0; type < 64; ++type)
        if ((m_types >> type) & 1)
            key = key || m_format.isKey(type);
    for (int type : m_format.parameterSets)
        hasAll = hasAll && ((m_types >> type) & 1);
    // A picture of intra slices alone starts a picture too, as an IDR picture does.
    key = key || (m_bSlices && m_bAllIntra);
    frame.bKey = key;
    if (key && !hasAll) {
        // A key frame carries the parameter sets, so that a decoder or a file may start with it.
        const std::vector<std::uint8_t> sets = parameterSets();
        // The sets go to the very front unless a delimiter opens the unit. When nothing follows
        // the delimiter, std::search returns the end and they land there.
        std::size_t at = 0;
        if (frame.data.size() > sizeof kStartCode + m_format.headerSize &&
            m_format.type(frame.data.data() + sizeof kStartCode) == m_format.delimiter) {
            // After the delimiter, which starts the unit.
            const std::uint8_t* next =
                std::search(frame.data.data() + sizeof kStartCode, frame.data.data() + frame.data.size(), kStartCode,
                            kStartCode + sizeof kStartCode);
            at = static_cast<std::size_t>(next - frame.data.data());
        }
        frame.data.insert(frame.data.begin() + static_cast<std::ptrdiff_t>(at), sets.begin(), sets.end());
    }
    hand(frame, frames);
}

std::vector<std::uint8_t> NalDepayloader::parameterSets() const
{
    std::vector<std::uint8_t> sets;
    for (int type : m_format.parameterSets) {
        // An empty list counts as missing too, because complete() looks up with m_sets[type],
        // which creates one for a type not seen yet.
        const auto kept = m_sets.find(type);
        if (kept == m_sets.end() || kept->second.empty())
            return {}; // a decoder needs every kind
        for (const std::vector<std::uint8_t>& set : kept->second) {
            sets.insert(sets.end(), kStartCode, kStartCode + sizeof kStartCode);
            sets.insert(sets.end(), set.begin(), set.end());
        }
    }
    return sets;
}

void NalDepayloader::clearUnit()
{
    m_bInFragment = false;
    m_types = 0;
    m_bSlices = false;
    // True until a slice says otherwise. complete() asks for m_bSlices as well, so a unit without
    // slices does not pass for an intra picture.
    m_bAllIntra = true;
}

} // namespace trplayer
