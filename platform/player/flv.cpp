// FLV input (from the RTMP library): an app source and a demuxer that feed the same frame handling as RTP.

#include "platform/player/port.h"

namespace trplayer {

void inputFlv(Port&, const std::uint8_t*, std::size_t) {}

} // namespace trplayer
