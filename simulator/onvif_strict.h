// What a standard camera refuses of a request by SOAP 1.2 and WS-Addressing, before it reads the operation.
#pragma once

#include <optional>

#include "simulator/onvif_device.h"

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace sim {

struct Request;

/**
 * What a standard camera refuses of a request that is XML, before it reads the operation, in the order in which
 * SOAP 1.2 checks it: an envelope of another version, then the media type of the SOAP 1.2 binding, the header
 * blocks that it must understand, and an action that names another operation than the body's (the HTTP one or
 * wsa:Action, which must agree where both come). Nothing when it passes.
 */
std::optional<SoapReply> strictRefusal(const pugi::xml_document& document, const Request& in,
                                       const pugi::xml_node& operation);

} // namespace sim
