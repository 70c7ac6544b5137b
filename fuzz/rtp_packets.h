// Feeding a depayloader from a fuzzer's input: packets of any payload, in or out of sequence, and checking what it
// hands out.
#pragma once

#include "fuzz_input.h"
#include "platform/player/depay.h"

#include <cstdlib>
#include <vector>

/**
 * Each packet: a byte of flags (bits 0-1: next sequence number, one lost, a repeat or a step back; bit 2 a new time
 * stamp; bit 3 the marker; bit 4 a header extension; bit 5 another source; bit 7 a reset before it), a two-byte
 * length, the payload; with an extension, a byte of its profile's (0 the replay one, 1 JPEG's, else another), a byte
 * of its length, its data. Every unit must fit the bound.
 */
inline void feedPackets(trplayer::Depayloader& depay, CFuzzInput& input)
{
    std::uint16_t seq = 0;
    std::uint32_t stamp = 0;
    std::uint32_t source = 0;
    std::vector<trplayer::Frame> frames;
    while (input.left() > 0) {
        const std::uint8_t flags = input.byte();
        const std::size_t length = input.byte() | (static_cast<std::size_t>(input.byte()) << 8);
        const std::string payload = input.take(length);
        std::string extension;
        std::uint16_t profile = 0;
        if (flags & 0x10) {
            const std::uint8_t kind = input.byte();
            profile = kind == 0 ? 0xabac : kind == 1 ? 0xffd8 : kind;
            extension = input.take(input.byte());
        }
        static const int kSteps[] = {1, 2, 0, -3};
        seq = static_cast<std::uint16_t>(seq + kSteps[flags & 3]);
        stamp += (flags & 4) ? 3600 : 0;
        source += (flags & 0x20) ? 1 : 0;
        if (flags & 0x80)
            depay.reset();
        trplayer::RtpPacket packet;
        packet.pPayload = reinterpret_cast<const std::uint8_t*>(payload.data());
        packet.length = payload.size();
        packet.usSeq = seq;
        packet.uiStamp = stamp;
        packet.uiSsrc = source;
        packet.bMarker = (flags & 8) != 0;
        if (flags & 0x10) {
            packet.pExtension = reinterpret_cast<const std::uint8_t*>(extension.data());
            packet.extensionLength = extension.size();
            packet.usExtensionProfile = profile;
        }
        depay.push(packet, frames);
        for (const trplayer::Frame& frame : frames)
            if (frame.data.size() > trplayer::kMaxFrame || frame.data.empty())
                std::abort();
        frames.clear();
    }
}
