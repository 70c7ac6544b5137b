// The XW video wall's operations that the device object does itself: the format codes of TV walls, which the
// application sees as codes and the device as names.
#include "base/bp_log.h"
#include "device/VavUzeice.h"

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

} // namespace ns_OstrelDEV
