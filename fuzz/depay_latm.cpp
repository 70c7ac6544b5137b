// AAC over RTP as LATM (MP4A-LATM) from a server: its audioMuxElements, with the StreamMuxConfig of its description
// or in band.
#include "rtp_packets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    CFuzzInput oInput(pucData, uiSize);
    trplayer::FormatParams params;
    const std::uint8_t flags = oInput.byte();
    params["cpresent"] = (flags & 1) ? "1" : "0";
    params["clock-rate"] = (flags & 2) ? "48000" : "16000";
    static const char kDigits[] = "0123456789abcdef";
    std::string config;
    for (char c : oInput.take(oInput.byte() % 32)) {
        config += kDigits[static_cast<std::uint8_t>(c) >> 4];
        config += kDigits[c & 15];
    }
    params["config"] = config;
    std::unique_ptr<trplayer::Depayloader> depay = trplayer::makeLatmDepayloader(params);
    feedPackets(*depay, oInput);
    return 0;
}
