/*
 * Makes the digests, base64 text and random tokens that HTTP authentication needs, and takes an
 * authentication header apart. A header value goes through authScheme first, and the rest that it
 * leaves is what authParams reads into a map. The functions keep no state between calls, and blank
 * header text gives empty results.
 */
#include "simulator/http_auth.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <vector>

namespace sim {

namespace {

std::string hex(const unsigned char* bytes, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

void skipSpace(const std::string& text, std::size_t& pos)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == ','))
        ++pos;
}

} // namespace

std::string md5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr))
        return {};
    return hex(digest, size);
}

std::string sha256Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr))
        return {};
    return hex(digest, size);
}

std::string base64(const std::string& bytes)
{
    // Three bytes, or a last part of three, become four characters, plus one for the NUL that
    // EVP_EncodeBlock writes: 4 bytes need 4 * 2 + 1 = 9. The returned size leaves the NUL out.
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    const int size = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()));
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(size));
}

std::string randomHex()
{
    unsigned char bytes[16] = {};
    RAND_bytes(bytes, sizeof bytes);
    return hex(bytes, sizeof bytes);
}

// The text qop=auth, nonce="a,b" gives qop as auth and nonce as a,b, since a comma ends just an
// unquoted value. Text without a further "=" is dropped.
std::map<std::string, std::string> authParams(const std::string& text)
{
    std::map<std::string, std::string> params;
    std::size_t pos = 0;
    for (skipSpace(text, pos); pos < text.size(); skipSpace(text, pos)) {
        const std::size_t equals = text.find('=', pos);
        if (equals == std::string::npos)
            break;
        std::string name = text.substr(pos, equals - pos);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
            name.pop_back();
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        pos = equals + 1;
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        std::string value;
        if (pos < text.size() && text[pos] == '"') {
            for (++pos; pos < text.size() && text[pos] != '"'; ++pos) {
                // A backslash makes the next character literal, so an escaped quote does not end
                // the value.
                if (text[pos] == '\\' && pos + 1 < text.size())
                    ++pos;
                value += text[pos];
            }
            // Steps over the closing quote; when it is missing, pos ends one past the size, which
            // the loops also take as the end.
            ++pos;
        } else {
            const std::size_t end = text.find(',', pos);
            value = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
                value.pop_back();
            pos = end == std::string::npos ? text.size() : end;
        }
        // A repeated name keeps its last value.
        params[name] = value;
    }
    return params;
}

// "Digest a=1" returns Digest and leaves a=1 in rest; a lone word leaves rest empty.
std::string authScheme(const std::string& value, std::string& rest)
{
    const std::size_t start = value.find_first_not_of(' ');
    if (start == std::string::npos) {
        rest.clear();
        return {};
    }
    const std::size_t end = value.find(' ', start);
    rest = end == std::string::npos ? std::string() : value.substr(end + 1);
    return value.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace sim
