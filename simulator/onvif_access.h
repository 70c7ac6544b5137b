// Who may ask a simulated ONVIF device what: the credentials that each of its addresses takes.
#pragma once

#include "simulator/onvif_device.h"

namespace sim {

class CHttpServer;

/** Whether the device has the vendor's private plus service: the vendor's own kinds have, another make's none. */
bool servesPlus(const DeviceModel& model);

/** The fault of a request whose credentials are missing or wrong. */
SoapReply notAuthorized();

/**
 * Makes `http` ask for the credentials that the device takes: HTTP Digest on every address where the device
 * requires it, else on a standard camera's snapshots, which it then serves (and, where asked for, its web
 * services), with the time open to all so that a client can learn the clock.
 */
void requireCredentials(CHttpServer& http, const OnvifConfig& config, const DeviceModel& model);

} // namespace sim
