// JPEG over RTP from a server: each packet's headers, tables and scan data.
#include "rtp_packets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    CFuzzInput oInput(pucData, uiSize);
    std::unique_ptr<trplayer::Depayloader> depay = trplayer::makeJpegDepayloader({});
    feedPackets(*depay, oInput);
    return 0;
}
