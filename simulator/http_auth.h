// HTTP Digest (RFC 7616 with MD5 or SHA-256) and Basic, as a server checks them. Written apart from the library's own.
#pragma once

#include <map>
#include <string>

namespace sim {

std::string md5Hex(const std::string& text);
std::string sha256Hex(const std::string& text);
std::string base64(const std::string& bytes);
/** 32 random hexadecimal characters. */
std::string randomHex();

/** The name=value pairs of an authentication header's parameters, quoted or not; names in lower case. */
std::map<std::string, std::string> authParams(const std::string& text);

/** The scheme word that starts a header value ("Digest", "Basic"), and the rest behind it. */
std::string authScheme(const std::string& value, std::string& rest);

} // namespace sim
