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

long httpContentLength(std::string_view header)
{
    constexpr std::string_view kName = "Content-Length:";
    std::size_t nLine = 0;
    while (nLine < header.size()) {
        std::size_t nEnd = header.find('\n', nLine);
        if (nEnd == std::string_view::npos)
            nEnd = header.size();
        const std::string_view line = header.substr(nLine, nEnd - nLine);
        if (startsWithNoCase(line, kName)) {
            std::size_t i = kName.size();
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            if (i >= line.size() || !std::isdigit(static_cast<unsigned char>(line[i])))
                return -2;
            long lValue = 0;
            for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
                lValue = lValue * 10 + (line[i] - '0');
                if (lValue > kMaxBody)
                    return -2;
            }
            return lValue;
        }
        nLine = nEnd + 1;
    }
    return -1;
}

long frameHttpMessage(std::string_view data)
{
    const std::size_t nFirstEnd = data.find('\n');
    if (nFirstEnd == std::string_view::npos)
        return data.size() > kMaxFirstLine ? -1 : 0;
    const std::string_view first = data.substr(0, nFirstEnd);
    if (first.compare(0, 7, "HTTP/1.") != 0 && first.find(" HTTP/1.") == std::string_view::npos)
        return -1;
    const std::size_t nBody = httpHeaderEnd(data);
    if (nBody == 0)
        return 0;
    const long lLength = httpContentLength(data.substr(0, nBody));
    if (lLength == -2)
        return -1;
    const std::size_t nWhole = nBody + static_cast<std::size_t>(lLength < 0 ? 0 : lLength);
    return data.size() >= nWhole ? static_cast<long>(nWhole) : 0;
}

long frameJsonObject(std::string_view data)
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
