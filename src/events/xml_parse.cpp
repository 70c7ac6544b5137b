#include "events/xml_parse.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/bp_log.h"
#include "base/text_copy.h"
#include "events/xml_tree.h"

namespace ns_OstrelDEV {

namespace {

/** One known topic: its alarm type, and whether the message must be read (false: the topic says it all). */
struct CAlarmTopic {
    std::int32_t iType;
    const char* pszTopic;
    bool bReadMessage;
};

const CAlarmTopic gastAlarmInfo[] = {
    {1, "tns1:UserAlarm/Motion/AlarmOn", false},
    {1001, "tns1:UserAlarm/Motion/AlarmOff", false},
    {1, "tns1:VideoSource/MotionAlarm", true},
    {1, "tns1:RuleEngine/CellMotionDetector/Motion", true},
    {3, "tns1:UserAlarm/MaskImage/AlarmOn", false},
    {1003, "tns1:UserAlarm/MaskImage/AlarmOff", false},
    {3, "tns1:VideoSource/GlobalSceneChange/ImagingService", true},
    {4, "tns1:UserAlarm/InputAlarm/AlarmOn", false},
    {1004, "tns1:UserAlarm/InputAlarm/AlarmOff", false},
    {4, "tns1:Device/Trigger/DigitalInput", true},
    {5, "tns1:UserAlarm/HighTemperature/AlarmOn", false},
    {6, "tns1:UserAlarm/LowTemperature/AlarmOn", false},
    {1005, "tns1:UserAlarm/Temperature/AlarmOff", false},
    {100, "tns1:Configuration/Profile", true},
    {2, "tns1:VideoSource/VideoLossAlarm", true},
    {9, "tns1:UserAlarm/DiskOffline", true},
    {10, "tns1:UserAlarm/DiskOnline", true},
    {8, "tns1:UserAlarm/DiskAbnormal", true},
    {11, "tns1:UserAlarm/StorageWillFull", true},
    {12, "tns1:UserAlarm/StorageIsFull", true},
    {13, "tns1:UserAlarm/RAIDDisabled", true},
    {14, "tns1:UserAlarm/RAIDDegraded", true},
    {15, "tns1:UserAlarm/RAIDRecovered", true},
    {503, "tns1:RuleEngine/LineDetector/Crossed", true},
    {504, "tns1:RuleEngine/FieldDetector/ObjectsInside", true},
    {505, "tns1:RuleEngine/FaceRecognitionDetector/ObjectIsRecognized", true},
    {526, "tns1:UserAlarm/BandwidthChange", true},
    {7, "tns1:AudioAnalytics/Audio/DetectedSound", true},
    {506, "tns1:VideoSource/ImageTooBlurry/AnalyticsService", true},
    {507, "tns1:VideoSource/GlobalSceneChange/AnalyticsService", true},
    {508, "tns1:VideoSource/SmartTracking/ObjectIsTracked", true},
    {509, "tns1:RuleEngine/LoiteringDetector/ObjectIsLoitering", true},
    {601, "tns1:Media/ConfigurationChanged", true},
    {602, "tns1:UserAlarm/IVA/RemainArticle", true},
    {603, "tns1:UserAlarm/IVA/Gather", true},
    {604, "tns1:UserAlarm/IVA/AccessZone", true},
    {605, "tns1:UserAlarm/IVA/LeaveZone", true},
    {606, "tns1:UserAlarm/IVA/CareArticle", true},
};

constexpr int kTextSize = 64; // names and values are read into buffers of this size, as 63 characters at most

/** A message loaded as a document, with its Message element. */
class CMessageDoc {
public:
    explicit CMessageDoc(const char* pszText) : m_oTree(pszText), m_pMessage(m_oTree.find("Message")) {}

    mxml_node_t* message() const { return m_pMessage; }
    /** The first element of that name from Message on, through the rest of the document. */
    mxml_node_t* element(const char* pszLocal) const
    {
        return m_pMessage ? m_oTree.find(pszLocal, m_pMessage) : nullptr;
    }
    /** The first SimpleItem from `pParent` on, through the rest of the document. */
    mxml_node_t* firstItem(mxml_node_t* pParent) const { return m_oTree.find("SimpleItem", pParent); }

private:
    CXmlTree m_oTree;
    mxml_node_t* m_pMessage;
};

/** The next SimpleItem after `pItem` without leaving `pParent`. */
mxml_node_t* nextItem(mxml_node_t* pItem, mxml_node_t* pParent)
{
    return xmlFindElement(pItem, pParent, "SimpleItem");
}

/** Name and Value of a SimpleItem: 0, or -1 for an attribute of any other name (namespace declarations aside). */
int _getNameAndValue_(mxml_node_t* pItem, char (&szName)[kTextSize], char (&szValue)[kTextSize])
{
    std::memset(szName, 0, sizeof(szName));
    std::memset(szValue, 0, sizeof(szValue));
    const int iCount = mxmlElementGetAttrCount(pItem);
    for (int i = 0; i < iCount; ++i) {
        const char* pszAttribute = nullptr;
        const char* pszValue = mxmlElementGetAttrByIndex(pItem, i, &pszAttribute);
        if (!pszAttribute)
            return -1;
        if (std::strcmp(pszAttribute, "Value") == 0)
            copyText(szValue, sizeof(szValue), pszValue);
        else if (std::strcmp(pszAttribute, "Name") == 0)
            copyText(szName, sizeof(szName), pszValue);
        else if (std::strcmp(pszAttribute, "xmlns") != 0 && std::strncmp(pszAttribute, "xmlns:", 6) != 0)
            return -1;
    }
    return 0;
}

/** The value of the first SimpleItem from `pParent` on: 0, or -1 when there is none or it cannot be read. */
int firstValue(const CMessageDoc& doc, mxml_node_t* pParent, char (&szValue)[kTextSize])
{
    char szName[kTextSize];
    mxml_node_t* pItem = pParent ? doc.firstItem(pParent) : nullptr;
    return pItem && _getNameAndValue_(pItem, szName, szValue) == 0 ? 0 : -1;
}

const char* skipBlanks(const char* pszText)
{
    while (*pszText == ' ' || *pszText == '\t' || *pszText == '\r' || *pszText == '\n')
        ++pszText;
    return pszText;
}

/** An unsigned decimal number after leading blanks; 0 without digits. */
std::uint32_t readUnsigned(const char* pszText)
{
    std::uint32_t udwValue = 0;
    for (const char* p = skipBlanks(pszText); *p >= '0' && *p <= '9'; ++p)
        udwValue = udwValue * 10 + static_cast<std::uint32_t>(*p - '0');
    return udwValue;
}

/** A signed decimal number after leading blanks, held to the int range; 0 without digits. */
std::int32_t readSigned(const char* pszText)
{
    const char* p = skipBlanks(pszText);
    const bool bNegative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    long long llValue = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (llValue < 0x80000000LL)
            llValue = llValue * 10 + (*p - '0');
    if (bNegative)
        llValue = -llValue;
    if (llValue > 0x7FFFFFFFLL)
        llValue = 0x7FFFFFFFLL;
    if (llValue < -0x80000000LL)
        llValue = -0x80000000LL;
    return static_cast<std::int32_t>(llValue);
}

std::uint32_t _getStateByValue_(const char* pszValue)
{
    if (std::strcmp(pszValue, "true") == 0)
        return 1;
    if (std::strcmp(pszValue, "false") == 0)
        return 0;
    return readUnsigned(pszValue);
}

/** The channel is the value's first three characters: "001" 1, "12" 12, "1234" 123. */
std::int32_t _value2ChannelID_(const char* pszValue)
{
    char szHead[4] = {};
    std::memcpy(szHead, pszValue, strnlen(pszValue, 3));
    return readSigned(szHead);
}

/** The document with Message, Data and Source, which nearly every detail parser needs. */
struct CDetail {
    explicit CDetail(const char* pszMessage)
        : doc(pszMessage), pData(doc.element("Data")), pSource(doc.element("Source"))
    {
    }
    bool complete() const { return doc.message() && pData && pSource; }

    CMessageDoc doc;
    mxml_node_t* pData;
    mxml_node_t* pSource;
};

/** State from the first Data item, then walks the Source items until `onFound` takes one (name, value). */
template <typename OnFound>
int stateAndNamedSource(const char* pszMessage, std::uint32_t& udwState, OnFound onFound)
{
    if (!pszMessage)
        return 4;
    CDetail detail(pszMessage);
    char szName[kTextSize];
    char szValue[kTextSize];
    if (!detail.complete() || firstValue(detail.doc, detail.pData, szValue) != 0)
        return -1;
    udwState = _getStateByValue_(szValue);
    for (mxml_node_t* pItem = detail.doc.firstItem(detail.pSource); pItem; pItem = nextItem(pItem, detail.pSource)) {
        if (_getNameAndValue_(pItem, szName, szValue) != 0)
            return -1;
        if (onFound(szName, szValue))
            return 0;
    }
    return -1;
}

/** Days from 1970-01-01 to a date of the proleptic Gregorian calendar. */
long long daysFromCivil(long long llYear, unsigned uMonth, unsigned uDay)
{
    llYear -= uMonth <= 2 ? 1 : 0;
    const long long llEra = (llYear >= 0 ? llYear : llYear - 399) / 400;
    const unsigned uYearOfEra = static_cast<unsigned>(llYear - llEra * 400);
    const unsigned uDayOfYear = (153 * (uMonth + (uMonth > 2 ? -3 : 9)) + 2) / 5 + uDay - 1;
    const unsigned uDayOfEra = uYearOfEra * 365 + uYearOfEra / 4 - uYearOfEra / 100 + uDayOfYear;
    return llEra * 146097 + static_cast<long long>(uDayOfEra) - 719468;
}

} // namespace

int CXmlParse::parseAlarmEvent(const CNotificationMessage& message, tagTAVRINAlarmInfo& info, char* pszBuf)
{
    if (!message.bHasTopic || !message.pszDialect) {
        TLOG(4, "Msg invalid, Topic or dialect is null");
        return -1;
    }
    if (!message.pszTopic) {
        TLOG(4, "Msg invalid, Address[%p] __mixed[%p]", static_cast<const void*>(message.pszAddress),
             static_cast<const void*>(message.pszTopic));
        return -1;
    }
    const CAlarmTopic* pRow = nullptr;
    for (const CAlarmTopic& row : gastAlarmInfo)
        if (std::strcmp(row.pszTopic, message.pszTopic) == 0) {
            pRow = &row;
            break;
        }
    if (!pRow) {
        TLOG(4, "invalid alarm info: %s", message.pszTopic);
        return -1;
    }
    info.dwAlarmType = pRow->iType;
    if (!pRow->bReadMessage)
        return 0;
    const int iResult = matchAlarmType(message.pszMessage, info, pszBuf);
    if (iResult != 0) {
        TLOG(4, "match Alarm Type fail, strReportAlarm:%s, iRet:%d", message.pszTopic, iResult);
        return -1;
    }
    return 0;
}

bool CXmlParse::channelToken(const CNotificationMessage& message, int iAlarmType, std::string& strToken)
{
    switch (iAlarmType) {
    case 4: // an input token
    case 8: // disk slots
    case 9:
    case 10:
    case 11:
    case 12:
    case 13: // RAID
    case 14:
    case 15:
    case 526: // bandwidth
    case 601: // an encoder configuration token
        return false;
    default:
        break;
    }
    if (!message.pszTopic || !message.pszMessage)
        return false;
    const auto pRow = std::find_if(std::begin(gastAlarmInfo), std::end(gastAlarmInfo), [&](const CAlarmTopic& row) {
        return std::strcmp(row.pszTopic, message.pszTopic) == 0;
    });
    if (pRow == std::end(gastAlarmInfo) || !pRow->bReadMessage)
        return false;
    const CDetail detail(message.pszMessage);
    char szValue[kTextSize];
    if (!detail.complete() || firstValue(detail.doc, detail.pSource, szValue) != 0 || szValue[0] == '\0')
        return false;
    // Where the first three characters are digits they are the channel's number, not a token.
    const std::size_t uiHead = strnlen(szValue, 3);
    if (std::all_of(szValue, szValue + uiHead, [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    strToken = szValue;
    return true;
}

// Two tables by alarm type, read best whole: the parser of each type, then how its state changes the type.
int CXmlParse::matchAlarmType(const char* pszMessage, tagTAVRINAlarmInfo& info, char* pszBuf)
{
    if (!pszMessage)
        return 4;
    std::int64_t llTime = 0;
    if (parseAlarmTime(pszMessage, llTime) != 0) {
        TLOG(4, "parse Alarm Time fail");
        return -1;
    }
    info.llAlarmTime = llTime;

    std::uint32_t udwState = 0;
    int iResult = -1;
    switch (info.dwAlarmType) {
    case 4:
        iResult = parseSwitchAlarm(pszMessage, udwState, info);
        break;
    case 8:
    case 9:
    case 10:
        iResult = parseDiskAlarm(pszMessage, udwState, info);
        break;
    case 11:
    case 12:
        iResult = parseDiskFullAlarm(pszMessage, udwState, info);
        break;
    case 13:
    case 14:
    case 15:
        iResult = parseRaidAlarm(pszMessage, udwState, info);
        break;
    case 100:
        iResult = parseChlOnlineAlarm(pszMessage, udwState, info.dwChannelID);
        break;
    case 503:
    case 505:
    case 507:
        iResult = parseSmartAlarmWithoutRec(pszMessage, info);
        break;
    case 504:
        iResult = parseFieldDetect(pszMessage, udwState, info);
        break;
    case 506:
    case 508:
        iResult = parseSmartAlarmDetect(pszMessage, udwState, info);
        break;
    case 526:
        iResult = parseBandwidthChangeAlarm(pszMessage, info);
        break;
    case 601:
        iResult = parseEncoderChangeAlarm(pszMessage, info, pszBuf);
        break;
    case 602:
    case 604:
    case 605:
    case 606:
        iResult = parseRemainArticleAlarm(pszMessage, info.dwChannelID);
        break;
    case 603:
        iResult = parsePeopleGatherAlarm(pszMessage, info.dwChannelID);
        break;
    default:
        iResult = parseCommonAlarm(pszMessage, udwState, info.dwChannelID);
        break;
    }
    if (iResult != 0) {
        TLOG(4, "Msg invalid, Parse Msg failed");
        return -1;
    }

    switch (info.dwAlarmType) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 15:
    case 504:
    case 506:
    case 508:
    case 509:
        if (udwState == 0)
            info.dwAlarmType += 1000;
        break;
    case 100:
        info.dwAlarmType = udwState == 1 ? 100 : udwState == 0 ? 101 : udwState == 2 ? 106 : 0xFFFF;
        break;
    default:
        break;
    }
    return 0;
}

int CXmlParse::parseAlarmTime(const char* pszMessage, std::int64_t& llTime)
{
    if (!pszMessage)
        return 4;
    const CMessageDoc doc(pszMessage);
    if (!doc.message())
        return -1;
    const char* pszUtcTime = nullptr;
    const int iCount = mxmlElementGetAttrCount(doc.message());
    for (int i = 0; i < iCount; ++i) {
        const char* pszName = nullptr;
        const char* pszValue = mxmlElementGetAttrByIndex(doc.message(), i, &pszName);
        if (!pszName || !pszValue)
            continue;
        // The state that a device sends right after a subscription is no alarm.
        if (std::strcmp(pszName, "PropertyOperation") == 0 && std::strcmp(pszValue, "Initialized") == 0)
            return -1;
        if (std::strcmp(pszName, "UtcTime") == 0 && !pszUtcTime)
            pszUtcTime = pszValue;
    }
    if (!pszUtcTime)
        return -1;
    char szTime[32] = {};
    copyText(szTime, sizeof(szTime), pszUtcTime);
    return parseUTCTime(szTime, llTime);
}

int CXmlParse::parseUTCTime(const char* pszTime, std::int64_t& llTime)
{
    if (!pszTime || std::strlen(pszTime) < 19)
        return -1;
    // Each field at its fixed place, read up to its first non-digit.
    const auto field = [pszTime](int iAt, int iWidth, int& iValue) {
        iValue = 0;
        int iDigits = 0;
        for (; iDigits < iWidth && pszTime[iAt + iDigits] >= '0' && pszTime[iAt + iDigits] <= '9'; ++iDigits)
            iValue = iValue * 10 + (pszTime[iAt + iDigits] - '0');
        return iDigits > 0;
    };
    int iYear = 0, iMonth = 0, iDay = 0, iHour = 0, iMinute = 0, iSecond = 0;
    if (!field(0, 4, iYear) || !field(5, 2, iMonth) || !field(8, 2, iDay) || !field(11, 2, iHour) ||
        !field(14, 2, iMinute) || !field(17, 2, iSecond) || iMonth < 1 || iMonth > 12 || iDay < 1)
        return -1;
    llTime = daysFromCivil(iYear, static_cast<unsigned>(iMonth), static_cast<unsigned>(iDay)) * 86400LL +
             iHour * 3600LL + iMinute * 60LL + iSecond;
    return 0;
}

int CXmlParse::parseCommonAlarm(const char* pszMessage, std::uint32_t& udwState, std::int32_t& iChannel)
{
    if (!pszMessage)
        return 4;
    const CDetail detail(pszMessage);
    char szState[kTextSize];
    char szChannel[kTextSize];
    if (!detail.complete() || firstValue(detail.doc, detail.pData, szState) != 0)
        return -1;
    udwState = _getStateByValue_(szState);
    if (firstValue(detail.doc, detail.pSource, szChannel) != 0)
        return -1;
    iChannel = _value2ChannelID_(szChannel);
    return 0;
}

int CXmlParse::parseSmartAlarmDetect(const char* pszMessage, std::uint32_t& udwState, tagTAVRINAlarmInfo& info)
{
    return parseCommonAlarm(pszMessage, udwState, info.dwChannelID);
}

int CXmlParse::parseChlOnlineAlarm(const char* pszMessage, std::uint32_t& udwState, std::int32_t& iChannel)
{
    if (!pszMessage)
        return 4;
    const CDetail detail(pszMessage);
    if (!detail.complete())
        return -1;
    mxml_node_t* pElementItem = xmlFindElement(detail.pData, detail.pData, "ElementItem");
    const char* pszText = pElementItem ? xmlElementText(pElementItem) : nullptr;
    if (!pszText)
        return -1;
    udwState = readUnsigned(pszText);
    char szChannel[kTextSize];
    if (firstValue(detail.doc, detail.pSource, szChannel) != 0)
        return -1;
    iChannel = _value2ChannelID_(szChannel);
    return 0;
}

int CXmlParse::parseSwitchAlarm(const char* pszMessage, std::uint32_t& udwState, tagTAVRINAlarmInfo& info)
{
    return stateAndNamedSource(pszMessage, udwState, [&info](const char* pszName, const char* pszValue) {
        if (std::strcmp(pszName, "InputToken") != 0)
            return false;
        if (info.pszInputToken)
            copyText(info.pszInputToken, kTextSize, pszValue);
        return true;
    });
}

int CXmlParse::parseDiskAlarm(const char* pszMessage, std::uint32_t& udwState, tagTAVRINAlarmInfo& info)
{
    return stateAndNamedSource(pszMessage, udwState, [&info](const char* pszName, const char* pszValue) {
        if (std::strcmp(pszName, "SlotIndex") != 0)
            return false;
        info.wIndex = static_cast<std::uint16_t>(readSigned(pszValue));
        return true;
    });
}

int CXmlParse::parseDiskFullAlarm(const char* pszMessage, std::uint32_t& udwState, tagTAVRINAlarmInfo& info)
{
    return stateAndNamedSource(pszMessage, udwState, [&info](const char* pszName, const char* pszValue) {
        if (std::strcmp(pszName, "SlotIndex") == 0)
            info.wIndex = static_cast<std::uint16_t>(readSigned(pszValue));
        if (std::strcmp(pszName, "ChlIndex") != 0)
            return false;
        info.dwChannelID = readSigned(pszValue);
        return true;
    });
}

int CXmlParse::parseRaidAlarm(const char* pszMessage, std::uint32_t& udwState, tagTAVRINAlarmInfo& info)
{
    return stateAndNamedSource(pszMessage, udwState, [&info](const char* pszName, const char* pszValue) {
        if (std::strcmp(pszName, "RAIDIndex") != 0)
            return false;
        info.wIndex = static_cast<std::uint16_t>(readSigned(pszValue));
        return true;
    });
}

int CXmlParse::parseSmartAlarmWithoutRec(const char* pszMessage, tagTAVRINAlarmInfo& info)
{
    if (!pszMessage)
        return 4;
    const CDetail detail(pszMessage);
    char szIndex[kTextSize];
    char szChannel[kTextSize];
    if (!detail.complete() || firstValue(detail.doc, detail.pData, szIndex) != 0)
        return -1;
    info.wIndex = static_cast<std::uint16_t>(readSigned(szIndex));
    if (firstValue(detail.doc, detail.pSource, szChannel) != 0)
        return -1;
    info.dwChannelID = _value2ChannelID_(szChannel);
    return 0;
}

int CXmlParse::parseFieldDetect(const char* pszMessage, std::uint32_t& udwState, tagTAVRINAlarmInfo& info)
{
    if (!pszMessage)
        return 4;
    const CDetail detail(pszMessage);
    mxml_node_t* pKey = detail.doc.element("Key");
    char szValue[kTextSize];
    if (!detail.complete() || !pKey || firstValue(detail.doc, detail.pData, szValue) != 0)
        return -1;
    udwState = _getStateByValue_(szValue);
    if (firstValue(detail.doc, detail.pSource, szValue) != 0)
        return -1;
    info.dwChannelID = _value2ChannelID_(szValue);
    if (firstValue(detail.doc, pKey, szValue) != 0)
        return -1;
    info.wIndex = static_cast<std::uint16_t>(readSigned(szValue));
    return 0;
}

int CXmlParse::parseBandwidthChangeAlarm(const char* pszMessage, tagTAVRINAlarmInfo& info)
{
    if (!pszMessage)
        return 4;
    const CDetail detail(pszMessage);
    if (!detail.complete())
        return -1;
    char szName[kTextSize];
    char szValue[kTextSize];
    bool bTotal = false;
    bool bRemaining = false;
    mxml_node_t* pItem = detail.doc.firstItem(detail.pData);
    if (!pItem)
        return -1;
    for (; pItem; pItem = nextItem(pItem, detail.pData)) {
        if (_getNameAndValue_(pItem, szName, szValue) != 0)
            return -1;
        if (std::strcmp(szName, "TotalBandwidth") == 0) {
            info.dwTotalBandwidth = readSigned(szValue);
            bTotal = true;
        } else if (std::strcmp(szName, "RemainingBandwidth") == 0) {
            info.dwRemainingBandwidth = readSigned(szValue);
            bRemaining = true;
        } else if (std::strcmp(szName, "TotalStreamNum") == 0) {
            info.dwTotalStreamNum = readSigned(szValue);
        } else if (std::strcmp(szName, "FreeStreamNum") == 0) {
            info.dwFreeStreamNum = readSigned(szValue);
        }
    }
    return bTotal && bRemaining ? 0 : -1;
}

int CXmlParse::parseEncoderChangeAlarm(const char* pszMessage, tagTAVRINAlarmInfo& /*info*/, char* pszBuf)
{
    if (!pszMessage)
        return 4;
    const CMessageDoc doc(pszMessage);
    mxml_node_t* pSource = doc.element("Source");
    mxml_node_t* pItem = pSource ? doc.firstItem(pSource) : nullptr;
    char szName[kTextSize];
    char szValue[kTextSize];
    char szToken[kTextSize];
    if (!doc.message() || !pItem || _getNameAndValue_(pItem, szName, szToken) != 0)
        return -1;
    for (; pItem; pItem = nextItem(pItem, pSource)) {
        if (_getNameAndValue_(pItem, szName, szValue) != 0)
            return -1;
        if (std::strcmp(szValue, "VideoEncoder") == 0) {
            if (pszBuf)
                copyText(pszBuf, kTextSize, szToken);
            return 0;
        }
    }
    return -1;
}

int CXmlParse::parseRemainArticleAlarm(const char* pszMessage, std::int32_t& iChannel)
{
    if (!pszMessage)
        return 4;
    const CDetail detail(pszMessage);
    char szChannel[kTextSize];
    if (!detail.complete() || firstValue(detail.doc, detail.pSource, szChannel) != 0)
        return -1;
    iChannel = _value2ChannelID_(szChannel);
    return 0;
}

int CXmlParse::parsePeopleGatherAlarm(const char* pszMessage, std::int32_t& iChannel)
{
    return parseRemainArticleAlarm(pszMessage, iChannel);
}

} // namespace ns_OstrelDEV
