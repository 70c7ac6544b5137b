// A session description as a server answers DESCRIBE, and the control URLs of its streams from a base, in either
// reading of a relative one.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "platform/media/rtsp_wire.h"

using namespace trgst::rtsp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    CFuzzInput oInput(pucData, uiSize);
    // The first byte chooses the base: with or without a trailing slash, a query, or from the description itself.
    const std::uint8_t ucBase = oInput.byte();
    const std::string strText = oInput.rest();
    Sdp stSdp;
    if (!parseSdp(strText, stSdp))
        return 0;
    static const char* const kBases[] = {"rtsp://127.0.0.1:554/stream/", "rtsp://127.0.0.1/stream",
                                         "rtsp://u:p@127.0.0.1/a/b?channel=1"};
    const std::string strBase = ucBase < 3 ? kBases[ucBase] : resolveControl(kBases[0], stSdp.strControl);
    for (const SdpMedia& stMedia : stSdp.media) {
        resolveControl(strBase, stMedia.strControl);
        appendedControl(strBase, stMedia.strControl);
        for (const SdpFormat& stFormat : stMedia.formats)
            stMedia.format(stFormat.iPayloadType);
    }
    return 0;
}
