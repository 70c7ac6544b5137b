// H.264 over RTP from a server: its packets, and the parameter sets that its description names.
#include "rtp_packets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    CFuzzInput oInput(pucData, uiSize);
    trplayer::FormatParams params;
    params["sprop-parameter-sets"] = oInput.take(oInput.byte());
    std::unique_ptr<trplayer::Depayloader> depay = trplayer::makeH264Depayloader(params);
    feedPackets(*depay, oInput);
    return 0;
}
