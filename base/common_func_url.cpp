// Rewriting of the addresses that devices report, address checks, name resolution and the directories of files.

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/bp_log.h"
#include "base/common_func.h"

namespace {

constexpr std::size_t kMaxPath = 259;
constexpr int kConnectWaitMs = 3000;

using AddrInfoList = std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>;

class CSocketCloser {
public:
    explicit CSocketCloser(int iSocket) : m_iSocket(iSocket) {}
    ~CSocketCloser() { close(m_iSocket); }
    CSocketCloser(const CSocketCloser&) = delete;
    CSocketCloser& operator=(const CSocketCloser&) = delete;

private:
    int m_iSocket;
};

/** The end of the authority of a URL whose authority starts at `start`. */
std::size_t authorityEnd(const std::string& url, std::size_t start)
{
    const std::size_t end = url.find_first_of("/?#", start);
    return end == std::string::npos ? url.size() : end;
}

} // namespace

std::string CCommonFuncDEV::ReplaceUrl(const std::string& strUrl, const std::string& strHost, int iAddrType, int iPort)
{
    if (iPort == 0 || strUrl.empty())
        return strUrl;
    const std::size_t scheme = strUrl.find("://");
    if (scheme == std::string::npos)
        return strUrl;
    const std::size_t hostStart = scheme + 3;
    const std::size_t slash = strUrl.find('/', hostStart + 1);
    if (slash == std::string::npos)
        return strUrl;

    const bool bracket = (iAddrType == 1 || strHost.find(':') != std::string::npos) && strHost.rfind('[', 0) != 0;
    const std::string hostPort = (bracket ? "[" + strHost + "]" : strHost) + ":" + std::to_string(iPort);
    return strUrl.substr(0, hostStart) + hostPort + strUrl.substr(slash);
}

void CCommonFuncDEV::Replace2RtspUrl(const std::string& strUser, const std::string& strPasswd, std::string& strUrl)
{
    constexpr std::string_view kRtsp = "rtsp://";
    const std::size_t start = strUrl.find(kRtsp);
    if (start == std::string::npos) {
        // rtsp:// is quoted with curly single quotation marks, in UTF-8 like all log text.
        TLOG(4, "Replace2RtspUrl fail, Can not find ‘rtsp://’, strUrl : %s", MaskUrl(strUrl).c_str());
        return;
    }
    std::size_t hostStart = start + kRtsp.size();
    const std::size_t end = authorityEnd(strUrl, hostStart);
    const std::size_t userEnd = strUrl.rfind('@', end);
    if (userEnd != std::string::npos && userEnd >= hostStart && userEnd < end)
        hostStart = userEnd + 1; // credentials already there give way to the new ones
    strUrl =
        std::string(kRtsp) + PercentEncode(strUser) + ":" + PercentEncode(strPasswd) + "@" + strUrl.substr(hostStart);
}

std::string CCommonFuncDEV::PercentEncode(const std::string& strText)
{
    static const char s_szHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(strText.size());
    for (const char c : strText) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            out += c;
        } else {
            out += '%';
            out += s_szHex[byte >> 4];
            out += s_szHex[byte & 0x0f];
        }
    }
    return out;
}

std::string CCommonFuncDEV::MaskUrl(const std::string& strUrl)
{
    const std::size_t scheme = strUrl.find("://");
    if (scheme == std::string::npos)
        return strUrl;
    const std::size_t userStart = scheme + 3;
    const std::size_t end = authorityEnd(strUrl, userStart);
    const std::size_t at = strUrl.rfind('@', end);
    if (at == std::string::npos || at < userStart || at >= end)
        return strUrl;
    const std::size_t colon = strUrl.find(':', userStart);
    if (colon == std::string::npos || colon > at)
        return strUrl;
    return strUrl.substr(0, colon + 1) + "***" + strUrl.substr(at);
}

int CCommonFuncDEV::CreateDirectory(const char* pszPath)
{
    if (!pszPath) {
        TLOG(4, "Create Directory. Invalid param, pszPath : %p", static_cast<const void*>(pszPath));
        return -1;
    }
    if (strnlen(pszPath, kMaxPath + 1) > kMaxPath) {
        TLOG(4, "Create Directory fail, path too long : %.*s...", static_cast<int>(kMaxPath), pszPath);
        return 5;
    }
    std::string directory(pszPath);
    const std::size_t slash = directory.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return 0; // the working directory or the root
    directory.resize(slash);

    // Each ancestor in turn, then the directory itself; those that exist keep their mode.
    for (std::size_t next = directory.find('/', 1);; next = directory.find('/', next + 1)) {
        const std::string part = directory.substr(0, next);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            TLOG(4, "Create Directory fail, path : %s", pszPath);
            return -1;
        }
        if (next == std::string::npos)
            break;
    }
    struct stat status {};
    if (stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        TLOG(4, "Create Directory fail, path : %s", pszPath);
        return -1;
    }
    return 0;
}

int CCommonFuncDEV::IsValidIPV4(const char* pszAddr)
{
    if (!pszAddr)
        return 0;
    const in_addr_t address = inet_addr(pszAddr);
    const bool refused = address == htonl(INADDR_ANY) || address == INADDR_NONE || address == htonl(0xffff0000u);
    return refused ? 0 : 1;
}

int CCommonFuncDEV::IsValidIPV6(const char* pszAddr)
{
    if (!pszAddr)
        return 0;
    in6_addr address{};
    if (inet_pton(AF_INET6, pszAddr, &address) != 1)
        return 0;
    static const std::uint8_t s_aucZero[16] = {};
    static const std::uint8_t s_aucOnes[16] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                               0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    if (std::memcmp(&address, s_aucZero, 16) == 0 || std::memcmp(&address, s_aucOnes, 16) == 0)
        return 0;
    return 1;
}

namespace {

// A blank or a control character (or DEL) has no place in an address; gSOAP, for one, splits its endpoints at blanks.
bool hasBlankOrControl(const std::string& strText)
{
    for (const char c : strText) {
        const auto uc = static_cast<unsigned char>(c);
        if (uc <= 0x20 || uc == 0x7f)
            return true;
    }
    return false;
}

// The authority of "scheme://authority/..." without its user information; empty without a scheme.
std::string authorityOf(const std::string& strUrl)
{
    const std::size_t uiScheme = strUrl.find("://");
    if (uiScheme == std::string::npos || uiScheme == 0)
        return std::string();
    const std::size_t uiStart = uiScheme + 3;
    std::string strAuthority = strUrl.substr(uiStart, authorityEnd(strUrl, uiStart) - uiStart);
    const std::size_t uiAt = strAuthority.rfind('@');
    if (uiAt != std::string::npos)
        strAuthority.erase(0, uiAt + 1);
    return strAuthority;
}

// The host part of an authority "host[:port]" as written, brackets and all; the rest goes to `strRest`.
std::string splitAuthority(const std::string& strAuthority, std::string& strRest)
{
    std::size_t uiEnd = 0;
    if (!strAuthority.empty() && strAuthority.front() == '[') {
        const std::size_t uiClose = strAuthority.find(']');
        uiEnd = uiClose == std::string::npos ? strAuthority.size() : uiClose + 1;
    } else {
        uiEnd = std::min(strAuthority.find(':'), strAuthority.size());
    }
    strRest = strAuthority.substr(uiEnd);
    return strAuthority.substr(0, uiEnd);
}

// Letters, digits, "-" and "_" in labels of 1 to 63 bytes, at most 253 in all; a top label of digits alone is the
// mark of a mistyped IPv4 address, not of a name. One final dot makes the name absolute ("localhost.").
bool isHostName(const std::string& strAbsolute)
{
    const std::string strName = strAbsolute.size() > 1 && strAbsolute.back() == '.'
                                    ? strAbsolute.substr(0, strAbsolute.size() - 1)
                                    : strAbsolute;
    if (strName.empty() || strName.size() > 253)
        return false;
    std::size_t uiStart = 0;
    bool bTopNumeric = false;
    while (uiStart <= strName.size()) {
        const std::size_t uiDot = std::min(strName.find('.', uiStart), strName.size());
        const std::string strLabel = strName.substr(uiStart, uiDot - uiStart);
        if (strLabel.empty() || strLabel.size() > 63 || strLabel.front() == '-' || strLabel.back() == '-')
            return false;
        bTopNumeric = true;
        for (const char c : strLabel) {
            const bool bDigit = c >= '0' && c <= '9';
            const bool bLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            if (!bDigit && !bLetter && c != '-' && c != '_')
                return false;
            bTopNumeric = bTopNumeric && bDigit;
        }
        uiStart = uiDot + 1;
    }
    return !bTopNumeric;
}

} // namespace

std::string CCommonFuncDEV::HostOf(const std::string& strUrl)
{
    std::string strRest;
    std::string strHost = splitAuthority(authorityOf(strUrl), strRest);
    if (!strHost.empty() && strHost.front() == '[')
        return strHost.size() > 1 && strHost.back() == ']' ? strHost.substr(1, strHost.size() - 2) : std::string();
    return strHost;
}

bool CCommonFuncDEV::IsHostAddress(const std::string& strHost)
{
    if (strHost.empty() || hasBlankOrControl(strHost))
        return false;
    in_addr stIPv4{};
    in6_addr stIPv6{};
    if (strHost.front() == '[') {
        const std::string strInner =
            strHost.size() > 2 && strHost.back() == ']' ? strHost.substr(1, strHost.size() - 2) : std::string();
        return !strInner.empty() && inet_pton(AF_INET6, strInner.c_str(), &stIPv6) == 1;
    }
    return inet_pton(AF_INET, strHost.c_str(), &stIPv4) == 1 || inet_pton(AF_INET6, strHost.c_str(), &stIPv6) == 1 ||
           isHostName(strHost);
}

bool CCommonFuncDEV::IsHostUrl(const std::string& strUrl)
{
    if (hasBlankOrControl(strUrl))
        return false;
    std::string strPort;
    const std::string strHost = splitAuthority(authorityOf(strUrl), strPort);
    // A bare IPv6 address in a URL would have its last group read as the port.
    if (!IsHostAddress(strHost) || (strHost.front() != '[' && strHost.find(':') != std::string::npos))
        return false;
    if (strPort.empty())
        return true;
    if (strPort.size() < 2 || strPort.size() > 6 || strPort.front() != ':' ||
        strPort.find_first_not_of("0123456789", 1) != std::string::npos)
        return false;
    const long lPort = std::strtol(strPort.c_str() + 1, nullptr, 10);
    return lPort >= 1 && lPort <= 65535;
}

int CCommonFuncDEV::getHostByDomain(const std::string& strDomain, std::string& strHost)
{
    in_addr address{};
    if (inet_pton(AF_INET, strDomain.c_str(), &address) == 1) {
        strHost = strDomain;
        return 0;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(strDomain.c_str(), nullptr, &hints, &found) != 0) {
        TLOG(4, "getHostByDomain fail, device domain : %s, pHost : %p", strDomain.c_str(), static_cast<void*>(found));
        return 17;
    }
    const AddrInfoList list(found, freeaddrinfo);
    if (!found || !found->ai_addr || found->ai_family != AF_INET) {
        TLOG(4, "Invalid host info. Get Host By Domain fail.");
        return 17;
    }
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
    strHost = text;
    return 0;
}

int CCommonFuncDEV::GetLocalIP(const std::string& strRemote, unsigned short usPort, std::string& strLocal)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(strRemote.c_str(), nullptr, &hints, &found) != 0 || !found) {
        TLOG(4, "Get local IP address fail, getaddrinfo");
        return -1;
    }
    const AddrInfoList list(found, freeaddrinfo);

    const int sock = socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol);
    if (sock < 0) {
        TLOG(4, "Get local IP address fail, socket");
        return -1;
    }
    const CSocketCloser closer(sock);
    const int reuse = 1;
    if (setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0) {
        TLOG(4, "Get local IP address fail, setsockopt");
        return -1;
    }

    sockaddr_storage remote{};
    std::memcpy(&remote, found->ai_addr, found->ai_addrlen);
    if (remote.ss_family == AF_INET6)
        reinterpret_cast<sockaddr_in6*>(&remote)->sin6_port = htons(usPort);
    else
        reinterpret_cast<sockaddr_in*>(&remote)->sin_port = htons(usPort);

    bool connected = connect(sock, reinterpret_cast<const sockaddr*>(&remote), found->ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd waited{sock, POLLOUT, 0};
        int ready = 0;
        do {
            ready = poll(&waited, 1, kConnectWaitMs);
        } while (ready < 0 && errno == EINTR);
        int error = 0;
        socklen_t length = sizeof error;
        connected = ready == 1 && getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    if (!connected) {
        TLOG(4, "Get local IP address fail");
        return -1;
    }

    sockaddr_storage local{};
    socklen_t localLength = sizeof local;
    if (getsockname(sock, reinterpret_cast<sockaddr*>(&local), &localLength) != 0) {
        TLOG(4, "Get local IP address fail, getsockname");
        return -1;
    }
    char text[INET6_ADDRSTRLEN] = {};
    if (local.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&local)->sin6_addr, text, sizeof text);
    else
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&local)->sin_addr, text, sizeof text);
    if (std::strcmp(text, "0.0.0.0") == 0) {
        TLOG(4, "Get local IP address fail, local IP : %s", text);
        return -1;
    }
    strLocal = text;
    return 0;
}

int CCommonFuncDEV::parseUrl(const char* pszUrl, int& iPort)
{
    if (!pszUrl)
        return 5;
    const char* colon = std::strchr(pszUrl, ':');
    // A ":" followed by "/" ends a scheme: the port follows the host, whose IPv6 form holds colons of its own.
    while (colon && colon[1] == '/') {
        const char* host = colon + 1;
        while (*host == '/')
            ++host;
        if (*host == '[') {
            const char* close = std::strchr(host, ']');
            host = close ? close : host;
        }
        colon = std::strchr(host, ':');
        if (!colon) {
            iPort = 0;
            return -1;
        }
    }
    if (!colon) {
        iPort = 0;
        return 0;
    }
    const long value = std::strtol(colon + 1, nullptr, 10);
    iPort = value > INT_MAX || value < INT_MIN ? 0 : static_cast<int>(value);
    return 0;
}

int CCommonFuncDEV::createSocket(const char*, int, int, unsigned int&)
{
    return -1;
}

int CCommonFuncDEV::sendDate(unsigned int, const char*, int, std::uint32_t, std::uint32_t, char*)
{
    return -1;
}

void CCommonFuncDEV::closeSocket(unsigned int&) {}
