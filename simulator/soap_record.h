// Keeps a copy of every SOAP message that the simulator receives and sends, for checking against the schemas.
#pragma once

#include <string>
#include <string_view>

namespace sim {

/**
 * When TAVRIN_SIM_RECORD names a folder, writes `message` into it as "<process>-<sequence>-<label>-<direction>.xml",
 * `direction` being "request" or "reply". Does nothing otherwise. Safe from several threads and processes.
 */
void recordSoap(std::string_view label, std::string_view direction, std::string_view message);

/**
 * Holds the recording back in this process while at least one hold is taken, for the exchanges of a device that
 * spoils its replies on purpose: what a client sends back after such a reply says nothing about the client.
 */
void holdSoapRecording();
void releaseSoapRecording();

} // namespace sim
