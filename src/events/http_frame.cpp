#include "events/http_frame.h"

#include <cctype>

namespace ns_OstrelDEV {

namespace {

// No device sends a header or a body beyond these; a larger figure is garbage, not a message to wait for.
constexpr std::size_t kMaxFirstLine = 8192;
constexpr long kMaxBody = 64L * 1024 * 1024;

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

/** Finds the value of the first header line called `name` (in any letter case), without the blanks before it. */
bool headerValue(std::string_view header, std::string_view name, std::string_view& value)
{
    std::size_t nLine = 0;
    while (nLine < header.size()) {
        std::size_t nEnd = header.find('\n', nLine);
        if (nEnd == std::string_view::npos)
            nEnd = header.size();
        const std::string_view line = header.substr(nLine, nEnd - nLine);
        if (line.size() > name.size() && line[name.size()] == ':' && startsWithNoCase(line, name)) {
            std::size_t i = name.size() + 1;
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            value = line.substr(i);
            return true;
        }
        nLine = nEnd + 1;
    }
    return false;
}

/** The end of the line that starts at `nStart` (behind its LF), 0 while it has not come, npos beyond `nMax`. */
std::size_t lineEnd(std::string_view data, std::size_t nStart, std::size_t nMax)
{
    const std::size_t nLf = data.find('\n', nStart);
    if (nLf == std::string_view::npos)
        return data.size() - nStart > nMax ? std::string_view::npos : 0;
    return nLf - nStart > nMax ? std::string_view::npos : nLf + 1;
}

/**
 * Walks a chunked body from `nBody`: the end of the whole message, 0 while it is incomplete, -1 when it is no
 * chunked body. The chunks' bytes are appended to `pJoined` when it is given.
 */
long walkChunks(std::string_view data, std::size_t nBody, std::string* pJoined)
{
    constexpr std::size_t kMaxSizeLine = 1024;
    std::size_t nAt = nBody;
    long lTotal = 0;
    for (;;) {
        const std::size_t nLine = lineEnd(data, nAt, kMaxSizeLine);
        if (nLine == std::string_view::npos)
            return -1;
        if (nLine == 0)
            return 0;
        long lSize = 0;
        std::size_t i = nAt;
        for (; i < nLine && std::isxdigit(static_cast<unsigned char>(data[i])); ++i) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(data[i])));
            lSize = lSize * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
            if (lTotal + lSize > kMaxBody)
                return -1;
        }
        if (i == nAt || (data[i] != ';' && data[i] != ' ' && data[i] != '\t' && data[i] != '\r' && data[i] != '\n'))
            return -1;
        nAt = nLine;
        if (lSize == 0)
            break;
        // The chunk's bytes, then its line end.
        const std::size_t nData = nAt + static_cast<std::size_t>(lSize);
        if (data.size() <= nData || (data[nData] == '\r' && data.size() <= nData + 1))
            return 0;
        std::size_t nAfter = nData + 1;
        if (data[nData] == '\r' && data[nData + 1] == '\n')
            nAfter = nData + 2;
        else if (data[nData] != '\n')
            return -1;
        if (pJoined)
            pJoined->append(data.substr(nAt, static_cast<std::size_t>(lSize)));
        lTotal += lSize;
        nAt = nAfter;
    }
    // The trailer: header lines up to an empty one.
    for (;;) {
        const std::size_t nLine = lineEnd(data, nAt, kMaxFirstLine);
        if (nLine == std::string_view::npos)
            return -1;
        if (nLine == 0)
            return 0;
        const std::string_view line = data.substr(nAt, nLine - nAt);
        nAt = nLine;
        if (line == "\n" || line == "\r\n")
            return static_cast<long>(nAt);
    }
}

} // namespace

std::size_t httpHeaderEnd(std::string_view data)
{
    const std::size_t nCrLf = data.find("\r\n\r\n");
    const std::size_t nLf = data.find("\n\n");
    if (nCrLf == std::string_view::npos && nLf == std::string_view::npos)
        return 0;
    if (nLf == std::string_view::npos || (nCrLf != std::string_view::npos && nCrLf < nLf))
        return nCrLf + 4;
    return nLf + 2;
}

bool httpChunked(std::string_view header)
{
    std::string_view value;
    if (!headerValue(header, "Transfer-Encoding", value))
        return false;
    for (std::size_t i = 0; i + 7 <= value.size(); ++i)
        if (startsWithNoCase(value.substr(i), "chunked"))
            return true;
    return false;
}

long httpContentLength(std::string_view header)
{
    std::string_view value;
    if (!headerValue(header, "Content-Length", value))
        return -1;
    if (value.empty() || !std::isdigit(static_cast<unsigned char>(value[0])))
        return -2;
    long lValue = 0;
    for (std::size_t i = 0; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i) {
        lValue = lValue * 10 + (value[i] - '0');
        if (lValue > kMaxBody)
            return -2;
    }
    return lValue;
}

bool isHttpRequest(std::string_view data)
{
    const std::string_view first = data.substr(0, data.find('\n'));
    const std::size_t nMethod = first.find(' ');
    if (nMethod == 0 || nMethod == std::string_view::npos)
        return false;
    for (std::size_t i = 0; i < nMethod; ++i)
        if (!std::isupper(static_cast<unsigned char>(first[i])))
            return false;
    // A line still coming is taken as a request once its method and a space are there.
    return first.size() == data.size() || first.find(" HTTP/1.") != std::string_view::npos;
}

bool httpRequestTarget(std::string_view data, std::string& strTarget)
{
    const std::size_t nFirstEnd = data.find('\n');
    if (nFirstEnd == std::string_view::npos || !isHttpRequest(data))
        return false;
    const std::string_view first = data.substr(0, nFirstEnd);
    const std::size_t nStart = first.find(' ') + 1;
    const std::size_t nEnd = first.find(' ', nStart);
    if (nEnd == std::string_view::npos || nEnd == nStart)
        return false;
    std::string_view target = first.substr(nStart, nEnd - nStart);
    // The absolute form ("http://host:port/path") names the same resource as its path.
    const std::size_t nScheme = target.find("://");
    if (nScheme != std::string_view::npos && target.find('/') > nScheme) {
        const std::size_t nPath = target.find('/', nScheme + 3);
        target = nPath == std::string_view::npos ? std::string_view("/") : target.substr(nPath);
    }
    strTarget.assign(target);
    return true;
}

long frameHttpMessage(std::string_view data, bool /*bEnded*/)
{
    const std::size_t nFirstEnd = data.find('\n');
    if (nFirstEnd == std::string_view::npos)
        return data.size() > kMaxFirstLine ? -1 : 0;
    const std::string_view first = data.substr(0, nFirstEnd);
    const bool bResponse = first.compare(0, 7, "HTTP/1.") == 0;
    if (!bResponse && first.find(" HTTP/1.") == std::string_view::npos)
        return -1;
    const std::size_t nBody = httpHeaderEnd(data);
    if (nBody == 0)
        return 0;
    const std::string_view header = data.substr(0, nBody);
    if (httpChunked(header))
        return walkChunks(data, nBody, nullptr);
    const long lLength = httpContentLength(header);
    if (lLength == -2)
        return -1;
    const std::size_t nWhole = nBody + static_cast<std::size_t>(lLength < 0 ? 0 : lLength);
    return data.size() >= nWhole ? static_cast<long>(nWhole) : 0;
}

bool httpLacksLength(std::string_view message)
{
    if (!isHttpRequest(message))
        return false;
    const std::string_view method = message.substr(0, message.find(' '));
    if (method != "POST" && method != "PUT" && method != "PATCH")
        return false;
    const std::size_t nBody = httpHeaderEnd(message);
    const std::string_view header = message.substr(0, nBody == 0 ? message.size() : nBody);
    return !httpChunked(header) && httpContentLength(header) == -1;
}

std::string httpJoinedChunks(std::string_view message)
{
    const std::size_t nBody = httpHeaderEnd(message);
    if (nBody == 0 || !httpChunked(message.substr(0, nBody)))
        return std::string(message);
    std::string strBody;
    if (walkChunks(message, nBody, &strBody) <= 0)
        return std::string(message);
    // The header without its Transfer-Encoding and Content-Length lines, then the one length that now holds.
    std::string strHeader;
    const std::string_view header = message.substr(0, nBody);
    std::size_t nLine = 0;
    while (nLine < header.size()) {
        std::size_t nEnd = header.find('\n', nLine);
        nEnd = nEnd == std::string_view::npos ? header.size() : nEnd + 1;
        const std::string_view line = header.substr(nLine, nEnd - nLine);
        nLine = nEnd;
        if (line == "\n" || line == "\r\n")
            break;
        if (!startsWithNoCase(line, "Transfer-Encoding:") && !startsWithNoCase(line, "Content-Length:"))
            strHeader.append(line);
    }
    return strHeader + "Content-Length: " + std::to_string(strBody.size()) + "\r\n\r\n" + strBody;
}

long frameJsonObject(std::string_view data, bool /*bEnded*/)
{
    const std::size_t nOpen = data.find('{');
    if (nOpen == std::string_view::npos)
        return 0;
    long lDepth = 0;
    bool bInString = false;
    for (std::size_t i = nOpen; i < data.size(); ++i) {
        const char c = data[i];
        if (bInString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                bInString = false;
        } else if (c == '"') {
            bInString = true;
        } else if (c == '{' || c == '[') {
            ++lDepth;
        } else if ((c == '}' || c == ']') && --lDepth == 0) {
            return static_cast<long>(i + 1);
        }
    }
    return 0;
}

} // namespace ns_OstrelDEV
