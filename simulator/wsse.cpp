#include "simulator/wsse.h"

#include <openssl/evp.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <ctime>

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

namespace {

bool digits(std::string_view text, std::size_t at, std::size_t count, int& value)
{
    if (at + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// An xs:ID is an NCName: not empty, no colon, no blank, not starting with a digit, "-" or ".".
bool isName(std::string_view text)
{
    if (text.empty() || (text[0] >= '0' && text[0] <= '9') || text[0] == '-' || text[0] == '.')
        return false;
    return text.find_first_of(": \t\r\n") == std::string_view::npos;
}

// Whether the token satisfies what a strict device checks beside the digest.
bool meetsRules(const pugi::xml_node& token, const std::string& created, const TokenRules& rules)
{
    if (!rules.strict)
        return true;
    for (pugi::xml_attribute a = token.first_attribute(); a; a = a.next_attribute()) {
        if (localName(a.name()) == "Id" && !isName(a.value()))
            return false;
    }
    long long seconds = 0;
    if (!parseDateTime(created, seconds))
        return false;
    const long long now = static_cast<long long>(std::time(nullptr)) + rules.clockOffset;
    return std::llabs(seconds - now) <= kCreatedWindowSeconds;
}

} // namespace

bool parseDateTime(std::string_view text, long long& seconds)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !digits(text, 5, 2, month) ||
        text[7] != '-' || !digits(text, 8, 2, day) || text[10] != 'T' || !digits(text, 11, 2, hour) ||
        text[13] != ':' || !digits(text, 14, 2, minute) || text[16] != ':' || !digits(text, 17, 2, second))
        return false;
    std::size_t at = 19;
    if (at < text.size() && text[at] == '.') {
        const std::size_t begin = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at == begin)
            return false;
    }
    long long zone = 0;
    if (at + 1 == text.size() && text[at] == 'Z') {
        zone = 0;
    } else if (at + 6 == text.size() && (text[at] == '+' || text[at] == '-') && text[at + 3] == ':') {
        int zoneHours = 0, zoneMinutes = 0;
        if (!digits(text, at + 1, 2, zoneHours) || !digits(text, at + 4, 2, zoneMinutes))
            return false;
        zone = (text[at] == '-' ? -1 : 1) * (zoneHours * 3600LL + zoneMinutes * 60LL);
    } else {
        return false;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return false;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    seconds = static_cast<long long>(timegm(&tm)) - zone;
    return true;
}

TokenCheck checkUsernameToken(const pugi::xml_document& request, const std::string& user, const std::string& password,
                              std::set<std::string>& seenNonces, const TokenRules& rules)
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
    check.valid = base64Encode(sha1(nonce + created + password)) == passwordNode.text().get() &&
                  meetsRules(token, created, rules);
    if (check.valid)
        seenNonces.insert(nonce);
    return check;
}

} // namespace sim
