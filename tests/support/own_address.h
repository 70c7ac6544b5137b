// A loopback address of the test process's own, where its simulated devices listen and from which they push.
//
// The library tells a device's pushes by the address they come from. On 127.0.0.1 every other program on the machine
// is a device's neighbour: a simulator elsewhere that still pushes to a subscriber that once had a listener's port
// would reach the test's devices there. At an address of the process's own, a push from 127.0.0.1 is a stranger's.
#pragma once

#include <string>

#include "simulator/onvif_device.h"

namespace test_support {

/**
 * An IPv4 loopback address, 127.b.c.d outside 127.0.0.0/16 (where tests give strangers and other devices fixed
 * addresses), that no other test process on the machine has: chosen at random on the first call and claimed for the
 * life of the process by a name of the same text in the abstract socket namespace. Falls back to 127.0.0.1, with a
 * line on stderr, when no address can be claimed.
 */
const std::string& ownLoopback();

/** `config` to listen on the process's own loopback address. */
inline sim::OnvifConfig atOwnAddress(sim::OnvifConfig config = sim::OnvifConfig())
{
    config.address = ownLoopback();
    return config;
}

} // namespace test_support
