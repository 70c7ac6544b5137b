// The XW video wall's operations that the device object does itself: the format codes of TV walls, which the
// application sees as codes and the device as names; the pane information that only the ONVIF output description
// gives; and the translation of XW channel identifiers into the device object's channel numbers.
#include <algorithm>
#include <string>
#include <vector>

#include "base/bp_log.h"
#include "device/VavUzeice.h"
#include "events/xml_parse.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

constexpr std::uint32_t kMaxFormatSpecs = 256;

std::uint32_t formatSpecs(const tagTAVRINXWTVWallCfg& stWall)
{
    return stWall.udwFormatSpecNum < kMaxFormatSpecs ? stWall.udwFormatSpecNum : kMaxFormatSpecs;
}

/** Writes the names of the wall's format codes; 5 at the first code that is not known. */
int namesFromCodes(tagTAVRINXWTVWallCfg& stWall, const char* pszWords)
{
    if (!CHYLAPlus::XWFormat_itoa(stWall.udwFormat, stWall.szFormat)) {
        TLOG(4, "%s, udwFormat : %u", pszWords, stWall.udwFormat);
        return 5;
    }
    for (std::uint32_t i = 0; i < formatSpecs(stWall); ++i) {
        tagTAVRINXWFormatSpec& stSpec = stWall.astFormatSpec[i];
        if (!CHYLAPlus::XWFormat_itoa(stSpec.udwFormat, stSpec.szFormat)) {
            TLOG(4, "%s, astFormatSpec[%u].udwFormat : %u", pszWords, i, stSpec.udwFormat);
            return 5;
        }
    }
    return 0;
}

} // namespace

int CVavUzeice::createXWTVWallCfg(tagTAVRINXWTVWallCfg& stWall, std::uint32_t& udwLastChange)
{
    if (const int iResult = namesFromCodes(stWall, "XW Create TVWall CFG fail"))
        return iResult;
    return m_oHylaPlus.createXWTVWallCfg(stWall, udwLastChange);
}

int CVavUzeice::modifyXWTVWallCfg(tagTAVRINXWTVWallCfg& stWall, std::uint32_t& udwLastChange)
{
    if (const int iResult = namesFromCodes(stWall, "XW Modify TVWall CFG fail"))
        return iResult;
    return m_oHylaPlus.modifyXWTVWallCfg(stWall, udwLastChange);
}

int CVavUzeice::getXWTVWallCfg(tagTAVRINXWTVWallCfg& stWall)
{
    if (const int iResult = m_oHylaPlus.getXWTVWallCfg(stWall))
        return iResult;
    if (!CHYLAPlus::XWFormat_atoi(stWall.szFormat, &stWall.udwFormat)) {
        TLOG(4, "XW Get TVWall CFG fail, szFormat : %s", stWall.szFormat);
        return 5;
    }
    return 0;
}

int CVavUzeice::findXWTVWallCfgList(CTVWallCfgList& oList)
{
    if (const int iResult = m_oHylaPlus.findXWTVWallCfgList(oList))
        return iResult;
    for (tagTAVRINXWTVWallCfg& stWall : oList.records()) {
        if (!CHYLAPlus::XWFormat_atoi(stWall.szFormat, &stWall.udwFormat)) {
            TLOG(4, "XW Get TVWall List fail, szFormat : %s", stWall.szFormat);
            return 5;
        }
        for (std::uint32_t i = 0; i < formatSpecs(stWall); ++i) {
            tagTAVRINXWFormatSpec& stSpec = stWall.astFormatSpec[i];
            if (!CHYLAPlus::XWFormat_atoi(stSpec.szFormat, &stSpec.udwFormat)) {
                TLOG(4, "XW Get TVWall List fail, astFormatSpec[%u].szFormat : %s", i, stSpec.szFormat);
                return 5;
            }
        }
    }
    return 0;
}

int CVavUzeice::getXWCapability(tagTAVRINXWCAPINFO& stCap)
{
    if (const int iResult = m_oHylaPlus.getXWCapability(stCap))
        return iResult;
    // Without room for pane types the array is never looked at, and only the window limit can be missing.
    const bool bPaneTypes =
        stCap.udwSupportPaneTypeNum == 0 || stCap.pudwSupportPaneTypes[0] != TAVRIN_XW_NO_PANE_TYPES;
    if (stCap.udwMaxWindowsNumPerScreen != 0 && bPaneTypes)
        return 0;

    std::vector<std::string> vecTokens;
    std::vector<std::string> vecExtensions;
    int iResult = m_oOnvif.getVideoOutput(vecTokens, vecExtensions);
    if (iResult != 0) {
        TLOG(4, "Get vide output fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(), handle());
        return iResult;
    }
    if (vecExtensions.empty())
        return 0;
    // Zeroed, so that the pane types beyond those that the description lists are 0.
    tagTAVRINVideoOutChlprofiles stProfile{};
    iResult = CXmlParse::parseDCProfiles(vecExtensions.front().c_str(), stProfile);
    if (iResult != 0) {
        TLOG(4, "Get DC Profiles XML fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(), handle());
        return iResult;
    }
    stCap.udwMaxWindowsNumPerScreen = static_cast<std::uint32_t>(stProfile.iSupportMaxPane);
    const std::uint32_t udwTypes = std::min<std::uint32_t>(stCap.udwSupportPaneTypeNum, TAVRIN_MAX_OUTPUT_CAP_NUM);
    for (std::uint32_t i = 0; i < udwTypes; ++i)
        stCap.pudwSupportPaneTypes[i] = static_cast<std::uint32_t>(stProfile.aiSupportPane[i]) * 100U;
    return 0;
}

int CVavUzeice::getXWChannelID(int iXWOutputID)
{
    const std::string strToken = std::to_string(static_cast<unsigned int>(iXWOutputID));
    JReadAutoLock guard(m_oVideoOutLock);
    for (const auto& entry : m_mapVideoOut)
        if (entry.second.m_strToken == strToken)
            return entry.first;
    return 0;
}

int CVavUzeice::getXWVideoInChannelID(std::uint32_t udwVideoInID, int& iChannel)
{
    const int iVideoInID = static_cast<int>(udwVideoInID);
    JReadAutoLock guard(m_oVideoInLock);
    for (const auto& entry : m_mapVideoIn) {
        if (entry.second.m_iXWVideoInID == iVideoInID) {
            iChannel = entry.first;
            return 0;
        }
    }
    TLOG(4, "getXWVideoInChannelID fail, Cant find the udwVideoInID: %d ", iVideoInID);
    return TAVRIN_E_FAILED;
}

} // namespace ns_OstrelDEV
