// RTP packets to access units: a depayloader per payload format, over bytes, with no I/O and no GStreamer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

/*
 * A depayloader takes a track's RTP packets in sequence order and hands out whole access units: an H.264 or H.265
 * picture as an Annex B byte stream, a JPEG image with its headers, an AAC frame, a run of G.711 samples. A video
 * unit ends on the marker bit or where the time stamp changes. A sequence gap breaks the unit that it falls in, and
 * a broken unit is dropped, never handed out; so is one that outgrows kMaxFrame. A packet of another source (an
 * encoder that restarted) starts the stream anew, and one with an empty payload only counts in the sequence. A unit
 * waits for the parameter sets that a decoder needs to start: those before them are dropped. The format's parameters
 * come from the stream's description (its fmtp fields, names in lower case).
 */

namespace trplayer {

/** The largest access unit assembled; a bigger one is dropped whole. */
constexpr std::size_t kMaxFrame = 8 * 1024 * 1024;

/** An RTP packet as the depayloaders read it; the payload points into the caller's bytes. */
struct RtpPacket {
    const std::uint8_t* pPayload = nullptr;
    std::size_t length = 0;
    int iPayloadType = 0;
    std::uint16_t usSeq = 0;
    std::uint32_t uiStamp = 0;
    std::uint32_t uiSsrc = 0;
    bool bMarker = false;
    // The header extension's data (after its profile and length), empty for none; it points into the caller's bytes.
    const std::uint8_t* pExtension = nullptr;
    std::size_t extensionLength = 0;
    std::uint16_t usExtensionProfile = 0;
};

/**
 * Reads the fixed header, the contributing sources, the extension and the padding of an RTP packet (RFC 3550 5.1);
 * false when it is not version 2 or its lengths do not fit, and then `packet` is unchanged. A packet of padding
 * alone has an empty payload.
 */
bool readRtp(const std::uint8_t* data, std::size_t length, RtpPacket& packet);

/** An access unit: its bytes, the RTP time stamp of its packets and whether it starts a picture on its own. */
struct Frame {
    std::vector<std::uint8_t> data;
    std::uint32_t uiStamp = 0;
    bool bKey = false;
};

/** A stream's format parameters by name (lower case), as its description gives them. */
using FormatParams = std::map<std::string, std::string>;

class Depayloader {
public:
    virtual ~Depayloader() = default;
    /** Takes the next packet; the units that it completes are appended to `frames`. */
    virtual void push(const RtpPacket& packet, std::vector<Frame>& frames) = 0;
    /** Forgets the unit being assembled and the sequence number: the stream starts anew (a jump). */
    virtual void reset() = 0;
    /** The picture's size, from the last parameter set or image header; 0 while none is known. */
    int width() const { return m_iWidth; }
    int height() const { return m_iHeight; }
    /** Counts up whenever what describes the stream (size, parameter sets, audio configuration) changes. */
    unsigned int formatVersion() const { return m_uiFormat; }
    /** The parameter sets that a decoder needs to start, as an Annex B byte stream; empty where none are known. */
    virtual std::vector<std::uint8_t> parameterSets() const { return {}; }
    /** AAC's AudioSpecificConfig (ISO/IEC 14496-3 1.6.2.1) as the stream gives it; empty while none is known. */
    const std::vector<std::uint8_t>& audioConfig() const { return m_audioConfig; }

protected:
    void setSize(int width, int height)
    {
        if (width != m_iWidth || height != m_iHeight) {
            m_iWidth = width;
            m_iHeight = height;
            ++m_uiFormat;
        }
    }
    void setAudioConfig(std::vector<std::uint8_t> config)
    {
        if (config != m_audioConfig) {
            m_audioConfig = std::move(config);
            ++m_uiFormat;
        }
    }
    int m_iWidth = 0;
    int m_iHeight = 0;
    unsigned int m_uiFormat = 0;
    std::vector<std::uint8_t> m_audioConfig;
};

/**
 * RFC 6184 (packetization modes 0 and 1: single NAL units, STAP-A, FU-A), starting from the parameter sets of
 * `sprop-parameter-sets`. A key frame (an IDR picture, or one of I slices alone) goes out with the SPS and PPS in
 * front when it lacks them.
 */
std::unique_ptr<Depayloader> makeH264Depayloader(const FormatParams& params);
/** RFC 7798 (single NAL units, aggregation and fragmentation units), from `sprop-vps`, `sprop-sps`, `sprop-pps`. */
std::unique_ptr<Depayloader> makeH265Depayloader(const FormatParams& params);
/**
 * RFC 2435: each image with its JFIF headers, quantisation tables and restart interval rebuilt. A picture wider or
 * taller than 2040 pixels has its size in the JPEG marker segments of the first packet's header extension (profile
 * 0xFFD8 or 0xFFFF, or after the 12 bytes of a replay extension, 0xABAC): its frame header, and a restart interval
 * where the payload gives none.
 */
std::unique_ptr<Depayloader> makeJpegDepayloader(const FormatParams& params);
/**
 * RFC 3640 mpeg4-generic AAC (AU headers by `sizelength`, `indexlength` and `indexdeltalength`; an AU fragmented
 * over packets is joined). Each AU is a frame of its own, stamped by its index (`constantduration`, else 1024).
 */
std::unique_ptr<Depayloader> makeAacDepayloader(const FormatParams& params);
/**
 * RFC 6416 MP4A-LATM AAC: each audioMuxElement (ISO/IEC 14496-3 1.7.3) of one program and layer, fragmented over
 * packets up to the marker, or several in one, gives a frame per subframe. The StreamMuxConfig is `config` with
 * `cpresent=0`, and in band with `cpresent=1` (the default), where `config`, if given, holds until the first. Units
 * wait for a configuration; each subframe is stamped 1024 (960) samples after the one before, at `clock-rate`.
 */
std::unique_ptr<Depayloader> makeLatmDepayloader(const FormatParams& params);
/** G.711 and other sample formats: each payload is a frame. */
std::unique_ptr<Depayloader> makeSampleDepayloader(const FormatParams& params);

/** The bytes of a hexadecimal text (AAC's `config`); empty when it is not one. */
std::vector<std::uint8_t> hexBytes(const std::string& text);

/** The sampling rate and channels of an AudioSpecificConfig (ISO/IEC 14496-3 1.6.2.1); false when unreadable. */
bool readAudioConfig(const std::vector<std::uint8_t>& config, int& rate, int& channels);

} // namespace trplayer
