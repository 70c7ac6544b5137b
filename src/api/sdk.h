// What the library's bring-up keeps for the parts that start later.
#pragma once

#include <cstdint>

namespace ns_OstrelDEV {

/** The most channels that the player is to decode (TAVRIN_SetMaxDecChlNum), at most 128. */
std::uint32_t decodeChannelLimit() noexcept;

/** Sets the discovery library up with its log sink, and releases it. */
void initDiscovery();
void cleanupDiscovery();

} // namespace ns_OstrelDEV
