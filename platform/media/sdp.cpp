// Session descriptions (RFC 4566) as an RTSP server answers DESCRIBE, and the control URLs of their streams
// (RFC 2326 appendix C, RFC 3986 section 5).
#include "platform/media/rtsp_wire.h"

#include "platform/media/rtsp_text.h"

namespace trgst::rtsp {

namespace {

// The static payload types of RTP/AVP (RFC 3551) that streams carry without an rtpmap line.
struct StaticFormat {
    int iPayloadType;
    const char* pszEncoding;
    unsigned uiClockRate;
    // 0 stands for no channel count, as readRtpmap also stores for a mapping that names none.
    unsigned uiChannels;
};
constexpr StaticFormat kStaticFormats[] = {
    {0, "PCMU", 8000, 1},   {3, "GSM", 8000, 1},   {8, "PCMA", 8000, 1},   {9, "G722", 8000, 1},
    {10, "L16", 44100, 2},  {11, "L16", 44100, 1}, {14, "MPA", 90000, 0},  {18, "G729", 8000, 1},
    {26, "JPEG", 90000, 0}, {32, "MPV", 90000, 0}, {33, "MP2T", 90000, 0},
};

// Matches the whole name, case included. On false eDirection is left as it was, so parseSdp can
// use the result to tell a direction from some other attribute.
bool readDirection(std::string_view strName, Direction& eDirection)
{
    static const std::pair<const char*, Direction> kDirections[] = {
        {"sendrecv", Direction::SendRecv},
        {"sendonly", Direction::SendOnly},
        {"recvonly", Direction::RecvOnly},
        {"inactive", Direction::Inactive},
    };
    for (const auto& direction : kDirections)
        if (strName == direction.first) {
            eDirection = direction.second;
            return true;
        }
    return false;
}

// Splits at runs of spaces and tabs, so no word is ever empty. The words are views into strText
// and must not outlive it.
std::vector<std::string_view> words(std::string_view strText)
{
    std::vector<std::string_view> vecWords;
    std::size_t uiPos = 0;
    while (uiPos < strText.size()) {
        while (uiPos < strText.size() && (strText[uiPos] == ' ' || strText[uiPos] == '\t'))
            ++uiPos;
        const std::size_t uiStart = uiPos;
        while (uiPos < strText.size() && strText[uiPos] != ' ' && strText[uiPos] != '\t')
            ++uiPos;
        if (uiPos > uiStart)
            vecWords.push_back(strText.substr(uiStart, uiPos - uiStart));
    }
    return vecWords;
}

// m=<media> <port>[/<number of ports>] <proto> <fmt> ...
bool readMediaLine(std::string_view strLine, SdpMedia& media)
{
    const std::vector<std::string_view> vecWords = words(strLine);
    // Three words are enough: a section that lists no format is still accepted, with formats left
    // empty.
    if (vecWords.size() < 3)
        return false;
    media.strType = std::string(vecWords[0]);
    const std::size_t uiSlash = vecWords[1].find('/');
    std::uint64_t uiPort = 0;
    std::uint64_t uiCount = 1;
    // Without a slash, uiSlash is npos, so substr takes the whole word and the count stays 1.
    // "5000/2" gives port 5000 and count 2.
    if (!readUnsigned(vecWords[1].substr(0, uiSlash), 65535, uiPort) ||
        (uiSlash != std::string_view::npos && !readUnsigned(vecWords[1].substr(uiSlash + 1), 65535, uiCount)))
        return false;
    media.uiPort = static_cast<unsigned>(uiPort);
    media.uiPortCount = static_cast<unsigned>(uiCount);
    media.strProto = std::string(vecWords[2]);
    for (std::size_t i = 3; i < vecWords.size(); ++i) {
        std::uint64_t uiType = 0;
        // Skipping repeats keeps payload types unique within a section, which lets format() and
        // readRtpmap stop at the first hit.
        if (!readUnsigned(vecWords[i], 127, uiType) || media.format(static_cast<int>(uiType)))
            continue; // a format of another protocol than RTP, or named twice
        SdpFormat format;
        format.iPayloadType = static_cast<int>(uiType);
        // A type outside the table keeps SdpFormat's defaults until an rtpmap line fills it in;
        // for a type in the table, an rtpmap line overwrites these values.
        for (const StaticFormat& known : kStaticFormats)
            if (known.iPayloadType == format.iPayloadType) {
                format.strEncoding = known.pszEncoding;
                format.uiClockRate = known.uiClockRate;
                format.uiChannels = known.uiChannels;
            }
        media.formats.push_back(std::move(format));
    }
    return true;
}

// a=rtpmap:<payload type> <encoding name>/<clock rate>[/<encoding parameters>]
void readRtpmap(std::string_view strValue, SdpMedia& media)
{
    const std::vector<std::string_view> vecWords = words(strValue);
    std::uint64_t uiType = 0;
    if (vecWords.size() != 2 || !readUnsigned(vecWords[0], 127, uiType))
        return;
    // Only formats already listed on the m= line can be mapped; an rtpmap for any other type is
    // dropped.
    auto found = std::find_if(media.formats.begin(), media.formats.end(),
                              [&](const SdpFormat& format) { return format.iPayloadType == static_cast<int>(uiType); });
    const std::string_view strMap = vecWords[1];
    const std::size_t uiSlash = strMap.find('/');
    // For "L16/44100/2" the slashes are at 3 and 9, so the clock rate is the 5 characters from 4
    // on and the channels are what follows 9.
    const std::size_t uiSecond = uiSlash == std::string_view::npos ? uiSlash : strMap.find('/', uiSlash + 1);
    std::uint64_t uiClock = 0;
    std::uint64_t uiChannels = 0;
    // The test for a missing slash must come before the substr calls, since npos + 1 wraps to 0.
    // Nothing is stored until every check has passed, so a malformed mapping leaves the format
    // with its earlier values.
    if (found == media.formats.end() || uiSlash == 0 || uiSlash == std::string_view::npos ||
        !readUnsigned(
            strMap.substr(uiSlash + 1, uiSecond == std::string_view::npos ? uiSecond : uiSecond - uiSlash - 1),
            0xffffffffU, uiClock) ||
        uiClock == 0 ||
        (uiSecond != std::string_view::npos && !readUnsigned(strMap.substr(uiSecond + 1), 255, uiChannels)))
        return;
    found->strEncoding = std::string(strMap.substr(0, uiSlash));
    found->uiClockRate = static_cast<unsigned>(uiClock);
    // Without a third part this writes 0, even over the table's count: "PCMU/8000" turns the
    // preset 1 into 0.
    found->uiChannels = static_cast<unsigned>(uiChannels);
}

// a=fmtp:<payload type> <format specific parameters>
void readFmtp(std::string_view strValue, SdpMedia& media)
{
    strValue = trim(strValue);
    // Only the first blank separates: all that follows it stays one string, inner blanks included.
    // A later fmtp line for the same type replaces the earlier one.
    const std::size_t uiSpace = strValue.find_first_of(" \t");
    std::uint64_t uiType = 0;
    if (!readUnsigned(strValue.substr(0, uiSpace), 127, uiType))
        return;
    for (SdpFormat& format : media.formats)
        if (format.iPayloadType == static_cast<int>(uiType))
            format.strFmtp =
                uiSpace == std::string_view::npos ? std::string() : std::string(trim(strValue.substr(uiSpace)));
}

// What the URL's parts are: the scheme with its colon, "//" and the authority, the path, the query with its "?".
struct UrlParts {
    // All four are views into the text given to splitUrl, which has to outlive them. Joined in
    // order they give that text again without its fragment.
    std::string_view strScheme;
    std::string_view strAuthority; // with its leading "//"
    std::string_view strPath;
    std::string_view strQuery;
};

UrlParts splitUrl(std::string_view strUrl)
{
    UrlParts parts;
    // The fragment goes first, so that a colon, slash or question mark inside it cannot be taken
    // for a separator.
    strUrl = strUrl.substr(0, strUrl.find('#'));
    const std::size_t uiColon = strUrl.find(':');
    // A colon after a slash or question mark belongs to the path or query: "a/b:c" has no scheme.
    if (uiColon != std::string_view::npos && strUrl.substr(0, uiColon).find_first_of("/?") == std::string_view::npos) {
        parts.strScheme = strUrl.substr(0, uiColon + 1);
        strUrl.remove_prefix(uiColon + 1);
    }
    if (strUrl.substr(0, 2) == "//") {
        const std::size_t uiEnd = strUrl.find_first_of("/?", 2);
        parts.strAuthority = strUrl.substr(0, uiEnd);
        strUrl.remove_prefix(parts.strAuthority.size());
    }
    const std::size_t uiQuery = strUrl.find('?');
    parts.strPath = strUrl.substr(0, uiQuery);
    if (uiQuery != std::string_view::npos)
        parts.strQuery = strUrl.substr(uiQuery);
    return parts;
}

// RFC 3986 section 5.2.4.
std::string removeDotSegments(std::string_view strPath)
{
    // Moves the path segment by segment from strPath to strOut, and a ".." takes the last one
    // back. "/a/b/../c" builds "/a", then "/a/b", falls back to "/a" and ends as "/a/c".
    std::string strOut;
    while (!strPath.empty()) {
        if (strPath.substr(0, 3) == "../")
            strPath.remove_prefix(3);
        else if (strPath.substr(0, 2) == "./")
            strPath.remove_prefix(2);
        else if (strPath.substr(0, 3) == "/./")
            strPath.remove_prefix(2);
        else if (strPath == "/.")
            strPath = "/";
        else if (strPath.substr(0, 4) == "/../" || strPath == "/..") {
            // The slash after the dots is kept, as it starts the next segment: "/../c" leaves
            // "/c".
            strPath = strPath.size() == 3 ? std::string_view("/") : strPath.substr(3);
            const std::size_t uiLast = strOut.rfind('/');
            // With nothing left to take back strOut just stays empty, so a path cannot climb above
            // its root: "/../x" gives "/x".
            strOut.erase(uiLast == std::string::npos ? 0 : uiLast);
        } else if (strPath == "." || strPath == "..")
            strPath = std::string_view();
        else {
            // The search starts at 1 because a segment carries its own leading slash. That makes
            // every segment at least one character long, so the loop always advances.
            const std::size_t uiNext = strPath.find('/', 1);
            const std::string_view strSegment = strPath.substr(0, uiNext);
            strOut += strSegment;
            strPath.remove_prefix(strSegment.size());
        }
    }
    return strOut;
}

// An RFC 3986 scheme and its colon start the text.
bool isAbsolute(std::string_view strUrl)
{
    if (strUrl.empty() || !((strUrl[0] >= 'a' && strUrl[0] <= 'z') || (strUrl[0] >= 'A' && strUrl[0] <= 'Z')))
        return false;
    // The first character that a scheme cannot hold decides: "trackID=1" fails at "=", and "a/b:c"
    // at the slash before its colon is reached.
    for (const char c : strUrl) {
        if (c == ':')
            return true;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '+' || c == '-' || c == '.'))
            return false;
    }
    return false;
}

} // namespace

// Gives null for a type that is not listed. The pointer is into formats, so adding to that vector
// may invalidate it.
const SdpFormat* SdpMedia::format(int iPayloadType) const
{
    for (const SdpFormat& oFormat : formats)
        if (oFormat.iPayloadType == iPayloadType)
            return &oFormat;
    return nullptr;
}

// Reads line by line into a local result and moves it to sdp only at the end, so on false the
// caller's sdp is unchanged. Text without a v= line, or beyond one of the size limits, fails as a
// whole; most other unreadable lines are passed over.
bool parseSdp(std::string_view strText, Sdp& sdp)
{
    if (strText.size() > kMaxBody)
        return false;
    Sdp result;
    // Runs parallel to result.media: both grow in the same step, so back() of each is the same
    // section.
    std::vector<bool> vecDirectionGiven;
    bool bVersion = false;
    bool bSkipping = false; // inside a media section whose m= line could not be read
    std::size_t uiPos = 0;
    while (uiPos < strText.size()) {
        std::size_t uiEnd = strText.find('\n', uiPos);
        if (uiEnd == std::string_view::npos)
            uiEnd = strText.size();
        std::string_view strLine = strText.substr(uiPos, uiEnd - uiPos);
        uiPos = uiEnd + 1;
        // Lines may end in CR LF or in LF alone.
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.remove_suffix(1);
        if (trim(strLine).empty())
            continue;
        // The first line that is not blank has to be the version; its value is not looked at.
        if (!bVersion) {
            if (strLine.substr(0, 2) != "v=")
                return false;
            bVersion = true;
            continue;
        }
        if (strLine.size() < 2 || strLine[1] != '=')
            continue;
        const std::string_view strValue = strLine.substr(2);
        if (strLine[0] == 'm') {
            if (result.media.size() >= kMaxSdpMedia)
                return false;
            SdpMedia media;
            // After an unreadable m= line its attributes are skipped up to the next m= line;
            // otherwise they would be added to the section before it, or to the session.
            bSkipping = !readMediaLine(strValue, media);
            if (!bSkipping) {
                result.media.push_back(std::move(media));
                vecDirectionGiven.push_back(false);
            }
            continue;
        }
        if (strLine[0] != 'a' || bSkipping)
            continue;
        // Taken anew for each line, because a push_back to result.media may move its elements.
        // Null means that no section has been read yet, and the attribute is the session's.
        SdpMedia* pMedia = result.media.empty() ? nullptr : &result.media.back();
        auto& attributes = pMedia ? pMedia->attributes : result.attributes;
        if (attributes.size() >= kMaxSdpAttributes)
            return false;
        // Only the first colon separates, so a control URL keeps its own colons. A bare
        // "a=recvonly" has no colon: the whole is the name and the value is empty.
        const std::size_t uiColon = strValue.find(':');
        const std::string strName(trim(strValue.substr(0, uiColon)));
        const std::string_view strAttribute =
            uiColon == std::string_view::npos ? std::string_view() : trim(strValue.substr(uiColon + 1));
        // Every attribute is kept here in order, repeats included, also those read into fields
        // below. In the fields a later line replaces an earlier one.
        attributes.emplace_back(strName, std::string(strAttribute));
        Direction eDirection = Direction::SendRecv;
        if (strName == "control")
            (pMedia ? pMedia->strControl : result.strControl) = std::string(strAttribute);
        else if (strName == "range")
            (pMedia ? pMedia->strRange : result.strRange) = std::string(strAttribute);
        else if (readDirection(strName, eDirection)) {
            if (!pMedia)
                result.eDirection = eDirection;
            else {
                pMedia->eDirection = eDirection;
                vecDirectionGiven.back() = true;
            }
        } else if (pMedia && strName == "rtpmap")
            readRtpmap(strAttribute, *pMedia);
        else if (pMedia && strName == "fmtp")
            readFmtp(strAttribute, *pMedia);
    }
    if (!bVersion)
        return false;
    // A section that named no direction takes the session's. The separate flag is needed because a
    // section's eDirection alone does not show whether a line set it.
    for (std::size_t i = 0; i < result.media.size(); ++i)
        if (!vecDirectionGiven[i])
            result.media[i].eDirection = result.eDirection;
    sdp = std::move(result);
    return true;
}

// Resolves a control against the base by the first form that fits: the base itself, an absolute
// URL, "//" authority, "/" path, "?" query, then a relative path. With base path "/a/b", "t1"
// gives "/a/t1"; with "/a/b/" it gives "/a/b/t1".
std::string resolveControl(std::string_view strBase, std::string_view strControl)
{
    strControl = trim(strControl);
    if (strControl.empty() || strControl == "*")
        return std::string(strBase);
    if (isAbsolute(strControl))
        return std::string(strControl);
    const UrlParts base = splitUrl(strBase);
    const UrlParts control = splitUrl(strControl);
    std::string strOut(base.strScheme);
    // Only the scheme comes from the base here; authority, path and query are the control's.
    if (strControl.substr(0, 2) == "//")
        return strOut + std::string(control.strAuthority) + removeDotSegments(control.strPath) +
               std::string(control.strQuery);
    strOut += base.strAuthority;
    if (strControl.front() == '/')
        return strOut + removeDotSegments(control.strPath) + std::string(control.strQuery);
    if (strControl.front() == '?')
        return strOut + std::string(base.strPath) + std::string(strControl);
    // RFC 3986 5.2.3: merged with the base path up to its last "/", then without its dot segments.
    std::string strMerged;
    // What follows the base's last slash is dropped, and its query too. A base with an authority
    // but no path gets "/", so that the control does not run into the host name.
    const std::size_t uiLast = base.strPath.rfind('/');
    if (uiLast != std::string_view::npos)
        strMerged = std::string(base.strPath.substr(0, uiLast + 1));
    else if (!base.strAuthority.empty())
        strMerged = "/";
    strMerged += control.strPath;
    return strOut + removeDotSegments(strMerged) + std::string(control.strQuery);
}

// Content-Base goes before Content-Location, and the request URL is used when neither has a value.
// A relative header value is itself resolved against the request URL.
std::string describeBase(const Message& answer, std::string_view strRequestUrl)
{
    for (const char* pszHeader : {"Content-Base", "Content-Location"}) {
        const std::string* pstrValue = answer.headers.find(pszHeader);
        if (pstrValue && !trim(*pstrValue).empty())
            return isAbsolute(trim(*pstrValue)) ? std::string(trim(*pstrValue))
                                                : resolveControl(strRequestUrl, *pstrValue);
    }
    return std::string(strRequestUrl);
}

// Gives the URL that comes from putting the control after the whole base, for comparison with
// resolveControl: with base path "/a/b", "t1" gives "/a/b/t1" here and "/a/t1" there. The result
// is empty when both agree, as with "/a/b/", or when the control is not a relative path.
std::string appendedControl(std::string_view strBase, std::string_view strControl)
{
    strControl = trim(strControl);
    if (strControl.empty() || strControl == "*" || isAbsolute(strControl) || strControl.front() == '/' ||
        strControl.front() == '?' || strBase.empty())
        return std::string();
    std::string strAppended(strBase.substr(0, strBase.find('#')));
    if (strAppended.back() != '/')
        strAppended += '/';
    strAppended += strControl;
    return strAppended == resolveControl(strBase, strControl) ? std::string() : strAppended;
}

namespace {

// What names a stream whatever the form of its host: the path and query, without a trailing "/".
std::string streamKey(std::string_view strBase, std::string_view strUrl)
{
    // Held in a local because the parts below are views into it.
    const std::string strResolved = resolveControl(strBase, strUrl);
    const UrlParts parts = splitUrl(strResolved);
    std::string strKey = std::string(parts.strPath) + std::string(parts.strQuery);
    // Slashes at the very end go, however many, so "/a/t1/" and "/a/t1" give one key.
    while (!strKey.empty() && strKey.back() == '/')
        strKey.pop_back();
    return strKey;
}

} // namespace

// Returns, for each stream, the index of its control, or -1. Three passes go from strict to loose:
// the same text, the same key, then the order of the list. A control once claimed is out of reach
// for later streams, so no two streams share a track.
std::vector<int> matchRtpInfo(const std::vector<RtpInfo>& vecStreams, const std::vector<std::string>& vecControls,
                              std::string_view strBase)
{
    std::vector<int> vecTrack(vecStreams.size(), -1);
    std::vector<bool> vecNamed(vecControls.size(), false);
    const auto claim = [&](std::size_t uiStream, std::size_t uiTrack) {
        vecTrack[uiStream] = static_cast<int>(uiTrack);
        vecNamed[uiTrack] = true;
    };
    // As written first, so that a looser match never takes a track that another stream names exactly.
    for (std::size_t s = 0; s < vecStreams.size(); ++s)
        for (std::size_t t = 0; t < vecControls.size(); ++t)
            if (!vecNamed[t] && vecControls[t] == vecStreams[s].strUrl) {
                claim(s, t);
                break;
            }
    for (std::size_t s = 0; s < vecStreams.size(); ++s) {
        if (vecTrack[s] >= 0)
            continue;
        // Both sides are resolved against the same base, so a relative URL can match an absolute
        // one, and a differing host does not matter.
        const std::string strKey = streamKey(strBase, vecStreams[s].strUrl);
        for (std::size_t t = 0; t < vecControls.size(); ++t)
            if (!vecNamed[t] && streamKey(strBase, vecControls[t]) == strKey) {
                claim(s, t);
                break;
            }
    }
    // Streams still unmatched take the unclaimed controls in order. If of two streams only the
    // second names control 0, the first gets control 1 and the result is {1, 0}. Streams beyond
    // the number of controls keep -1.
    std::size_t uiNext = 0;
    for (std::size_t s = 0; s < vecStreams.size(); ++s) {
        if (vecTrack[s] >= 0)
            continue;
        while (uiNext < vecControls.size() && vecNamed[uiNext])
            ++uiNext;
        if (uiNext < vecControls.size())
            claim(s, uiNext);
    }
    return vecTrack;
}

} // namespace trgst::rtsp
