// Session descriptions (RFC 4566) as an RTSP server answers DESCRIBE, and the control URLs of their streams
// (RFC 2326 appendix C).
#include "platform/media/rtsp_wire.h"

namespace trgst::rtsp {

const SdpFormat* SdpMedia::format(int iPayloadType) const
{
    for (const SdpFormat& oFormat : formats)
        if (oFormat.iPayloadType == iPayloadType)
            return &oFormat;
    return nullptr;
}

bool parseSdp(std::string_view, Sdp&)
{
    return false;
}

std::string resolveControl(std::string_view, std::string_view)
{
    return std::string();
}

std::string describeBase(const Message&, std::string_view strRequestUrl)
{
    return std::string(strRequestUrl);
}

} // namespace trgst::rtsp
