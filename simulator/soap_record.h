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

} // namespace sim
