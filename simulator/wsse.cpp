#include "simulator/wsse.h"

#include <openssl/evp.h>
#include <pugixml.hpp>

#include "simulator/soap_xml.h"

namespace sim {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kDigestType =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordDigest";
} // namespace

std::string base64Encode(std::string_view bytes)
{
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool base64Decode(std::string_view text, std::string& bytes)
{
    bytes.clear();
    unsigned value = 0;
    int bits = 0;
    std::size_t padding = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const char* found = padding == 0 && c != '\0' ? std::char_traits<char>::find(kAlphabet, 64, c) : nullptr;
        if (!found)
            return false;
        value = (value << 6) | static_cast<unsigned>(found - kAlphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((value >> bits) & 0xff);
        }
    }
    return padding <= 2 && bits < 6;
}

std::string sha1(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha1(), nullptr);
    return std::string(reinterpret_cast<const char*>(digest), size);
}

TokenCheck checkUsernameToken(const pugi::xml_document& request, const std::string& user, const std::string& password,
                              std::set<std::string>& seenNonces)
{
    TokenCheck check;
    const pugi::xml_node header = childByLocalName(request.document_element(), "Header");
    pugi::xml_node token;
    for (pugi::xml_node security = header.first_child(); security && !token; security = security.next_sibling()) {
        if (localName(security.name()) == "Security" && elementNamespace(security) == ns::kSecurity)
            token = childByLocalName(security, "UsernameToken");
    }
    if (!token)
        return check;
    check.present = true;
    check.username = childByLocalName(token, "Username").text().get();
    const pugi::xml_node passwordNode = childByLocalName(token, "Password");
    const std::string created = childByLocalName(token, "Created").text().get();
    std::string nonce;
    if (check.username != user || passwordNode.attribute("Type").value() != kDigestType ||
        !base64Decode(childByLocalName(token, "Nonce").text().get(), nonce) || nonce.empty() ||
        seenNonces.count(nonce) != 0)
        return check;
    check.valid = base64Encode(sha1(nonce + created + password)) == passwordNode.text().get();
    if (check.valid)
        seenNonces.insert(nonce);
    return check;
}

} // namespace sim
