// The values of the RTSP headers that the client acts on (RFC 2326 section 12): Transport, Session, RTP-Info,
// Range, Scale and Speed, and the option tags of Require and Unsupported.
#include "platform/media/rtsp_wire.h"

#include "platform/media/rtsp_text.h"

#include <cmath>
#include <cstdio>

namespace trgst::rtsp {

namespace {

// The parts of `strText` between the separators that stand outside quotation marks.
std::vector<std::string_view> split(std::string_view strText, char cSeparator)
{
    std::vector<std::string_view> vecParts;
    bool bQuoted = false;
    std::size_t uiStart = 0;
    for (std::size_t i = 0; i < strText.size(); ++i) {
        if (strText[i] == '"')
            bQuoted = !bQuoted;
        else if (strText[i] == cSeparator && !bQuoted) {
            vecParts.push_back(strText.substr(uiStart, i - uiStart));
            uiStart = i + 1;
        }
    }
    vecParts.push_back(strText.substr(uiStart));
    return vecParts;
}

// "name=value" or "name" alone, both trimmed.
void nameAndValue(std::string_view strParam, std::string_view& strName, std::string_view& strValue)
{
    const std::size_t uiEquals = strParam.find('=');
    strName = trim(strParam.substr(0, uiEquals));
    strValue = uiEquals == std::string_view::npos ? std::string_view() : trim(strParam.substr(uiEquals + 1));
}

std::string_view unquoted(std::string_view strValue)
{
    if (strValue.size() >= 2 && strValue.front() == '"' && strValue.back() == '"')
        return strValue.substr(1, strValue.size() - 2);
    return strValue;
}

// An address or a mode: visible characters that do not separate parameters (an unbalanced quotation mark, which
// would swallow the parameters after it, included).
bool plainValue(std::string_view strValue, std::string& strOut)
{
    for (const char c : strValue)
        if (c < 0x20 || c >= 0x7f || c == '"' || c == ';')
            return false;
    strOut = std::string(strValue);
    return true;
}

// "a" or "a-b", each 0 to `iMax`.
bool readPair(std::string_view strValue, int iMax, int aiPair[2])
{
    const std::size_t uiDash = strValue.find('-');
    std::uint64_t uiFirst = 0;
    std::uint64_t uiSecond = 0;
    if (!readUnsigned(trim(strValue.substr(0, uiDash)), static_cast<std::uint64_t>(iMax), uiFirst))
        return false;
    if (uiDash != std::string_view::npos &&
        !readUnsigned(trim(strValue.substr(uiDash + 1)), static_cast<std::uint64_t>(iMax), uiSecond))
        return false;
    aiPair[0] = static_cast<int>(uiFirst);
    aiPair[1] = uiDash == std::string_view::npos ? -1 : static_cast<int>(uiSecond);
    return true;
}

bool readHex32(std::string_view strValue, std::uint32_t& uiValue)
{
    if (strValue.empty() || strValue.size() > 8)
        return false;
    std::uint32_t uiResult = 0;
    for (const char c : strValue) {
        const char cLower = lowerAscii(c);
        int iDigit = 0;
        if (isDigit(c))
            iDigit = c - '0';
        else if (cLower >= 'a' && cLower <= 'f')
            iDigit = cLower - 'a' + 10;
        else
            return false;
        uiResult = uiResult << 4 | static_cast<std::uint32_t>(iDigit);
    }
    uiValue = uiResult;
    return true;
}

// ["-"] 1*DIGIT ["." *DIGIT], at most 15 digits before the point.
bool readDecimal(std::string_view strText, bool bSigned, double& dValue)
{
    bool bNegative = false;
    if (bSigned && !strText.empty() && strText.front() == '-') {
        bNegative = true;
        strText.remove_prefix(1);
    }
    const std::size_t uiPoint = strText.find('.');
    const std::string_view strWhole = strText.substr(0, uiPoint);
    std::uint64_t uiWhole = 0;
    if (strWhole.size() > 15 || !readUnsigned(strWhole, UINT64_MAX, uiWhole))
        return false;
    double dResult = static_cast<double>(uiWhole);
    if (uiPoint != std::string_view::npos) {
        double dScale = 0.1;
        for (const char c : strText.substr(uiPoint + 1)) {
            if (!isDigit(c))
                return false;
            dResult += (c - '0') * dScale;
            dScale /= 10;
        }
    }
    dValue = bNegative ? -dResult : dResult;
    return true;
}

// `dValue` with `iDigits` decimals, the trailing zeros of the fraction dropped when `bTrim`.
std::string decimalText(double dValue, int iDigits, bool bTrim)
{
    long long llScale = 1;
    for (int i = 0; i < iDigits; ++i)
        llScale *= 10;
    const long long llScaled = std::llround(std::fabs(dValue) * static_cast<double>(llScale));
    std::string strText = dValue < 0 && llScaled != 0 ? "-" : "";
    strText += std::to_string(llScaled / llScale);
    std::string strFraction = std::to_string(llScaled % llScale);
    strFraction.insert(0, static_cast<std::size_t>(iDigits) - strFraction.size(), '0');
    if (bTrim)
        while (!strFraction.empty() && strFraction.back() == '0')
            strFraction.pop_back();
    if (!strFraction.empty())
        strText += "." + strFraction;
    return strText;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long long daysFromCivil(long long llYear, unsigned uiMonth, unsigned uiDay)
{
    llYear -= uiMonth <= 2;
    const long long llEra = (llYear >= 0 ? llYear : llYear - 399) / 400;
    const auto uiYearOfEra = static_cast<unsigned>(llYear - llEra * 400);
    const unsigned uiDayOfYear = (153 * (uiMonth + (uiMonth > 2 ? -3 : 9)) + 2) / 5 + uiDay - 1;
    const unsigned uiDayOfEra = uiYearOfEra * 365 + uiYearOfEra / 4 - uiYearOfEra / 100 + uiDayOfYear;
    return llEra * 146097 + static_cast<long long>(uiDayOfEra) - 719468;
}

void civilFromDays(long long llDays, long long& llYear, unsigned& uiMonth, unsigned& uiDay)
{
    llDays += 719468;
    const long long llEra = (llDays >= 0 ? llDays : llDays - 146096) / 146097;
    const auto uiDayOfEra = static_cast<unsigned>(llDays - llEra * 146097);
    const unsigned uiYearOfEra = (uiDayOfEra - uiDayOfEra / 1460 + uiDayOfEra / 36524 - uiDayOfEra / 146096) / 365;
    const unsigned uiDayOfYear = uiDayOfEra - (365 * uiYearOfEra + uiYearOfEra / 4 - uiYearOfEra / 100);
    const unsigned uiMp = (5 * uiDayOfYear + 2) / 153;
    uiDay = uiDayOfYear - (153 * uiMp + 2) / 5 + 1;
    uiMonth = uiMp < 10 ? uiMp + 3 : uiMp - 9;
    llYear = static_cast<long long>(uiYearOfEra) + llEra * 400 + (uiMonth <= 2);
}

unsigned digitsAt(std::string_view strText, std::size_t uiPos, std::size_t uiCount)
{
    unsigned uiValue = 0;
    for (std::size_t i = uiPos; i < uiPos + uiCount; ++i)
        uiValue = uiValue * 10 + static_cast<unsigned>(strText[i] - '0');
    return uiValue;
}

// YYYYMMDDThhmmss[.fraction]Z as seconds since 1970.
bool readClockTime(std::string_view strText, double& dSeconds)
{
    if (strText.size() < 16 || strText[8] != 'T' || strText.back() != 'Z')
        return false;
    for (std::size_t i = 0; i < 15; ++i)
        if (i != 8 && !isDigit(strText[i]))
            return false;
    const unsigned uiMonth = digitsAt(strText, 4, 2);
    const unsigned uiDay = digitsAt(strText, 6, 2);
    const unsigned uiHour = digitsAt(strText, 9, 2);
    const unsigned uiMinute = digitsAt(strText, 11, 2);
    const unsigned uiSecond = digitsAt(strText, 13, 2);
    if (uiMonth < 1 || uiMonth > 12 || uiDay < 1 || uiDay > 31 || uiHour > 23 || uiMinute > 59 || uiSecond > 60)
        return false;
    double dFraction = 0;
    const std::string_view strFraction = strText.substr(15, strText.size() - 16);
    if (!strFraction.empty()) {
        if (strFraction.front() != '.' || !readDecimal("0" + std::string(strFraction), false, dFraction))
            return false;
    }
    const long long llDays = daysFromCivil(digitsAt(strText, 0, 4), uiMonth, uiDay);
    dSeconds = static_cast<double>(llDays * 86400 + uiHour * 3600 + uiMinute * 60 + uiSecond) + dFraction;
    return true;
}

std::string clockText(double dSeconds)
{
    const double dWhole = std::floor(dSeconds);
    long long llSeconds = static_cast<long long>(dWhole);
    long long llMillis = std::llround((dSeconds - dWhole) * 1000);
    if (llMillis == 1000) {
        ++llSeconds;
        llMillis = 0;
    }
    const long long llDays = (llSeconds >= 0 ? llSeconds : llSeconds - 86399) / 86400;
    const long long llOfDay = llSeconds - llDays * 86400;
    long long llYear = 0;
    unsigned uiMonth = 0;
    unsigned uiDay = 0;
    civilFromDays(llDays, llYear, uiMonth, uiDay);
    char szText[96] = {};
    std::snprintf(szText, sizeof szText, "%04lld%02u%02uT%02lld%02lld%02lld", llYear, uiMonth, uiDay, llOfDay / 3600,
                  llOfDay / 60 % 60, llOfDay % 60);
    std::string strText = szText;
    if (llMillis != 0)
        strText += decimalText(static_cast<double>(llMillis) / 1000, 3, true).substr(1);
    return strText + "Z";
}

// npt-time: "now", seconds with a fraction, or [h]h:mm:ss with a fraction.
bool readNptTime(std::string_view strText, bool& bNow, double& dSeconds)
{
    bNow = false;
    if (strText == "now") {
        bNow = true;
        return true;
    }
    const std::size_t uiColon = strText.find(':');
    if (uiColon == std::string_view::npos)
        return readDecimal(strText, false, dSeconds);
    const std::size_t uiSecondColon = strText.find(':', uiColon + 1);
    if (uiSecondColon == std::string_view::npos || uiSecondColon == uiColon + 1 || uiSecondColon > uiColon + 3)
        return false;
    std::uint64_t uiHours = 0;
    std::uint64_t uiMinutes = 0;
    double dSecond = 0;
    if (!readUnsigned(strText.substr(0, uiColon), 999999, uiHours) ||
        !readUnsigned(strText.substr(uiColon + 1, uiSecondColon - uiColon - 1), 59, uiMinutes) ||
        !readDecimal(strText.substr(uiSecondColon + 1), false, dSecond) || dSecond >= 60)
        return false;
    dSeconds = static_cast<double>(uiHours * 3600 + uiMinutes * 60) + dSecond;
    return true;
}

} // namespace

bool parseTransport(std::string_view strValue, Transport& transport)
{
    const std::vector<std::string_view> vecParams = split(split(strValue, ',').front(), ';');
    Transport result;
    // transport-protocol/profile[/lower-transport]
    const std::vector<std::string_view> vecSpec = split(trim(vecParams.front()), '/');
    if (vecSpec.size() < 2 || vecSpec.size() > 3 || !equalsNoCase(vecSpec[0], "RTP") || vecSpec[1].empty())
        return false;
    result.strProtocol = "RTP";
    result.strProfile = std::string(vecSpec[1]);
    for (char& c : result.strProfile)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (vecSpec.size() == 3) {
        if (equalsNoCase(vecSpec[2], "TCP"))
            result.bTcp = true;
        else if (!equalsNoCase(vecSpec[2], "UDP"))
            return false;
    }
    for (std::size_t i = 1; i < vecParams.size(); ++i) {
        std::string_view strName;
        std::string_view strParam;
        nameAndValue(vecParams[i], strName, strParam);
        // Each parameter is read into a copy: one in another form than RFC 2326 12.39 writes (an ssrc in decimal,
        // a port out of range) is passed over as if it were not given, as is one that the client does not know.
        Transport one = result;
        bool bRead = true;
        if (equalsNoCase(strName, "unicast"))
            one.bUnicast = true;
        else if (equalsNoCase(strName, "multicast"))
            one.bMulticast = true;
        else if (equalsNoCase(strName, "client_port"))
            bRead = readPair(strParam, 65535, one.aiClientPort);
        else if (equalsNoCase(strName, "server_port"))
            bRead = readPair(strParam, 65535, one.aiServerPort);
        else if (equalsNoCase(strName, "interleaved"))
            bRead = readPair(strParam, 255, one.aiInterleaved);
        else if (equalsNoCase(strName, "port"))
            bRead = readPair(strParam, 65535, one.aiPort);
        else if (equalsNoCase(strName, "ssrc"))
            bRead = one.bSsrc = readHex32(strParam, one.uiSsrc);
        else if (equalsNoCase(strName, "ttl")) {
            std::uint64_t uiTtl = 0;
            bRead = readUnsigned(strParam, 255, uiTtl);
            one.iTtl = static_cast<int>(uiTtl);
        } else if (equalsNoCase(strName, "destination"))
            bRead = plainValue(unquoted(strParam), one.strDestination);
        else if (equalsNoCase(strName, "source"))
            bRead = plainValue(unquoted(strParam), one.strSource);
        else if (equalsNoCase(strName, "mode")) {
            bRead = plainValue(trim(unquoted(strParam)), one.strMode);
            for (char& c : one.strMode)
                c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
        if (bRead)
            result = std::move(one);
    }
    transport = std::move(result);
    return true;
}

std::string writeTransport(const Transport& transport)
{
    std::string strText = transport.strProtocol + "/" + transport.strProfile;
    if (transport.bTcp)
        strText += "/TCP";
    strText += transport.bMulticast ? ";multicast" : ";unicast";
    const auto pair = [&strText](const char* pszName, const int aiPair[2]) {
        if (aiPair[0] < 0)
            return;
        strText += std::string(";") + pszName + "=" + std::to_string(aiPair[0]);
        if (aiPair[1] >= 0)
            strText += "-" + std::to_string(aiPair[1]);
    };
    if (!transport.strDestination.empty())
        strText += ";destination=" + transport.strDestination;
    pair("interleaved", transport.aiInterleaved);
    pair("client_port", transport.aiClientPort);
    pair("server_port", transport.aiServerPort);
    pair("port", transport.aiPort);
    if (transport.iTtl >= 0)
        strText += ";ttl=" + std::to_string(transport.iTtl);
    if (transport.bSsrc) {
        char szSsrc[9] = {};
        std::snprintf(szSsrc, sizeof szSsrc, "%08X", transport.uiSsrc);
        strText += std::string(";ssrc=") + szSsrc;
    }
    if (!transport.strMode.empty())
        strText += ";mode=\"" + transport.strMode + "\"";
    return strText;
}

bool parseSession(std::string_view strValue, SessionHeader& session)
{
    const std::size_t uiSemicolon = strValue.find(';');
    const std::string_view strId = trim(strValue.substr(0, uiSemicolon));
    if (strId.empty() || strId.size() > 256)
        return false;
    for (const char c : strId)
        if (c <= 0x20 || c >= 0x7f)
            return false;
    SessionHeader result;
    result.strId = std::string(strId);
    if (uiSemicolon != std::string_view::npos) {
        for (const std::string_view strParam : split(strValue.substr(uiSemicolon + 1), ';')) {
            std::string_view strName;
            std::string_view strParamValue;
            nameAndValue(strParam, strName, strParamValue);
            std::uint64_t uiTimeout = 0;
            if (equalsNoCase(strName, "timeout") && readUnsigned(strParamValue, 86400, uiTimeout) && uiTimeout > 0)
                result.uiTimeout = static_cast<unsigned>(uiTimeout);
        }
    }
    session = std::move(result);
    return true;
}

bool parseRtpInfo(std::string_view strValue, std::vector<RtpInfo>& vecStreams)
{
    // A URL may hold commas and semicolons itself: a stream starts only at a comma before "url=", and a parameter
    // only at a semicolon before a name that RTP-Info has.
    std::vector<RtpInfo> vecResult;
    std::vector<std::string_view> vecEntries;
    std::size_t uiStart = 0;
    for (std::size_t i = 0; i <= strValue.size(); ++i) {
        if (i < strValue.size() && !(strValue[i] == ',' && startsWithNoCase(trim(strValue.substr(i + 1)), "url=")))
            continue;
        vecEntries.push_back(trim(strValue.substr(uiStart, i - uiStart)));
        uiStart = i + 1;
    }
    if (vecEntries.size() > kMaxRtpInfo)
        return false;
    for (const std::string_view strEntry : vecEntries) {
        RtpInfo info;
        std::size_t uiPos = 0;
        bool bUrl = false;
        while (uiPos < strEntry.size()) {
            std::size_t uiEnd = uiPos;
            for (;;) {
                uiEnd = strEntry.find(';', uiEnd);
                if (uiEnd == std::string_view::npos)
                    break;
                const std::string_view strAfter = trim(strEntry.substr(uiEnd + 1));
                if (startsWithNoCase(strAfter, "seq=") || startsWithNoCase(strAfter, "rtptime=") ||
                    startsWithNoCase(strAfter, "url=") || startsWithNoCase(strAfter, "ssrc="))
                    break;
                ++uiEnd;
            }
            std::string_view strName;
            std::string_view strParam;
            nameAndValue(strEntry.substr(uiPos, uiEnd == std::string_view::npos ? uiEnd : uiEnd - uiPos), strName,
                         strParam);
            std::uint64_t uiNumber = 0;
            if (equalsNoCase(strName, "url")) {
                info.strUrl = std::string(unquoted(strParam));
                bUrl = !info.strUrl.empty();
            } else if (equalsNoCase(strName, "seq")) {
                if (!readUnsigned(strParam, 65535, uiNumber))
                    return false;
                info.bSeq = true;
                info.uiSeq = static_cast<std::uint16_t>(uiNumber);
            } else if (equalsNoCase(strName, "rtptime")) {
                if (!readUnsigned(strParam, 0xffffffffU, uiNumber))
                    return false;
                info.bRtptime = true;
                info.uiRtptime = static_cast<std::uint32_t>(uiNumber);
            }
            if (uiEnd == std::string_view::npos)
                break;
            uiPos = uiEnd + 1;
        }
        if (!bUrl)
            return false;
        vecResult.push_back(std::move(info));
    }
    vecStreams = std::move(vecResult);
    return true;
}

bool parseRange(std::string_view strValue, Range& range)
{
    std::string_view strUnit;
    std::string_view strSpan;
    nameAndValue(split(strValue, ';').front(), strUnit, strSpan);
    const std::size_t uiDash = strSpan.find('-');
    if (uiDash == std::string_view::npos)
        return false;
    const std::string_view strFrom = trim(strSpan.substr(0, uiDash));
    const std::string_view strTo = trim(strSpan.substr(uiDash + 1));
    Range result;
    if (equalsNoCase(strUnit, "npt")) {
        result.eUnit = Range::Unit::Npt;
        bool bNow = false;
        if (!strFrom.empty()) {
            if (!readNptTime(strFrom, bNow, result.dStart))
                return false;
            result.bNow = bNow;
            result.bStart = !bNow;
        }
        if (!strTo.empty()) {
            if (!readNptTime(strTo, bNow, result.dEnd) || bNow)
                return false;
            result.bEnd = true;
        }
    } else if (equalsNoCase(strUnit, "clock")) {
        result.eUnit = Range::Unit::Clock;
        if (!strFrom.empty()) {
            if (!readClockTime(strFrom, result.dStart))
                return false;
            result.bStart = true;
        }
        if (!strTo.empty()) {
            if (!readClockTime(strTo, result.dEnd))
                return false;
            result.bEnd = true;
        }
    } else {
        return false;
    }
    // "-" alone, and "now-" with an end, name no range.
    if ((!result.bStart && !result.bNow && !result.bEnd) || (result.bNow && result.bEnd))
        return false;
    range = result;
    return true;
}

std::string writeRange(const Range& range)
{
    if (range.eUnit == Range::Unit::Clock) {
        std::string strText = "clock=";
        if (range.bStart)
            strText += clockText(range.dStart);
        strText += "-";
        if (range.bEnd)
            strText += clockText(range.dEnd);
        return strText;
    }
    std::string strText = "npt=";
    if (range.bNow)
        strText += "now";
    else if (range.bStart)
        strText += decimalText(range.dStart, 3, true);
    strText += "-";
    if (range.bEnd)
        strText += decimalText(range.dEnd, 3, true);
    return strText;
}

bool parseScale(std::string_view strValue, double& dScale)
{
    double dValue = 0;
    if (!readDecimal(trim(strValue), true, dValue) || dValue == 0)
        return false;
    dScale = dValue;
    return true;
}

std::string writeScale(double dScale)
{
    return decimalText(dScale, 3, false);
}

bool namesTag(const Headers& headers, std::string_view strName, std::string_view strTag)
{
    for (const std::string& strValue : headers.all(strName))
        for (const std::string_view strListed : split(strValue, ','))
            if (trim(strListed) == strTag)
                return true;
    return false;
}

void requireTag(Headers& headers, std::string_view strTag)
{
    for (auto& item : headers.items)
        if (equalsNoCase(item.first, "Require")) {
            item.second += ", ";
            item.second += strTag;
            return;
        }
    headers.add("Require", std::string(strTag));
}

} // namespace trgst::rtsp
