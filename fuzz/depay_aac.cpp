// AAC over RTP (mpeg4-generic) from a server: its AU headers as the description's field widths read them.
#include "rtp_packets.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    CFuzzInput oInput(pucData, uiSize);
    trplayer::FormatParams params;
    for (const char* name : {"sizelength", "indexlength", "indexdeltalength", "ctsdeltalength", "dtsdeltalength",
                             "randomaccessindication", "streamstateindication", "auxiliarydatasizelength"})
        params[name] = std::to_string(oInput.byte() % 34);
    std::unique_ptr<trplayer::Depayloader> depay = trplayer::makeAacDepayloader(params);
    feedPackets(*depay, oInput);
    return 0;
}
