// What each of the library's push listeners serves: its port range or address, and how a message ends.
#pragma once

#include <string>

#include "events/listener.h"

namespace ns_OstrelDEV {

// Every listener answers an HTTP request "200 OK" once it has read it ("411 Length Required" to one whose body has
// no stated length) and a request that did not come whole not at all, waits 5 s at most for each read, holds a
// connection for 5 s (the HYLA listeners 30 s) and a second more for every KiB that has come, and takes at most 8
// connections from one address and 64 in all at once (a new one takes the place of one that holds no part of a
// message, or of the most crowded address's oldest). Those without an address of their own listen on IPv4 and
// IPv6.

/** ONVIF notifications: one HTTP request (a Notify of at most 3 MiB) per connection, first free port from 52000. */
CListenerParam eventServerParam();
/**
 * HYLA alarm pushes: one HTTP request per connection, or what a peer that speaks no HTTP sends until it closes or
 * falls silent; at most 3 MiB, first free port from 55000. A push whose parts each come within 5 s of the last is
 * read whole when it comes within its 30 s.
 */
CListenerParam hylaAlarmServerParam();
/** Passenger-flow pushes: as the HYLA alarms, at most 65534 bytes, first free port from 53000. */
CListenerParam passengerFlowServerParam();
/**
 * Alarms sent to the alarm-listen address (empty: every IPv4 address) and port: up to the end of the message's JSON
 * object, the peer's close or 65535 bytes.
 */
CListenerParam alarmListenParam(const std::string& strAddress, int iPort);

} // namespace ns_OstrelDEV
