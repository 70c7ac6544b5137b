// What each of the library's push listeners serves: its port range or address, and how a message ends.
#pragma once

#include <string>

#include "events/listener.h"

namespace ns_OstrelDEV {

/** ONVIF notifications: one HTTP request (a Notify of at most 3 MiB) per message, first free port from 52000. */
CListenerParam eventServerParam();
/** HYLA alarm pushes: what a peer sends until it closes or falls silent for 5 s, first free port from 55000. */
CListenerParam hylaAlarmServerParam();
/** Passenger-flow pushes: as the HYLA alarms, at most 65534 bytes, first free port from 53000. */
CListenerParam passengerFlowServerParam();
/**
 * Alarms sent to the alarm-listen address (empty: every IPv4 address) and port: up to the end of the message's JSON
 * object, the peer's close, 65535 bytes or 10 s.
 */
CListenerParam alarmListenParam(const std::string& strAddress, int iPort);

} // namespace ns_OstrelDEV
