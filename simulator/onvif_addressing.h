// WS-Addressing as a standard camera speaks it: which actions name an operation, and the headers of its replies.
#pragma once

#include <string>

namespace pugi {
class xml_node;
}

namespace sim {

struct Request;

/** The namespace of WS-Addressing 1.0. */
inline constexpr const char* kAddressing10 = "http://www.w3.org/2005/08/addressing";

/** The SOAP action: the "action" parameter of a SOAP 1.2 content type, else a SOAP 1.1 SOAPAction header. */
std::string actionOf(const Request& in);

/**
 * The action of the reply to `operation` of namespace `space`: a fault's, or the WSDL's output action, which the
 * standard WSDLs leave to the WS-Addressing default (namespace, port type, operation and "Response").
 */
std::string replyAction(const std::string& space, const std::string& operation, bool faulted);

/**
 * Whether `action` is an action of `operation` of namespace `space`, by any of the names that clients give it: the
 * namespace, "/" and the operation; the WSDL binding's SOAP action where the published bindings write another; or
 * its input's WS-Addressing action (the namespace, the port type, and the operation with "Request"), in which the
 * notification WSDLs name their operations. The action of another operation names none.
 */
bool namesOperation(const std::string& action, const std::string& space, const std::string& operation);

/**
 * The WS-Addressing 1.0 headers of a strict device's reply, each marked mustUnderstand (written "true" and "1" in
 * turn, as the SOAP 1.2 boolean allows both): its Action, a MessageID of its own, the request's MessageID as
 * RelatesTo when it had one, and the anonymous To.
 */
std::string addressingHeaders(const pugi::xml_node& requestHeader, const std::string& action, unsigned number);

/** `body` with `headers` as its SOAP header, when it is an envelope of ours without one. */
std::string withHeaders(const std::string& body, const std::string& headers);

} // namespace sim
