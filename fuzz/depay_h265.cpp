// H.265 over RTP from a server: its packets, and the parameter sets and ordering that its description names.
#include "rtp_packets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    CFuzzInput oInput(pucData, uiSize);
    trplayer::FormatParams params;
    if (oInput.byte() & 1)
        params["sprop-max-don-diff"] = "1";
    for (const char* name : {"sprop-vps", "sprop-sps", "sprop-pps"})
        params[name] = oInput.take(oInput.byte());
    std::unique_ptr<trplayer::Depayloader> depay = trplayer::makeH265Depayloader(params);
    feedPackets(*depay, oInput);
    return 0;
}
