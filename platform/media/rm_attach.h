// How the player takes over the packets of a UDP session of the media module, which owns the sockets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace trgst {

/** Receives the packets and side records of one session, in order, on the module's threads. */
using PacketSink = std::function<void(const std::uint8_t* data, std::size_t length)>;

/**
 * Attaches `sink` to the UDP session that was started with `localPort` and has no sink yet: what it queued since
 * its start goes to `sink` first. Returns the session's number, or 0 when there is no such session.
 */
std::uint32_t attachUdpSession(unsigned short localPort, PacketSink sink);

/** Detaches the sink of `session`; waits for a running delivery unless called from inside it. */
void detachUdpSession(std::uint32_t session);

} // namespace trgst
