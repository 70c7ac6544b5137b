// What the depayloaders share: a unit that packets of one time stamp build, a bit reader, and the NAL unit formats'
// common part (H.264 and H.265 differ in their header and types only).
#pragma once

#include "platform/player/depay.h"

#include <deque>

namespace trplayer {

/** Reads bits, most significant first; past the end it gives 0 and `ok()` turns false. */
class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t length) : m_pData(data), m_bits(length * 8) {}
    std::uint32_t bits(int count);
    /** An Exp-Golomb code (unsigned, then signed). */
    std::uint32_t ue();
    std::int32_t se();
    void skip(std::size_t count);
    bool ok() const { return m_bOk; }
    std::size_t position() const { return m_pos; }

private:
    const std::uint8_t* m_pData;
    std::size_t m_bits;
    std::size_t m_pos = 0;
    bool m_bOk = true;
};

/**
 * A track's sequence numbers: each packet is the next, follows a gap, or is stale (a repeat, or one that comes after
 * those that followed it, which the unit has done without). A step back of more than kStaleWindow starts the count
 * anew, as a gap: a server that restarts its numbering is not ignored until it climbs back. A packet of another
 * source starts a stream of its own, which follows on from nothing lost.
 */
class Sequence {
public:
    static constexpr int kStaleWindow = 64;
    enum Step { Next, Gap, Stale, NewSource };
    Step take(const RtpPacket& packet);
    void reset() { m_bHave = false; }

private:
    bool m_bHave = false;
    std::uint16_t m_usLast = 0;
    std::uint32_t m_uiSsrc = 0;
};

/** A NAL unit's payload without its emulation prevention bytes (00 00 03). */
std::vector<std::uint8_t> unescapeNal(const std::uint8_t* data, std::size_t length);

/**
 * A format whose unit is the packets of one time stamp: the unit ends on the marker bit or at the next time stamp,
 * a sequence gap breaks the unit that it falls in (and the next, whose start it may hold), and a broken unit, or one
 * past kMaxFrame, is dropped.
 */
class UnitDepayloader : public Depayloader {
public:
    void push(const RtpPacket& packet, std::vector<Frame>& frames) final;
    void reset() final;

protected:
    /** Reads a packet's payload into the unit (append), or marks it broken. */
    virtual void payload(const RtpPacket& packet) = 0;
    /**
     * The unit's last touches: hands it on as a frame (hand), or as the frames that it packs, or drops it. The
     * format's state of one unit is cleared after.
     */
    virtual void complete(Frame& unit, std::vector<Frame>& frames) = 0;
    /** Forgets the format's state of the unit being assembled. */
    virtual void clearUnit() {}
    /** Whether the packet surely starts a unit, so that a loss before it leaves that unit whole. */
    virtual bool startsUnit(const RtpPacket&) const { return false; }

    bool append(const std::uint8_t* data, std::size_t length);
    /** Appends `frame` to `frames` unless it is empty or past kMaxFrame. */
    static void hand(Frame& frame, std::vector<Frame>& frames);
    void breakUnit() { m_bBroken = true; }
    bool broken() const { return m_bBroken; }
    std::vector<std::uint8_t> m_unit;

private:
    void finish(std::vector<Frame>& frames);
    void dropUnit();
    Sequence m_sequence;
    bool m_bOpen = false;
    bool m_bBroken = false;
    bool m_bLostBefore = false; // packets were lost before an empty one
    std::uint32_t m_uiStamp = 0;
    std::size_t m_lastSize = 0;
};

/** What sets H.264's and H.265's NAL unit formats apart. */
struct NalFormat {
    std::size_t headerSize;         // 1 or 2 bytes
    int aggregation;                // STAP-A, AP
    int fragmentation;              // FU-A, FU
    int delimiter;                  // access unit delimiter: parameter sets go after it
    std::vector<int> parameterSets; // in the order that they go in front of a key frame
    int sequenceSet;                // the one that gives the picture's size
    int (*type)(const std::uint8_t* header);
    bool (*isKey)(int type);
    /** Types that this depayloader does not take (the interleaved modes): a unit with one is broken. */
    bool (*isRefused)(int type);
    /** The fragment's NAL header, from the payload header and the FU header. */
    void (*fragmentHeader)(const std::uint8_t* payload, std::uint8_t* header);
    /** The picture's size from a sequence parameter set (its header included); false when it cannot be read. */
    bool (*readSize)(const std::uint8_t* nal, std::size_t length, int& width, int& height);
    /** Whether a NAL unit is a slice that needs no other picture (I or SI); null where the type alone tells. */
    bool (*isIntraSlice)(const std::uint8_t* nal, std::size_t length);
};

/** The NAL unit formats' depayloader; `donl` when each NAL unit carries a decoding order number (H.265). */
class NalDepayloader : public UnitDepayloader {
public:
    NalDepayloader(const NalFormat& format, const std::vector<std::vector<std::uint8_t>>& parameterSets, bool donl);
    std::vector<std::uint8_t> parameterSets() const override;

protected:
    void payload(const RtpPacket& packet) override;
    void complete(Frame& frame, std::vector<Frame>& frames) override;
    void clearUnit() override;

private:
    void addNal(const std::uint8_t* data, std::size_t length);
    void noteNal(std::size_t start);
    void keepParameterSet(int type, const std::uint8_t* data, std::size_t length);
    const NalFormat& m_format;
    bool m_bDonl;
    bool m_bInFragment = false;
    std::size_t m_fragmentStart = 0;
    std::uint64_t m_types = 0; // the NAL types in the unit, a bit each
    bool m_bSlices = false;    // the unit has slices, which isIntraSlice read
    bool m_bAllIntra = true;   // and every one was intra
    // The latest distinct parameter sets of each type, the most recent last.
    std::map<int, std::deque<std::vector<std::uint8_t>>> m_sets;
};

/** The parameter sets of a comma-separated list of Base64 texts (`sprop-parameter-sets` and the like). */
std::vector<std::vector<std::uint8_t>> base64List(const std::string& text);

} // namespace trplayer
