// The values of the RTSP headers that the client acts on (RFC 2326 section 12): Transport, Session, RTP-Info,
// Range, Scale and Speed.
#include "platform/media/rtsp_wire.h"

#include "platform/media/rtsp_text.h"

namespace trgst::rtsp {

bool parseTransport(std::string_view, Transport&)
{
    return false;
}

std::string writeTransport(const Transport&)
{
    return std::string();
}

bool parseSession(std::string_view, SessionHeader&)
{
    return false;
}

bool parseRtpInfo(std::string_view, std::vector<RtpInfo>&)
{
    return false;
}

bool parseRange(std::string_view, Range&)
{
    return false;
}

std::string writeRange(const Range&)
{
    return std::string();
}

bool parseScale(std::string_view, double&)
{
    return false;
}

std::string writeScale(double)
{
    return std::string();
}

} // namespace trgst::rtsp
