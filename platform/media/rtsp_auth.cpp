// The challenges of an RTSP server and their answers: Basic, and Digest with MD5 or SHA-256 (RFC 7616).
#include "platform/media/rtsp_wire.h"

namespace trgst::rtsp {

std::vector<Challenge> parseChallenges(const Headers&)
{
    return {};
}

const Challenge* chooseChallenge(const std::vector<Challenge>&, bool)
{
    return nullptr;
}

std::string authorization(const Challenge&, std::string_view, std::string_view, std::string_view, std::string_view,
                          unsigned, std::string_view)
{
    return std::string();
}

} // namespace trgst::rtsp
