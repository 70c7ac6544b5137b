// A client for the simulator's own tests: raw SOAP requests over libcurl, signed or not.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace simtest {

struct Token {
    std::string user;
    std::string password;
    std::string nonce;   ///< raw bytes; empty: 20 fresh ones
    std::string created; ///< empty: now
    std::string passwordType = "PasswordDigest";
};

struct Reply {
    long status = 0;
    std::string body;
    std::string contentType;          ///< the reply's Content-Type, or empty
    std::vector<std::string> headers; ///< the header lines of the last response, without their line ends
    pugi::xml_document document;

    /** The first element of the body with this local name, searched in depth, whatever its prefix. */
    pugi::xml_node find(std::string_view localName) const;
    /** The fault's subcodes joined by blanks ("ter:NotAuthorized"), or empty for a reply that is no fault. */
    std::string subcodes() const;
};

/** A SOAP 1.2 envelope around `bodyContent`, with a UsernameToken when `token` has a user. */
std::string envelope(std::string_view bodyContent, const Token* token = nullptr,
                     std::string_view declarations = "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" "
                                                     "xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\" "
                                                     "xmlns:tmd=\"http://www.onvif.org/ver10/deviceIO/wsdl\" "
                                                     "xmlns:tt=\"http://www.onvif.org/ver10/schema\"");

/**
 * POSTs `body` to `url`, answering a Digest challenge with `digest` ("user:password") when it is given; status 0
 * when no answer came.
 */
void post(const std::string& url, const std::string& body, Reply& reply, std::string_view action = "",
          const std::string& digest = "");

/**
 * POSTs `body` to `url` with `headers` ("Content-Type: text/xml", "SOAPAction: \"x\"", "Authorization: ...") as
 * they stand, and no header of SOAP 1.2's own; "Content-Type:" sends none.
 */
void postWith(const std::string& url, const std::string& body, const std::vector<std::string>& headers, Reply& reply);

/** GETs `url`. */
void get(const std::string& url, Reply& reply);

/** Base64 of `bytes`, by OpenSSL, so that the simulator's own coder is not checked against itself. */
std::string base64(std::string_view bytes);

} // namespace simtest
