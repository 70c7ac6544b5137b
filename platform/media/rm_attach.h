// How the player reaches the media module's sessions: it takes over the packets of a UDP session (the module
// owns the sockets), sets the latency of its reorder window, and sends voice through a session's back channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include <gst/gst.h>

namespace trgst {

/** Receives the packets and side records of one session, in order, on the module's threads. */
using PacketSink = std::function<void(const std::uint8_t* data, std::size_t length)>;

/**
 * Attaches `sink` to the UDP session that was started with `localPort` and has no sink yet: what it queued since
 * its start goes to `sink` first. Returns the session's number, or 0 when there is no such session.
 */
std::uint32_t attachUdpSession(unsigned short localPort, PacketSink sink);

/** The codec of the session's voice back channel (1 G.711 mu-law, 2 A-law), or 0 when it has none. */
int backchannelCodec(std::uint32_t session);

/** Sends one RTP packet of voice to the device through the session's back channel. */
bool pushBackchannel(std::uint32_t session, GstSample* rtp);

/**
 * Sets how long the reorder window of a running UDP session waits for a packet that is missing or comes out of
 * order before it goes on without it. False when there is no such session.
 */
bool setReorderLatency(std::uint32_t session, unsigned int milliseconds);

/** Detaches the sink of `session`; waits for a running delivery unless called from inside it. */
void detachUdpSession(std::uint32_t session);

} // namespace trgst
