// Internal functions beside the video-wall controller's exports.
#pragma once

#include "device/VavUzeice.h"
#include "tavrin/dmc.h"

/**
 * The controller's capability, for callers inside the library; no export reaches it. Both pointers must be valid.
 * Takes no reference and leaves the last error alone. 0, or the device operation's code after its line.
 */
int _getDMCCapability_(ns_OstrelDEV::CVavUzeice* pDevice, tagTAVRINDMCCapabilities* pstCapabilities);
