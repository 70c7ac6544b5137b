// HTTP Digest (RFC 2617, MD5) and the reading of "WWW-Authenticate:" challenges.

#include <mbedtls/sha256.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/digest.h"
#include "base/nonce.h"

namespace {

constexpr std::string_view kChallengeHeader = "WWW-Authenticate:";
constexpr const char* kNonceCount = "00000001";

std::uint16_t sCount = kNonceCounterStart;

struct Challenge {
    std::string strScheme;
    std::vector<std::pair<std::string, std::string>> vecParams;
};

std::string md5Hex(std::string_view text)
{
    char hex[33];
    BP_MD5_CalcHex(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), hex);
    return hex;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

/** The lines of a header text, without their line ends. */
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

/**
 * Reads the challenges of one header value: schemes, each followed by name=value parameters whose value is a token
 * or a quoted string with backslash escapes. A quoted string without its closing quote ends with the line.
 */
void parseChallenges(std::string_view line, std::vector<Challenge>& challenges)
{
    std::size_t pos = 0;
    const auto skipBlanks = [&] {
        while (pos < line.size() && isBlank(line[pos]))
            ++pos;
    };
    while (pos < line.size()) {
        while (pos < line.size() && (isBlank(line[pos]) || line[pos] == ','))
            ++pos;
        const std::size_t start = pos;
        while (pos < line.size() && !isBlank(line[pos]) && line[pos] != ',' && line[pos] != '=' && line[pos] != '"')
            ++pos;
        const std::string_view token = line.substr(start, pos - start);
        if (token.empty()) {
            if (pos < line.size())
                ++pos; // a stray "=" or quote
            continue;
        }
        skipBlanks();
        if (pos >= line.size() || line[pos] != '=') {
            challenges.push_back({std::string(token), {}});
            continue;
        }
        ++pos;
        skipBlanks();
        std::string value;
        if (pos < line.size() && line[pos] == '"') {
            for (++pos; pos < line.size() && line[pos] != '"'; ++pos) {
                if (line[pos] == '\\' && pos + 1 < line.size())
                    ++pos;
                value += line[pos];
            }
            if (pos < line.size())
                ++pos; // the closing quote
        } else {
            const std::size_t valueStart = pos;
            while (pos < line.size() && !isBlank(line[pos]) && line[pos] != ',')
                ++pos;
            value.assign(line.substr(valueStart, pos - valueStart));
        }
        if (!challenges.empty())
            challenges.back().vecParams.emplace_back(std::string(token), std::move(value));
    }
}

/** The challenges of the "WWW-Authenticate:" lines, or of the first line when the text holds none. */
std::vector<Challenge> readChallenges(const std::string& text)
{
    std::vector<Challenge> challenges;
    const std::vector<std::string_view> lines = splitLines(text);
    bool headerSeen = false;
    for (std::string_view line : lines) {
        if (line.substr(0, kChallengeHeader.size()) == kChallengeHeader) {
            headerSeen = true;
            parseChallenges(line.substr(kChallengeHeader.size()), challenges);
        }
    }
    if (!headerSeen && !lines.empty())
        parseChallenges(lines.front(), challenges);
    return challenges;
}

/** Devices that offer "auth,auth-int" get auth: the body is not part of the digest. */
std::string answeredQop(const std::string& offered)
{
    std::string_view rest = offered;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        std::string_view option = rest.substr(0, comma);
        while (!option.empty() && isBlank(option.front()))
            option.remove_prefix(1);
        while (!option.empty() && isBlank(option.back()))
            option.remove_suffix(1);
        if (equalsNoCase(option, "auth"))
            return "auth";
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return offered;
}

std::string shortLine(const std::string& user, const std::string& realm, const std::string& nonce,
                      const std::string& uri, const std::string& response)
{
    return "Authorization: Digest username=" + CCommonFuncDEV::quotedString(user) +
           ", realm=" + CCommonFuncDEV::quotedString(realm) + ", nonce=" + CCommonFuncDEV::quotedString(nonce) +
           ", uri=" + CCommonFuncDEV::quotedString(uri) + ", response=\"" + response + "\"";
}

} // namespace

int CCommonFuncDEV::isHttpAuth(const std::string& strHeaders)
{
    for (std::string_view line : splitLines(strHeaders)) {
        if (line.substr(0, kChallengeHeader.size()) == kChallengeHeader)
            return 1;
    }
    return 0;
}

void CCommonFuncDEV::parseDigestHeader(const std::string& strChallenge, const std::string& strName,
                                       std::string& strValue)
{
    for (const Challenge& challenge : readChallenges(strChallenge)) {
        if (!equalsNoCase(challenge.strScheme, "Digest"))
            continue;
        for (const auto& [name, value] : challenge.vecParams) {
            if (equalsNoCase(name, strName)) {
                strValue = value;
                return;
            }
        }
        return;
    }
}

std::string CCommonFuncDEV::quotedString(std::string_view strText)
{
    std::string strOut = "\"";
    for (const char c : strText) {
        if (c == '"' || c == '\\')
            strOut += '\\';
        strOut += c;
    }
    return strOut + '"';
}

std::string CCommonFuncDEV::digestHex(bool bSha256, std::string_view strText)
{
    if (!bSha256)
        return md5Hex(strText);
    static const char kDigits[] = "0123456789abcdef";
    unsigned char aucDigest[32] = {};
    mbedtls_sha256_ret(reinterpret_cast<const unsigned char*>(strText.data()), strText.size(), aucDigest, 0);
    std::string strHex;
    for (const unsigned char ucByte : aucDigest) {
        strHex += kDigits[ucByte >> 4];
        strHex += kDigits[ucByte & 15];
    }
    return strHex;
}

std::string CCommonFuncDEV::CalcDigestResponse(const std::string& strUser, const std::string& strPasswd,
                                               const std::string& strRealm, const std::string& strMethod,
                                               const std::string& strUri, const std::string& strNonce,
                                               const std::string& strQop, const std::string& strCnonce)
{
    const std::string ha1 = md5Hex(strUser + ":" + strRealm + ":" + strPasswd);
    const std::string ha2 = md5Hex(strMethod + strUri);
    if (strQop.empty())
        return md5Hex(ha1 + ":" + strNonce + ":" + ha2);
    return md5Hex(ha1 + ":" + strNonce + ":" + kNonceCount + ":" + strCnonce + ":" + strQop + ":" + ha2);
}

void CCommonFuncDEV::CalcHttpDigest(const std::string& strUser, const std::string& strPasswd,
                                    const std::string& strMethod, const std::string& strUri,
                                    const std::string& strChallenge, std::string& strHeader, PfnCalcNonce pfnCalcNonce)
{
    std::string qop;
    std::string realm;
    std::string nonce;
    parseDigestHeader(strChallenge, "qop", qop);
    parseDigestHeader(strChallenge, "realm", realm);
    parseDigestHeader(strChallenge, "nonce", nonce);
    qop = answeredQop(qop);

    char cnonce[64] = {};
    if (!qop.empty())
        (pfnCalcNonce ? pfnCalcNonce : CalcNonce)(sizeof cnonce, cnonce);
    const std::string response = CalcDigestResponse(strUser, strPasswd, realm, strMethod, strUri, nonce, qop, cnonce);
    strHeader = shortLine(strUser, realm, nonce, strUri, response);
    if (!qop.empty())
        strHeader += ", qop=" + qop + ", nc=" + kNonceCount + ", cnonce=\"" + cnonce + "\"";
}

int CCommonFuncDEV::CalcNonce(int iSize, char* pszNonce)
{
    if (!pszNonce) {
        TLOG(4, "CalcNonce, Invalid param, pszNonce : %p", static_cast<void*>(pszNonce));
        return -1;
    }
    if (iSize <= 0) {
        TLOG(4, "CalcNonce, Invalid param, iSize : %d", iSize);
        return -1;
    }
    const NonceParts parts = drawNonce(sCount);
    std::snprintf(pszNonce, static_cast<std::size_t>(iSize), "%4.4hx%8.8x%8.8x", parts.usCounter, parts.uiRandom,
                  parts.uiSeconds);
    return 0;
}

std::string CCommonFuncDEV::CreateAuthHeader(const std::string& strUser, const std::string& strPasswd,
                                             const std::string& strMethod, const std::string& strRealm,
                                             const std::string& strNonce, const std::string& strUri)
{
    const std::string response = CalcDigestResponse(strUser, strPasswd, strRealm, strMethod, strUri, strNonce, "", "");
    return shortLine(strUser, strRealm, strNonce, strUri, response);
}

std::string CCommonFuncDEV::CreateBasicAuthHeader(const std::string& strUser, const std::string& strPasswd)
{
    const std::string strPlain = strUser + ":" + strPasswd;
    std::string strCoded(4 * ((strPlain.size() + 2) / 3) + 1, '\0');
    const std::uint32_t uiLength = Base64Encode(reinterpret_cast<const unsigned char*>(strPlain.data()),
                                                static_cast<std::uint32_t>(strPlain.size()), strCoded.data());
    strCoded.resize(uiLength);
    return "Authorization: Basic " + strCoded;
}

int CCommonFuncDEV::getAuthUri(const char* pszText, char* pszUri)
{
    const char* path = pszText ? std::strstr(pszText, "/HYLA") : nullptr;
    if (!path)
        return 0;
    if (pszUri) {
        constexpr std::size_t kMaxUri = 259;
        const std::size_t length = strnlen(path, kMaxUri);
        std::memcpy(pszUri, path, length);
        pszUri[length] = '\0';
    }
    return 1;
}
