// The smart alarms of a channel and its traffic-statistic report time, read and written as items of the device's
// analytics rules and modules. Items are found by a case-sensitive part of their names; switches are "true" and
// "false", numbers decimal texts, and geometry XML text in an element item.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "device/VavUzeice.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kCellCount = TAVRIN_MOTION_ROWS * TAVRIN_MOTION_COLUMNS;
constexpr std::uint32_t kGridBytes = (kCellCount + 7) / 8;
constexpr std::uint32_t kCodeBuffer = 1024;

const char kZeroPolyline[] = "<tt:Polyline><tt:Point x=\"0\" y=\"0\"/><tt:Point x=\"0\" y=\"0\"/></tt:Polyline>";
const char kZeroPolygon[] = "<tt:PolygonConfiguration><tt:Polygon><tt:Point x=\"0\" y=\"0\"/><tt:Point x=\"0\" "
                            "y=\"0\"/><tt:Point x=\"0\" y=\"0\"/></tt:Polygon></tt:PolygonConfiguration>";

bool holds(const std::string& strName, const char* pszKeyword)
{
    return strName.find(pszKeyword) != std::string::npos;
}

const char* keywordOf(int iAlarmType)
{
    switch (iAlarmType) {
    case 190:
    case 191:
        return "Tamper";
    case 200:
    case 201:
        return "Motion";
    case 202:
    case 203:
        return "Line";
    case 204:
    case 205:
        return "Field";
    default:
        return nullptr;
    }
}

int firstNamed(const std::vector<COnvifAnalysisInfo>& vecInfo, const char* pszKeyword)
{
    std::size_t i = 0;
    while (i < vecInfo.size() && !holds(vecInfo[i].m_strName, pszKeyword))
        ++i;
    return static_cast<int>(i);
}

int firstOfType(std::vector<COnvifAnalysisInfo>& vecInfo, const char* pszType)
{
    std::size_t i = 0;
    while (i < vecInfo.size() && !holds(vecInfo[i].m_strType, pszType))
        ++i;
    return static_cast<int>(i);
}

COnvifSimpleItem* firstItem(COnvifAnalysisInfo& oInfo, const char* pszName)
{
    for (COnvifSimpleItem& oItem : oInfo.m_vecSimpleItem)
        if (holds(oItem.m_strName, pszName))
            return &oItem;
    return nullptr;
}

int readInt(const std::string& strValue)
{
    return CCommonFuncDEV::StrToInt(strValue.c_str());
}

int readSwitch(const std::string& strValue)
{
    return strValue == "true" ? 1 : 0;
}

const char* switchText(int iSwitch)
{
    return iSwitch == 1 ? "true" : "false";
}

// Tenths, rounded half away from zero toward the larger value as the device's percentages are: 15 gives 2,
// -15 gives -1. Kept in 64 bits so that no product overflows, and held to the range of an int.
long long roundTenth(long long llValue)
{
    return llValue / 10 + (llValue % 10 > 4 ? 1 : 0);
}

int clampInt(long long llValue)
{
    return llValue > INT_MAX ? INT_MAX : llValue < INT_MIN ? INT_MIN : static_cast<int>(llValue);
}

// The seconds of the time part of a duration: each group of digits followed by H, M or S; digits without a unit
// count as seconds and end it, as does anything else.
int clockSeconds(const char* pszText)
{
    long long llTotal = 0;
    while (*pszText >= '0' && *pszText <= '9') {
        long long llNumber = 0;
        while (*pszText >= '0' && *pszText <= '9') {
            if (llNumber < INT_MAX)
                llNumber = llNumber * 10 + (*pszText - '0');
            ++pszText;
        }
        const long long llUnit = *pszText == 'H' ? 3600 : *pszText == 'M' ? 60 : 1;
        llTotal += llNumber * llUnit;
        if (llTotal > INT_MAX)
            return INT_MAX;
        if (*pszText != 'H' && *pszText != 'M' && *pszText != 'S')
            break;
        ++pszText;
    }
    return static_cast<int>(llTotal);
}

// A threshold: the clock after the value's first "T", or from its start when it has none.
int thresholdSeconds(const std::string& strValue)
{
    const std::size_t uiT = strValue.find('T');
    return clockSeconds(strValue.c_str() + (uiT == std::string::npos ? 0 : uiT + 1));
}

// The value of the attribute `name` in the text of a start tag after its element name; false when it is absent.
bool attributeInt(std::string_view tag, std::string_view name, int& iValue)
{
    for (std::size_t uiPos = tag.find(name); uiPos != std::string_view::npos; uiPos = tag.find(name, uiPos + 1)) {
        if (uiPos == 0 || !std::strchr(" \t\r\n", tag[uiPos - 1]))
            continue;
        std::size_t i = uiPos + name.size();
        while (i < tag.size() && std::strchr(" \t\r\n", tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            continue;
        ++i;
        while (i < tag.size() && std::strchr(" \t\r\n", tag[i]))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            continue;
        const std::size_t uiEnd = tag.find(tag[i], i + 1);
        if (uiEnd == std::string_view::npos)
            return false;
        iValue = CCommonFuncDEV::StrToInt(std::string(tag.substr(i + 1, uiEnd - i - 1)).c_str());
        return true;
    }
    return false;
}

// The x and y of each Point element of a geometry text, in document order and at most `uiMax`; an element that
// lacks one of them is passed over. Only the integer part of a coordinate is taken.
std::vector<tagTAVRINPolygonPoint> readPoints(const std::string& strXml, std::size_t uiMax)
{
    std::vector<tagTAVRINPolygonPoint> vecPoints;
    std::size_t uiPos = 0;
    while (vecPoints.size() < uiMax && (uiPos = strXml.find('<', uiPos)) != std::string::npos) {
        const std::size_t uiName = uiPos + 1;
        const std::size_t uiNameEnd = std::min(strXml.find_first_of(" \t\r\n/>", uiName), strXml.size());
        const std::size_t uiTagEnd = std::min(strXml.find('>', uiNameEnd), strXml.size());
        std::string_view name(strXml.data() + uiName, uiNameEnd - uiName);
        if (const std::size_t uiColon = name.rfind(':'); uiColon != std::string_view::npos)
            name.remove_prefix(uiColon + 1);
        tagTAVRINPolygonPoint stPoint{0, 0};
        const std::string_view tag(strXml.data() + uiNameEnd, uiTagEnd - uiNameEnd);
        if (name == "Point" && attributeInt(tag, "x", stPoint.iX) && attributeInt(tag, "y", stPoint.iY))
            vecPoints.push_back(stPoint);
        uiPos = uiTagEnd;
    }
    return vecPoints;
}

std::string pointText(int iX, int iY)
{
    return "<tt:Point x=\"" + std::to_string(iX) + "\" y=\"" + std::to_string(iY) + "\"/>";
}

// The rule of entry n: the rule at first + n while the rules from the first on are of the first one's type.
COnvifAnalysisInfo* entryRule(std::vector<COnvifAnalysisInfo>& vecRules, int iFirst, int n)
{
    for (int i = 1; i <= n; ++i) {
        const std::size_t uiIndex = static_cast<std::size_t>(iFirst) + static_cast<std::size_t>(i);
        if (uiIndex >= vecRules.size() || vecRules[uiIndex].m_strType != vecRules[iFirst].m_strType)
            return nullptr;
    }
    return &vecRules[static_cast<std::size_t>(iFirst) + static_cast<std::size_t>(n)];
}

// The element item that carries a rule's geometry: the first whose name holds `pszName`, else the first.
COnvifElementItem* geometryItem(COnvifAnalysisInfo& oRule, const char* pszName)
{
    for (COnvifElementItem& oItem : oRule.m_vecElementItem)
        if (holds(oItem.m_strName, pszName))
            return &oItem;
    return oRule.m_vecElementItem.empty() ? nullptr : &oRule.m_vecElementItem.front();
}

COnvifElementItem* namedItem(COnvifAnalysisInfo& oRule, const char* pszName)
{
    for (COnvifElementItem& oItem : oRule.m_vecElementItem)
        if (holds(oItem.m_strName, pszName))
            return &oItem;
    return nullptr;
}

void decodeGrid(const std::string& strValue, tagTAVRINMotionAlarmInfo& stInfo)
{
    unsigned char aucCoded[kCodeBuffer] = {};
    unsigned char aucGrid[64] = {};
    const std::uint32_t uiCoded = CCommonFuncDEV::Base64Decode(strValue.c_str(), sizeof aucCoded, aucCoded);
    const std::uint32_t uiBytes = CCommonFuncDEV::UnPackBits(aucCoded, kGridBytes, uiCoded, aucGrid);
    for (int n = 0; n < kCellCount && static_cast<std::uint32_t>(n / 8) < uiBytes; ++n)
        stInfo.asActiveCell[n / TAVRIN_MOTION_COLUMNS][n % TAVRIN_MOTION_COLUMNS] =
            static_cast<std::int16_t>((aucGrid[n / 8] >> (7 - n % 8)) & 1);
}

std::string encodeGrid(const tagTAVRINMotionAlarmInfo& stInfo)
{
    unsigned char aucGrid[64] = {};
    for (int n = 0; n < kCellCount; ++n)
        if (stInfo.asActiveCell[n / TAVRIN_MOTION_COLUMNS][n % TAVRIN_MOTION_COLUMNS] != 0)
            aucGrid[n / 8] = static_cast<unsigned char>(aucGrid[n / 8] | (0x80 >> (n % 8)));
    unsigned char aucPacked[kCodeBuffer] = {};
    char szText[kCodeBuffer] = {};
    const std::uint32_t uiPacked = CCommonFuncDEV::PackBits(aucGrid, kGridBytes, aucPacked);
    CCommonFuncDEV::Base64Encode(aucPacked, uiPacked, szText);
    return szText;
}

} // namespace

int CVavUzeice::getAnalysisToken(int iChannel, std::string& strToken)
{
    JReadAutoLock oGuard(m_oVideoInLock);
    CVideoIn* pVideoIn = getChnVideoIn(iChannel);
    if (!pVideoIn)
        return TAVRIN_E_INVALID_PARAM;
    const CVideoInParam* pParam = getVideoInParam(*pVideoIn, 0);
    if (!pParam)
        return TAVRIN_E_INVALID_PARAM;
    strToken = pParam->m_oVideoAnalyticsCfg.m_strToken;
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::getAnalysisBasicInfo(int iChannel, int iAlarmType, int& ruleIdx, int& moduleIdx, std::string& strToken,
                                     std::vector<COnvifAnalysisInfo>& vecRules,
                                     std::vector<COnvifAnalysisInfo>& vecModules)
{
    int iRet = getAnalysisToken(iChannel, strToken);
    if (iRet != TAVRIN_E_SUCCEED)
        return iRet;
    iRet = m_oOnvif.getRules(strToken, vecRules);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4,
             "Get analysis basic info. Get rules fail, retcode : %d, IP : %s, chl : %d, alarm type : %d, userID : %p",
             iRet, m_strAddr.c_str(), iChannel, iAlarmType, handle());
        return iRet;
    }
    iRet = m_oOnvif.getAnalyticsModules(strToken, vecModules);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4,
             "Get analysis basic info. Get analytics modules fail, retcode : %d, IP : %s, chl : %d, alarm type : %d, "
             "userID : %p",
             iRet, m_strAddr.c_str(), iChannel, iAlarmType, handle());
        return iRet;
    }
    int iRule = 0;
    int iModule = 0;
    bool bFound = !vecRules.empty() && !vecModules.empty();
    if (const char* pszKeyword = keywordOf(iAlarmType)) {
        iRule = firstNamed(vecRules, pszKeyword);
        iModule = firstNamed(vecModules, pszKeyword);
        bFound =
            static_cast<std::size_t>(iRule) < vecRules.size() && static_cast<std::size_t>(iModule) < vecModules.size();
        if (static_cast<std::size_t>(iRule) < vecRules.size())
            ruleIdx = iRule;
        if (static_cast<std::size_t>(iModule) < vecModules.size())
            moduleIdx = iModule;
    }
    if (!bFound) {
        TLOG(4,
             "Get analysis basic info. No support Tamper Alarm rules or module, sign rule : %d, sign module : %d, IP "
             ": %s, chl : %d, alarm type : %d, userID : %p",
             iRule, iModule, m_strAddr.c_str(), iChannel, iAlarmType, handle());
        return TAVRIN_E_FAILED;
    }
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::writeAnalysis(int iChannel, const std::string& strToken, std::vector<COnvifAnalysisInfo>& vecRules,
                              std::vector<COnvifAnalysisInfo>& vecModules, const char* pszWords)
{
    int iRet = m_oOnvif.modifyRules(strToken, vecRules);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "%s. Set rules fail, retcode : %d, IP : %s, chl : %d, userID : %p", pszWords, iRet, m_strAddr.c_str(),
             iChannel, handle());
        return iRet;
    }
    iRet = m_oOnvif.modifyAnalyticsModules(strToken, vecModules);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "%s fail, retcode : %d, IP : %s, chl : %d, userID : %p", pszWords, iRet, m_strAddr.c_str(), iChannel,
             handle());
        return iRet;
    }
    return TAVRIN_E_SUCCEED;
}

/** What a smart-alarm operation works on: the channel's analytics token, its lists and the first of the kind. */
struct CVavUzeice::SmartLists {
    int ruleIdx = 0;
    int moduleIdx = 0;
    std::string strToken;
    std::vector<COnvifAnalysisInfo> vecRules;
    std::vector<COnvifAnalysisInfo> vecModules;

    COnvifAnalysisInfo& rule() { return vecRules[static_cast<std::size_t>(ruleIdx)]; }
    COnvifAnalysisInfo& module() { return vecModules[static_cast<std::size_t>(moduleIdx)]; }
};

int CVavUzeice::lookupSmart(int iChannel, int iAlarmType, const char* pszWords, SmartLists& lists)
{
    const int iRet = getAnalysisBasicInfo(iChannel, iAlarmType, lists.ruleIdx, lists.moduleIdx, lists.strToken,
                                          lists.vecRules, lists.vecModules);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "%s. Get analysis basic info fail, retcode : %d, IP : %s, chl : %d, userID : %p", pszWords, iRet,
             m_strAddr.c_str(), iChannel, handle());
        return iRet;
    }
    if (static_cast<std::size_t>(lists.ruleIdx) >= lists.vecRules.size() ||
        static_cast<std::size_t>(lists.moduleIdx) >= lists.vecModules.size()) {
        TLOG(4, "Analysis size error, IP : %s, chl : %d, userID : %p", m_strAddr.c_str(), iChannel, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::getTamperAlarmInfo(int iChannel, tagTAVRINTamperAlarmInfo& stInfo)
{
    SmartLists lists;
    if (const int iRet = lookupSmart(iChannel, 190, "Get tamper alarm info", lists); iRet != TAVRIN_E_SUCCEED)
        return iRet;
    COnvifAnalysisInfo& oModule = lists.module();
    for (const COnvifSimpleItem& oItem : oModule.m_vecSimpleItem)
        if (holds(oItem.m_strName, "Sensitivity"))
            stInfo.iSensitivity = readInt(oItem.m_strValue);
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::setTamperAlarmInfo(int iChannel, const tagTAVRINTamperAlarmInfo& stInfo)
{
    SmartLists lists;
    if (const int iRet = lookupSmart(iChannel, 191, "Set tamper alarm info", lists); iRet != TAVRIN_E_SUCCEED)
        return iRet;
    COnvifAnalysisInfo& oModule = lists.module();
    for (COnvifSimpleItem& oItem : oModule.m_vecSimpleItem)
        if (holds(oItem.m_strName, "Sensitivity"))
            oItem.m_strValue = std::to_string(stInfo.iSensitivity);
    return writeAnalysis(iChannel, lists.strToken, lists.vecRules, lists.vecModules, "Set tamper alarm info");
}

int CVavUzeice::getMotionAlarmInfo(int iChannel, tagTAVRINMotionAlarmInfo& stInfo)
{
    SmartLists lists;
    if (const int iRet = lookupSmart(iChannel, 200, "Get motion alarm info", lists); iRet != TAVRIN_E_SUCCEED)
        return iRet;
    COnvifAnalysisInfo& oModule = lists.module();
    bool bMinCountRead = false;
    int iMinCount = 0;
    for (const COnvifSimpleItem& oItem : lists.rule().m_vecSimpleItem) {
        if (holds(oItem.m_strName, "MinCount")) {
            iMinCount = readInt(oItem.m_strValue);
            bMinCountRead = true;
        }
        if (holds(oItem.m_strName, "AlarmOnDelay"))
            stInfo.iAlarmOnDelay = readInt(oItem.m_strValue) / 1000;
        if (holds(oItem.m_strName, "ActiveCell"))
            decodeGrid(oItem.m_strValue, stInfo);
    }
    for (const COnvifSimpleItem& oItem : oModule.m_vecSimpleItem)
        if (holds(oItem.m_strName, "Sensitivity"))
            stInfo.iSensitivity = readInt(oItem.m_strValue);
    // A camera's count is a percentage of the cells; only a count that was read is converted.
    if (bMinCountRead)
        stInfo.iMinCount =
            getDevType() == 1 ? clampInt(roundTenth(static_cast<long long>(iMinCount) * 1000 / kCellCount)) : iMinCount;
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::setMotionAlarmInfo(int iChannel, const tagTAVRINMotionAlarmInfo& stInfo)
{
    // Converted on a copy: the caller's percentage stays, so that the same record can be written again.
    const int iMinCount = getDevType() == 1
                              ? clampInt(roundTenth(roundTenth(static_cast<long long>(stInfo.iMinCount) * kCellCount)))
                              : stInfo.iMinCount;
    SmartLists lists;
    if (const int iRet = lookupSmart(iChannel, 201, "Set motion alarm info", lists); iRet != TAVRIN_E_SUCCEED)
        return iRet;
    COnvifAnalysisInfo& oModule = lists.module();
    for (COnvifSimpleItem& oItem : lists.rule().m_vecSimpleItem) {
        if (holds(oItem.m_strName, "MinCount"))
            oItem.m_strValue = std::to_string(iMinCount);
        if (holds(oItem.m_strName, "AlarmOnDelay"))
            oItem.m_strValue = std::to_string(clampInt(static_cast<long long>(stInfo.iAlarmOnDelay) * 1000));
        if (holds(oItem.m_strName, "ActiveCell"))
            oItem.m_strValue = encodeGrid(stInfo);
    }
    for (COnvifSimpleItem& oItem : oModule.m_vecSimpleItem)
        if (holds(oItem.m_strName, "Sensitivity"))
            oItem.m_strValue = std::to_string(stInfo.iSensitivity);
    return writeAnalysis(iChannel, lists.strToken, lists.vecRules, lists.vecModules, "Set motion alarm info");
}

int CVavUzeice::getCrossLineAlarmInfo(int iChannel, tagTAVRINCrossLineAlarmInfo& stInfo)
{
    SmartLists lists;
    if (const int iRet = lookupSmart(iChannel, 202, "Get cross line alarm info", lists); iRet != TAVRIN_E_SUCCEED)
        return iRet;
    COnvifAnalysisInfo& oModule = lists.module();
    if (const COnvifSimpleItem* pItem = firstItem(oModule, "Enable"))
        stInfo.bEnable = readSwitch(pItem->m_strValue);
    for (int n = 0; n < TAVRIN_MAX_SMART_RULES; ++n) {
        COnvifAnalysisInfo* pRule = entryRule(lists.vecRules, lists.ruleIdx, n);
        if (!pRule)
            break;
        tagTAVRINCrossLineInfo& stLine = stInfo.astCrossLine[n];
        for (const COnvifSimpleItem& oItem : pRule->m_vecSimpleItem) {
            if (holds(oItem.m_strName, "LineEnable"))
                stLine.bLineEnable = readSwitch(oItem.m_strValue);
            if (holds(oItem.m_strName, "Sensitivity"))
                stLine.iSensitivity = readInt(oItem.m_strValue);
            if (holds(oItem.m_strName, "TriggerDirec"))
                stLine.iTriggerDirection = readInt(oItem.m_strValue);
        }
        if (const COnvifElementItem* pItem = namedItem(*pRule, "Segments")) {
            const std::vector<tagTAVRINPolygonPoint> vecPoints = readPoints(pItem->m_strXml, SIZE_MAX);
            if (!vecPoints.empty()) {
                stLine.iStartX = vecPoints.front().iX;
                stLine.iStartY = vecPoints.front().iY;
                stLine.iEndX = vecPoints.back().iX;
                stLine.iEndY = vecPoints.back().iY;
            }
        }
    }
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::setCrossLineAlarmInfo(int iChannel, const tagTAVRINCrossLineAlarmInfo& stInfo)
{
    SmartLists lists;
    if (const int iRet = lookupSmart(iChannel, 203, "Set cross line alarm info", lists); iRet != TAVRIN_E_SUCCEED)
        return iRet;
    COnvifAnalysisInfo& oModule = lists.module();
    if (COnvifSimpleItem* pItem = firstItem(oModule, "Enable"))
        pItem->m_strValue = switchText(stInfo.bEnable);
    for (int n = 0; n < TAVRIN_MAX_SMART_RULES; ++n) {
        const tagTAVRINCrossLineInfo& stLine = stInfo.astCrossLine[n];
        const bool bOn = stLine.bLineEnable == 1;
        COnvifAnalysisInfo* pRule = entryRule(lists.vecRules, lists.ruleIdx, n);
        if (!pRule) {
            if (!bOn)
                continue;
            TLOG(4, "Set cross line alarm info. No rule for line : %d, IP : %s, chl : %d, userID : %p", n,
                 m_strAddr.c_str(), iChannel, handle());
            return TAVRIN_E_INVALID_PARAM;
        }
        for (COnvifSimpleItem& oItem : pRule->m_vecSimpleItem) {
            if (holds(oItem.m_strName, "LineEnable"))
                oItem.m_strValue = switchText(stLine.bLineEnable);
            if (holds(oItem.m_strName, "Sensitivity"))
                oItem.m_strValue = bOn ? std::to_string(stLine.iSensitivity) : "50";
            if (holds(oItem.m_strName, "TriggerDirec"))
                oItem.m_strValue = bOn ? std::to_string(stLine.iTriggerDirection) : "0";
        }
        if (COnvifElementItem* pItem = geometryItem(*pRule, "Segments"))
            pItem->m_strXml = bOn ? "<tt:Polyline>" + pointText(stLine.iStartX, stLine.iStartY) +
                                        pointText(stLine.iEndX, stLine.iEndY) + "</tt:Polyline>"
                                  : kZeroPolyline;
    }
    return writeAnalysis(iChannel, lists.strToken, lists.vecRules, lists.vecModules, "Set cross line alarm info");
}

int CVavUzeice::getIntrusionAlarmInfo(int iChannel, tagTAVRINIntrusionAlarmInfo& stInfo)
{
    SmartLists lists;
    if (const int iRet = lookupSmart(iChannel, 204, "Get intrusion alarm info", lists); iRet != TAVRIN_E_SUCCEED)
        return iRet;
    COnvifAnalysisInfo& oModule = lists.module();
    if (const COnvifSimpleItem* pItem = firstItem(oModule, "Enable"))
        stInfo.bEnable = readSwitch(pItem->m_strValue);
    for (int n = 0; n < TAVRIN_MAX_SMART_RULES; ++n) {
        COnvifAnalysisInfo* pRule = entryRule(lists.vecRules, lists.ruleIdx, n);
        if (!pRule)
            break;
        tagTAVRINIntrusionInfo& stArea = stInfo.astIntrusion[n];
        for (const COnvifSimpleItem& oItem : pRule->m_vecSimpleItem) {
            if (holds(oItem.m_strName, "FieldEnable"))
                stArea.bFieldEnable = readSwitch(oItem.m_strValue);
            if (holds(oItem.m_strName, "Sensitivity"))
                stArea.iSensitivity = readInt(oItem.m_strValue);
            if (holds(oItem.m_strName, "Threshold"))
                stArea.iThreshold = thresholdSeconds(oItem.m_strValue);
            if (holds(oItem.m_strName, "Percent"))
                stArea.iPercent = readInt(oItem.m_strValue);
        }
        if (const COnvifElementItem* pItem = namedItem(*pRule, "Field")) {
            const std::vector<tagTAVRINPolygonPoint> vecPoints = readPoints(pItem->m_strXml, TAVRIN_MAX_POLYGON_POINTS);
            for (std::size_t i = 0; i < vecPoints.size(); ++i)
                stArea.astPoints[i] = vecPoints[i];
            stArea.iPointNum = static_cast<int>(vecPoints.size());
        }
    }
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::setIntrusionAlarmInfo(int iChannel, const tagTAVRINIntrusionAlarmInfo& stInfo)
{
    SmartLists lists;
    if (const int iRet = lookupSmart(iChannel, 205, "Set intrusion alarm info", lists); iRet != TAVRIN_E_SUCCEED)
        return iRet;
    COnvifAnalysisInfo& oModule = lists.module();
    if (COnvifSimpleItem* pItem = firstItem(oModule, "Enable"))
        pItem->m_strValue = switchText(stInfo.bEnable);
    for (int n = 0; n < TAVRIN_MAX_SMART_RULES; ++n) {
        const tagTAVRINIntrusionInfo& stArea = stInfo.astIntrusion[n];
        const bool bOn = stArea.bFieldEnable == 1;
        COnvifAnalysisInfo* pRule = entryRule(lists.vecRules, lists.ruleIdx, n);
        if (!pRule) {
            if (stArea.bFieldEnable == 0)
                continue;
            TLOG(4, "Set intrusion alarm info. No rule for area : %d, IP : %s, chl : %d, userID : %p", n,
                 m_strAddr.c_str(), iChannel, handle());
            return TAVRIN_E_INVALID_PARAM;
        }
        for (COnvifSimpleItem& oItem : pRule->m_vecSimpleItem) {
            if (holds(oItem.m_strName, "FieldEnable"))
                oItem.m_strValue = switchText(stArea.bFieldEnable);
            if (holds(oItem.m_strName, "Sensitivity"))
                oItem.m_strValue = bOn ? std::to_string(stArea.iSensitivity) : "50";
            if (holds(oItem.m_strName, "Threshold"))
                oItem.m_strValue = bOn ? "PT" + std::to_string(stArea.iThreshold) + "S" : "PT1S";
            if (holds(oItem.m_strName, "Percent"))
                oItem.m_strValue = bOn ? std::to_string(stArea.iPercent) : "1";
        }
        COnvifElementItem* pItem = geometryItem(*pRule, "Field");
        if (!pItem)
            continue;
        if (stArea.bFieldEnable == 0) {
            pItem->m_strXml = kZeroPolygon;
            continue;
        }
        if (stArea.iPointNum < 3 || stArea.iPointNum > 6)
            return TAVRIN_E_INVALID_PARAM;
        std::string strXml = "<tt:PolygonConfiguration><tt:Polygon>";
        for (int i = 0; i < stArea.iPointNum; ++i)
            strXml += pointText(stArea.astPoints[i].iX, stArea.astPoints[i].iY);
        pItem->m_strXml = strXml + "</tt:Polygon></tt:PolygonConfiguration>";
    }
    return writeAnalysis(iChannel, lists.strToken, lists.vecRules, lists.vecModules, "Set intrusion alarm info");
}

int CVavUzeice::convertStatisticReportTimetoInt(const std::string& strText, int& iSeconds)
{
    if (strText.find("PT") == std::string::npos)
        return 0;
    iSeconds = clockSeconds(strText.c_str() + 2);
    return 1;
}

int CVavUzeice::convertStatisticReportTimetoString(int iSeconds, char* pszBuffer)
{
    if (!pszBuffer)
        return 0;
    std::snprintf(pszBuffer, 32, "PT%dS", iSeconds);
    return 1;
}

int CVavUzeice::convertStatisticReportEnabletoBool(const std::string& strText, int& iEnable)
{
    iEnable = strText == "true" ? 1 : 0;
    return 1;
}

int CVavUzeice::convertStatisticReportEnabletoString(int iEnable, char* pszBuffer)
{
    if (!pszBuffer)
        return 0;
    std::snprintf(pszBuffer, 32, "%s", iEnable == 1 ? "true" : "false");
    return 1;
}

int CVavUzeice::getTrafficStatisticReportTime(int iChannel, tagTAVRINTrafficStatisticsReportTime& stInfo)
{
    std::string strToken;
    int iRet = getAnalysisToken(iChannel, strToken);
    if (iRet != TAVRIN_E_SUCCEED)
        return iRet;
    std::vector<COnvifAnalysisInfo> vecRules;
    iRet = m_oOnvif.getRules(strToken, vecRules);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Get Rules basic info. Get rules fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet,
             m_strAddr.c_str(), iChannel, handle());
        return iRet;
    }
    if (const std::size_t uiRule = static_cast<std::size_t>(firstOfType(vecRules, "tt:CountAggregation"));
        uiRule < vecRules.size()) {
        if (const COnvifSimpleItem* pItem = firstItem(vecRules[uiRule], "ReportTimeInterval")) {
            int iSeconds = 0;
            convertStatisticReportTimetoInt(pItem->m_strValue, iSeconds);
            stInfo.iReportTimeInterval = iSeconds;
        }
    }
    std::vector<COnvifAnalysisInfo> vecModules;
    iRet = m_oOnvif.getAnalyticsModules(strToken, vecModules);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Get analysis basic info. Get analytics modules fail, retcode : %d, IP : %s, chl : %d, userID : %p",
             iRet, m_strAddr.c_str(), iChannel, handle());
        return iRet;
    }
    if (const std::size_t uiModule = static_cast<std::size_t>(firstOfType(vecModules, "tt:CountAggregationEngine"));
        uiModule < vecModules.size()) {
        if (const COnvifSimpleItem* pItem = firstItem(vecModules[uiModule], "Enable"))
            convertStatisticReportEnabletoBool(pItem->m_strValue, stInfo.bEnable);
    }
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::setTrafficStatisticReportTime(int iChannel, const tagTAVRINTrafficStatisticsReportTime& stInfo)
{
    std::string strToken;
    int iRet = getAnalysisToken(iChannel, strToken);
    if (iRet != TAVRIN_E_SUCCEED)
        return iRet;
    std::vector<COnvifAnalysisInfo> vecRules;
    iRet = m_oOnvif.getRules(strToken, vecRules);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Get Rules basic info. Get rules fail, retcode : %d, IP : %s, chl : %d , userID : %p", iRet,
             m_strAddr.c_str(), iChannel, handle());
        return iRet;
    }
    const auto fetchModules = [&](std::vector<COnvifAnalysisInfo>& vecModules) {
        const int iFetch = m_oOnvif.getAnalyticsModules(strToken, vecModules);
        if (iFetch != TAVRIN_E_SUCCEED)
            TLOG(4, "Get analysis basic info. Get analytics modules fail, retcode : %d, IP : %s, chl : %d, userID : %p",
                 iFetch, m_strAddr.c_str(), iChannel, handle());
        return iFetch;
    };
    std::vector<COnvifAnalysisInfo> vecModules;
    bool bModulesRead = false;
    const std::size_t uiRule = static_cast<std::size_t>(firstOfType(vecRules, "tt:CountAggregation"));
    if (uiRule < vecRules.size()) {
        if (COnvifSimpleItem* pItem = firstItem(vecRules[uiRule], "ReportTimeInterval")) {
            char szValue[32] = {};
            convertStatisticReportTimetoString(stInfo.iReportTimeInterval, szValue);
            pItem->m_strValue = szValue;
        }
    } else {
        // Without the rule the engine alone can take the setting; without either nothing would be set.
        iRet = fetchModules(vecModules);
        if (iRet != TAVRIN_E_SUCCEED)
            return iRet;
        if (static_cast<std::size_t>(firstOfType(vecModules, "tt:CountAggregationEngine")) >= vecModules.size()) {
            TLOG(4, "Set Report Time info. No count aggregation rule or module, IP : %s, chl : %d, userID : %p",
                 m_strAddr.c_str(), iChannel, handle());
            return TAVRIN_E_FAILED;
        }
        bModulesRead = true;
    }
    iRet = m_oOnvif.modifyRules(strToken, vecRules);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Set Report Time info. Set rules fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet,
             m_strAddr.c_str(), iChannel, handle());
        return iRet;
    }
    if (!bModulesRead) {
        iRet = fetchModules(vecModules);
        if (iRet != TAVRIN_E_SUCCEED)
            return iRet;
    }
    if (const std::size_t uiModule = static_cast<std::size_t>(firstOfType(vecModules, "tt:CountAggregationEngine"));
        uiModule < vecModules.size()) {
        if (COnvifSimpleItem* pItem = firstItem(vecModules[uiModule], "Enable")) {
            char szValue[32] = {};
            convertStatisticReportEnabletoString(stInfo.bEnable, szValue);
            pItem->m_strValue = szValue;
        }
    }
    return m_oOnvif.modifyAnalyticsModules(strToken, vecModules);
}

} // namespace ns_OstrelDEV
