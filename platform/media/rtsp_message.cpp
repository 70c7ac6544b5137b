// RTSP messages (RFC 2326 section 4, 6 and 7): the headers, the reader of a connection's messages, the writer of
// requests.
#include "platform/media/rtsp_wire.h"

#include "platform/media/rtsp_text.h"

#include <cstring>

namespace trgst::rtsp {

namespace {

// A header name or method: RFC 2616 token characters.
bool isToken(std::string_view strText)
{
    if (strText.empty())
        return false;
    for (const char c : strText) {
        const auto uc = static_cast<unsigned char>(c);
        if (uc <= 0x20 || uc >= 0x7f || std::strchr("()<>@,;:\\\"/[]?={}", c))
            return false;
    }
    return true;
}

// A header value may hold tabs and any byte from a space up, but no line break or other control character.
bool isValueText(std::string_view strText)
{
    for (const char c : strText) {
        const auto uc = static_cast<unsigned char>(c);
        if ((uc < 0x20 && c != '\t') || uc == 0x7f)
            return false;
    }
    return true;
}

// Where the line that starts at `uiFrom` ends and how long its end is (1 or 2): false when the bytes so far do not
// show it yet (a CR at the very end might be followed by its LF).
bool lineEnd(const std::uint8_t* pucData, std::size_t uiSize, std::size_t uiFrom, std::size_t& uiEnd,
             std::size_t& uiEndSize)
{
    for (std::size_t i = uiFrom; i < uiSize; ++i) {
        if (pucData[i] == '\n') {
            uiEnd = i;
            uiEndSize = 1;
            return true;
        }
        if (pucData[i] == '\r') {
            if (i + 1 == uiSize)
                return false;
            uiEnd = i;
            uiEndSize = pucData[i + 1] == '\n' ? 2 : 1;
            return true;
        }
    }
    return false;
}

bool readStartLine(std::string_view strLine, Message& message)
{
    if (strLine.substr(0, 5) == "RTSP/") {
        // RTSP/d.d SP 3DIGIT [SP reason]
        if (strLine.size() < 12 || !isDigit(strLine[5]) || strLine[6] != '.' || !isDigit(strLine[7]) ||
            strLine[8] != ' ' || !isDigit(strLine[9]) || !isDigit(strLine[10]) || !isDigit(strLine[11]) ||
            strLine[9] == '0' || (strLine.size() > 12 && strLine[12] != ' '))
            return false;
        message.bResponse = true;
        message.iStatus = (strLine[9] - '0') * 100 + (strLine[10] - '0') * 10 + (strLine[11] - '0');
        message.strReason = std::string(strLine.size() > 13 ? strLine.substr(13) : std::string_view());
        return isValueText(message.strReason);
    }
    // Method SP Request-URI SP RTSP/d.d
    const std::size_t uiFirst = strLine.find(' ');
    const std::size_t uiSecond = uiFirst == std::string_view::npos ? uiFirst : strLine.find(' ', uiFirst + 1);
    if (uiSecond == std::string_view::npos)
        return false;
    const std::string_view strMethod = strLine.substr(0, uiFirst);
    const std::string_view strUri = strLine.substr(uiFirst + 1, uiSecond - uiFirst - 1);
    const std::string_view strVersion = strLine.substr(uiSecond + 1);
    if (!isToken(strMethod) || strUri.empty() || !isValueText(strUri) || strVersion.size() != 8 ||
        strVersion.substr(0, 5) != "RTSP/" || !isDigit(strVersion[5]) || strVersion[6] != '.' ||
        !isDigit(strVersion[7]))
        return false;
    message.bResponse = false;
    message.strMethod = std::string(strMethod);
    message.strUri = std::string(strUri);
    return true;
}

} // namespace

bool Headers::add(std::string strName, std::string strValue)
{
    if (!isToken(strName) || !isValueText(strValue))
        return false;
    items.emplace_back(std::move(strName), std::move(strValue));
    return true;
}

const std::string* Headers::find(std::string_view strName) const
{
    for (const auto& item : items)
        if (equalsNoCase(item.first, strName))
            return &item.second;
    return nullptr;
}

std::vector<std::string> Headers::all(std::string_view strName) const
{
    std::vector<std::string> vecValues;
    for (const auto& item : items)
        if (equalsNoCase(item.first, strName))
            vecValues.push_back(item.second);
    return vecValues;
}

long Message::cseq() const
{
    const std::string* pstrValue = headers.find("CSeq");
    std::uint64_t uiValue = 0;
    if (!pstrValue || !readUnsigned(trim(*pstrValue), 0x7fffffff, uiValue))
        return -1;
    return static_cast<long>(uiValue);
}

void StreamReader::feed(const std::uint8_t* pucData, std::size_t uiSize)
{
    if (uiSize == 0)
        return;
    std::memcpy(space(uiSize), pucData, uiSize);
    commit(uiSize);
}

std::uint8_t* StreamReader::space(std::size_t uiWant)
{
    if (m_uiStart > 0) {
        // What was given out goes; offsets of the head being read count from m_uiStart and so stay valid.
        std::memmove(m_vecBuffer.data(), m_vecBuffer.data() + m_uiStart, m_uiUsed - m_uiStart);
        m_uiUsed -= m_uiStart;
        m_uiStart = 0;
    }
    if (m_vecBuffer.size() < m_uiUsed + uiWant)
        m_vecBuffer.resize(m_uiUsed + uiWant);
    return m_vecBuffer.data() + m_uiUsed;
}

void StreamReader::commit(std::size_t uiSize)
{
    m_uiUsed = std::min(m_uiUsed + uiSize, m_vecBuffer.size());
}

StreamReader::Result StreamReader::fail(Failure eFailure)
{
    m_eFailure = eFailure;
    // Nothing more is read from a failed connection: its bytes go at once.
    m_vecBuffer = std::vector<std::uint8_t>();
    m_uiStart = m_uiUsed = 0;
    m_message = Message();
    return Result::Error;
}

const char* StreamReader::failureText() const
{
    switch (m_eFailure) {
    case Failure::None:
        return "no failure";
    case Failure::HeadTooLong:
        return "status line and headers over their bound";
    case Failure::BodyTooLong:
        return "body over its bound";
    case Failure::Malformed:
        return "malformed message";
    }
    return "malformed message";
}

StreamReader::Result StreamReader::next(Item& item)
{
    if (m_eFailure != Failure::None)
        return Result::Error;
    if (!m_bHead && m_uiLineStart == 0) {
        // Between items a '$' starts an interleaved frame, and a letter a message ("RTSP/" or a method). Any other
        // byte (empty lines, or what a server lets slip between its frames) is passed over up to the next of them.
        while (m_uiStart < m_uiUsed) {
            const std::uint8_t uc = m_vecBuffer[m_uiStart];
            if (uc == '$' || (uc >= 'A' && uc <= 'Z') || (uc >= 'a' && uc <= 'z'))
                break;
            ++m_uiStart;
        }
        if (m_uiStart == m_uiUsed)
            return Result::NeedMore;
        if (m_vecBuffer[m_uiStart] == '$')
            return readFrame(item);
    }
    return readMessage(item);
}

StreamReader::Result StreamReader::readMessage(Item& item)
{
    const std::uint8_t* pucHead = m_vecBuffer.data() + m_uiStart;
    const std::size_t uiHave = m_uiUsed - m_uiStart;
    while (!m_bHead) {
        std::size_t uiEnd = 0;
        std::size_t uiEndSize = 0;
        if (!lineEnd(pucHead, uiHave, m_uiLineStart, uiEnd, uiEndSize)) {
            if (uiHave - m_uiLineStart > kMaxLine || uiHave > kMaxHead)
                return fail(Failure::HeadTooLong);
            return Result::NeedMore;
        }
        if (uiEnd - m_uiLineStart > kMaxLine || uiEnd + uiEndSize > kMaxHead)
            return fail(Failure::HeadTooLong);
        const bool bEmpty = uiEnd == m_uiLineStart;
        m_uiLineStart = uiEnd + uiEndSize;
        if (!bEmpty) {
            if (++m_uiLines > kMaxHeaderLines + 1)
                return fail(Failure::HeadTooLong);
            continue;
        }
        // The head is whole: read it once.
        m_uiHeadSize = m_uiLineStart;
        m_uiLineStart = 0;
        m_uiLines = 0;
        m_message = Message();
        std::size_t uiPos = 0;
        bool bStart = true;
        bool bLength = false;
        while (uiPos < m_uiHeadSize) {
            // The whole buffer, not just the head: a CR that ends the head was told from a CRLF by what follows.
            if (!lineEnd(pucHead, uiHave, uiPos, uiEnd, uiEndSize))
                return fail(Failure::Malformed);
            const std::string_view strLine(reinterpret_cast<const char*>(pucHead) + uiPos, uiEnd - uiPos);
            uiPos = uiEnd + uiEndSize;
            if (strLine.empty())
                break;
            if (bStart) {
                if (!readStartLine(strLine, m_message))
                    return fail(Failure::Malformed);
                bStart = false;
                continue;
            }
            if (strLine[0] == ' ' || strLine[0] == '\t') {
                // A folded line continues the header before it.
                if (m_message.headers.items.empty() || !isValueText(strLine))
                    return fail(Failure::Malformed);
                std::string& strValue = m_message.headers.items.back().second;
                strValue += ' ';
                strValue += trim(strLine);
                continue;
            }
            const std::size_t uiColon = strLine.find(':');
            if (uiColon == std::string_view::npos)
                return fail(Failure::Malformed);
            const std::string_view strName = trim(strLine.substr(0, uiColon));
            const std::string_view strValue = trim(strLine.substr(uiColon + 1));
            if (!m_message.headers.add(std::string(strName), std::string(strValue)))
                return fail(Failure::Malformed);
            if (equalsNoCase(strName, "Content-Length")) {
                std::uint64_t uiLength = 0;
                if (!readUnsigned(strValue, UINT64_MAX / 10, uiLength))
                    return fail(Failure::Malformed);
                if (uiLength > kMaxBody)
                    return fail(Failure::BodyTooLong);
                if (bLength && uiLength != m_uiBodySize)
                    return fail(Failure::Malformed);
                bLength = true;
                m_uiBodySize = static_cast<std::size_t>(uiLength);
            }
        }
        if (!bLength)
            m_uiBodySize = 0;
        m_bHead = true;
    }
    if (uiHave - m_uiHeadSize < m_uiBodySize)
        return Result::NeedMore;
    m_message.strBody.assign(reinterpret_cast<const char*>(pucHead) + m_uiHeadSize, m_uiBodySize);
    m_uiStart += m_uiHeadSize + m_uiBodySize;
    m_bHead = false;
    item.bFrame = false;
    item.uiChannel = 0;
    item.pucData = nullptr;
    item.uiSize = 0;
    item.message = std::move(m_message);
    m_message = Message();
    return Result::Item;
}

std::string writeRequest(std::string_view strMethod, std::string_view strUri, long lCseq, const Headers& headers,
                         std::string_view strBody)
{
    if (!isToken(strMethod) || strUri.empty() || lCseq < 0)
        return std::string();
    for (const char c : strUri) {
        const auto uc = static_cast<unsigned char>(c);
        if (uc <= 0x20 || uc == 0x7f)
            return std::string();
    }
    std::string strText;
    strText.reserve(256 + strBody.size());
    strText.append(strMethod).append(" ").append(strUri).append(" RTSP/1.0\r\nCSeq: ");
    strText += std::to_string(lCseq);
    strText += "\r\n";
    for (const auto& item : headers.items) {
        if (!isToken(item.first) || !isValueText(item.second))
            return std::string();
        if (equalsNoCase(item.first, "CSeq") || equalsNoCase(item.first, "Content-Length"))
            continue;
        strText.append(item.first).append(": ").append(item.second).append("\r\n");
    }
    if (!strBody.empty())
        strText.append("Content-Length: ").append(std::to_string(strBody.size())).append("\r\n");
    strText += "\r\n";
    strText.append(strBody);
    return strText;
}

} // namespace trgst::rtsp
