// The on-screen display of a channel over ONVIF. Every request names the video source configuration of the
// channel's main stream, whose entry also keeps the OSD capability and the tokens of the channel's OSDs.
#include <cstring>
#include <string>
#include <vector>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/text_copy.h"
#include "device/VavUzeice.h"
#include "device/stream_entry.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kGridMax = 10000;
constexpr std::int16_t kMaxTextOverlays = TAVRIN_MAX_OSD_TEXT_OVERLAY;
constexpr std::uint32_t kMaxListedOsds = TAVRIN_MAX_CHL_OSD_NUM;
// List-form tokens are made in 8 bytes.
constexpr std::size_t kMaxListToken = 7;

bool onGrid(const tagTAVRINAreaScope& stArea)
{
    return stArea.udwLocateX >= 0 && stArea.udwLocateX <= kGridMax && stArea.udwLocateY >= 0 &&
           stArea.udwLocateY <= kGridMax;
}

bool allDigits(const std::string& strText)
{
    return strText.find_first_not_of("0123456789") == std::string::npos;
}

/**
 * The OSD number of a list-form token: a camera's one digit, or the last digit of a recorder's "00<chl>0<n>"
 * (five characters for channels 1 to 9, more from 10 on); false for any other token.
 */
bool listOsdID(const std::string& strToken, std::uint32_t& udwID)
{
    std::string strDigit;
    if (strToken.size() == 1)
        strDigit = strToken;
    else if (strToken.size() == 5)
        strDigit = strToken.substr(4, 1);
    else if ((strToken.size() == 6 || strToken.size() == 7) && allDigits(strToken))
        strDigit = strToken.substr(strToken.size() - 1);
    else
        return false;
    udwID = static_cast<std::uint32_t>(CCommonFuncDEV::StrToInt(strDigit.c_str()) + 1);
    return true;
}

} // namespace

std::string CVavUzeice::listOsdToken(int iChannel, std::uint32_t udwID) const
{
    switch (m_iDevType) {
    case TAVRIN_DEVICE_IPC:
    case TAVRIN_DEVICE_FISHEYE_IPC:
    case TAVRIN_DEVICE_ECONOMIC_FISHEYE:
        return std::to_string(udwID - 1).substr(0, kMaxListToken);
    case TAVRIN_DEVICE_NVR:
    case TAVRIN_DEVICE_HYLA_NVR:
        return ("00" + std::to_string(iChannel) + "0" + std::to_string(udwID - 1)).substr(0, kMaxListToken);
    default:
        return std::string();
    }
}

int CVavUzeice::getOsdAbility(int iChannel, tagTAVRINOsdAbilityInfo& stAbility)
{
    std::string strToken;
    COnvifOSDCap oCap;
    if (readStreamEntry(*this, iChannel, kMainStream, [&](const CVideoIn&, const CVideoInParam& oParam) {
            strToken = oParam.m_strVideoSourceCfgToken;
            oCap = oParam.m_oOSDCap;
        }) != 0)
        return missingChannelCode();
    if (strToken.empty()) {
        TLOG(4, "Get OSD ability. Can not find the res, video source token is empty, IP : %s, chl : %d, userID : %p",
             m_strAddr.c_str(), iChannel, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    const int iRet =
        fillStreamCache(*this, iChannel, kMainStream, &CVideoInParam::m_oOSDCap, oCap, [&](COnvifOSDCap& oFetched) {
            const int iGot = m_oOnvif.getOsdCfgCap(strToken, oFetched);
            if (iGot != 0)
                TLOG(4,
                     "Get OSD cfg cap fail, retcode : %d, IP : %s, chl : %d, "
                     "userID : %p",
                     iGot, m_strAddr.c_str(), iChannel, handle());
            return iGot;
        });
    if (iRet != 0)
        return iRet;
    stAbility.bTimeOsdSupported = static_cast<std::uint32_t>(oCap.m_iTimeOsdSupport);
    stAbility.bNameOsdSupported = static_cast<std::uint32_t>(oCap.m_iNameOsdSupport);
    stAbility.udwOsdNum = static_cast<std::uint32_t>(oCap.m_iMaxOsdNum);
    stAbility.udwTextLimit = static_cast<std::uint32_t>(oCap.m_iFixedValue);
    stAbility.udwTimeFormats = static_cast<std::uint32_t>(oCap.m_iTimeFormatMask);
    stAbility.udwDateFormats = static_cast<std::uint32_t>(oCap.m_iDateFormatMask);
    return 0;
}

int CVavUzeice::getOsdCfgs(int iChannel, tagTAVRINOsdCfgInfo* pstInfo)
{
    std::string strToken;
    COnvifOSDTokenInfo oTokens;
    if (readStreamEntry(*this, iChannel, kMainStream, [&](const CVideoIn&, const CVideoInParam& oParam) {
            strToken = oParam.m_strVideoSourceCfgToken;
            oTokens = oParam.m_oOSDTokenInfo;
        }) != 0)
        return missingChannelCode();
    if (strToken.empty()) {
        TLOG(4,
             "Get OSD cfgs. Can not find the res, video source token is empty, IP : %s, chl : %d, stream type : %d, "
             "userID : %p",
             m_strAddr.c_str(), iChannel, kMainStream, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    const int iRet = m_oOnvif.getOsdCfgs(strToken, *pstInfo, oTokens);
    if (iRet != 0) {
        TLOG(4, "Get OSD cfgs fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet, m_strAddr.c_str(), iChannel,
             handle());
        return iRet;
    }
    return writeStreamEntry(*this, iChannel, kMainStream,
                            [&](CVideoIn&, CVideoInParam& oParam) { oParam.m_oOSDTokenInfo = oTokens; });
}

int CVavUzeice::setOsdCfgs(int iChannel, const tagTAVRINOsdCfgInfo* pstInfo)
{
    // Every position is checked before anything is sent, also those of OSDs that are switched off.
    if (!onGrid(pstInfo->stTimeOsd.stArea) || !onGrid(pstInfo->stNameOsd.stArea)) {
        TLOG(4,
             "Set OSD cfg. Invalid param, time OSD area scope locate X : %d, area scope locate Y : %d, Name OSD area "
             "scope locate X : %d, area scope locate Y : %d",
             pstInfo->stTimeOsd.stArea.udwLocateX, pstInfo->stTimeOsd.stArea.udwLocateY,
             pstInfo->stNameOsd.stArea.udwLocateX, pstInfo->stNameOsd.stArea.udwLocateY);
        return TAVRIN_E_INVALID_PARAM;
    }
    const std::int16_t wTexts = pstInfo->wTextNum > kMaxTextOverlays ? kMaxTextOverlays : pstInfo->wTextNum;
    for (std::int16_t i = 0; i < wTexts; ++i) {
        const tagTAVRINAreaScope& stArea = pstInfo->astTextOverlay[i].stArea;
        if (!onGrid(stArea)) {
            TLOG(4, "Set OSD cfg. Invalid param, text overlay [%d] area scope locate X : %d, area scope locate Y : %d",
                 static_cast<int>(i), stArea.udwLocateX, stArea.udwLocateY);
            return TAVRIN_E_INVALID_PARAM;
        }
    }
    std::string strToken;
    if (readStreamEntry(*this, iChannel, kMainStream, [&](const CVideoIn&, const CVideoInParam& oParam) {
            strToken = oParam.m_strVideoSourceCfgToken;
        }) != 0)
        return missingChannelCode();
    if (strToken.empty()) {
        TLOG(4, "Set OSD cfgs. Can not find the res, video source token is empty, IP : %s, chl : %d, userID : %p",
             m_strAddr.c_str(), iChannel, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    // The tokens are read afresh, so that the write names the OSDs that the device has now.
    tagTAVRINOsdCfgInfo stScratch{};
    COnvifOSDTokenInfo oTokens;
    int iRet = m_oOnvif.getOsdCfgs(strToken, stScratch, oTokens);
    if (iRet != 0) {
        TLOG(4, "Get OSD cfgs fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet, m_strAddr.c_str(), iChannel,
             handle());
        return iRet;
    }
    iRet = m_oOnvif.setOsdCfgs(strToken, *pstInfo, oTokens);
    if (iRet != 0) {
        TLOG(4, "Set OSD cfgs fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet, m_strAddr.c_str(), iChannel,
             handle());
        return iRet;
    }
    return writeStreamEntry(*this, iChannel, kMainStream,
                            [&](CVideoIn&, CVideoInParam& oParam) { oParam.m_oOSDTokenInfo = oTokens; });
}

int CVavUzeice::getOsdCfgsEx(int iChannel, tagTAVRINChlOsdCfgList* pstList)
{
    std::string strToken;
    if (readStreamEntry(*this, iChannel, kMainStream, [&](const CVideoIn&, const CVideoInParam& oParam) {
            strToken = oParam.m_strVideoSourceCfgToken;
        }) != 0)
        return missingChannelCode();
    if (strToken.empty()) {
        TLOG(4,
             "Get OSD cfgs EX. Can not find the res, video source config token is empty, IP : %s, chl : %d, "
             "userID : %p",
             m_strAddr.c_str(), iChannel, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    std::vector<COnvifOSDTextCfg> vecOsds;
    const int iRet = m_oOnvif.getOsdCfgEx(strToken, vecOsds);
    if (iRet != 0) {
        TLOG(4, "Get OSD cfg EX fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet, m_strAddr.c_str(), iChannel,
             handle());
        return iRet;
    }
    pstList->udwNum = vecOsds.size() < kMaxListedOsds ? static_cast<std::uint32_t>(vecOsds.size()) : kMaxListedOsds;
    for (std::uint32_t i = 0; i < pstList->udwNum; ++i) {
        const COnvifOSDTextCfg& oOsd = vecOsds[i];
        tagTAVRINChlOsdCfg& stEntry = pstList->astOsdCfg[i];
        listOsdID(oOsd.m_strToken, stEntry.udwID);
        stEntry.enType = oOsd.m_iType;
        stEntry.stArea.udwLocateX = oOsd.m_stPoint.m_iX;
        stEntry.stArea.udwLocateY = oOsd.m_stPoint.m_iY;
        copyText(stEntry.szText, oOsd.m_strText.c_str());
    }
    return 0;
}

int CVavUzeice::setOsdCfgsEx(int iChannel, const tagTAVRINChlOsdCfgList* pstList)
{
    const std::uint32_t udwNum = pstList->udwNum < kMaxListedOsds ? pstList->udwNum : kMaxListedOsds;
    for (std::uint32_t i = 0; i < udwNum; ++i) {
        const tagTAVRINChlOsdCfg& stEntry = pstList->astOsdCfg[i];
        if (stEntry.udwID < 1 || stEntry.udwID > kMaxListedOsds || !onGrid(stEntry.stArea)) {
            TLOG(4,
                 "Set OSD cfg EX. Invalid param, channel OSD cfg [%d] ID : %d, area scope locate X : %d, area scope "
                 "locate Y : %d",
                 static_cast<int>(i), static_cast<int>(stEntry.udwID), stEntry.stArea.udwLocateX,
                 stEntry.stArea.udwLocateY);
            return TAVRIN_E_INVALID_PARAM;
        }
    }
    std::string strToken;
    if (readStreamEntry(*this, iChannel, kMainStream, [&](const CVideoIn&, const CVideoInParam& oParam) {
            strToken = oParam.m_strVideoSourceCfgToken;
        }) != 0)
        return missingChannelCode();
    if (strToken.empty()) {
        TLOG(4, "Set OSD cfgs EX. Can not find the res, video source token is empty, IP : %s, chl : %d, userID : %p",
             m_strAddr.c_str(), iChannel, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    std::vector<COnvifOSDTextCfg> vecOsds;
    for (std::uint32_t i = 0; i < udwNum; ++i) {
        const tagTAVRINChlOsdCfg& stEntry = pstList->astOsdCfg[i];
        COnvifOSDTextCfg oOsd;
        oOsd.m_strToken = listOsdToken(iChannel, stEntry.udwID);
        oOsd.m_iType = stEntry.enType;
        oOsd.m_stPoint.m_iX = stEntry.stArea.udwLocateX;
        oOsd.m_stPoint.m_iY = stEntry.stArea.udwLocateY;
        oOsd.m_strText.assign(stEntry.szText, strnlen(stEntry.szText, sizeof stEntry.szText));
        vecOsds.push_back(std::move(oOsd));
    }
    return m_oOnvif.setOsdCfgEx(strToken, vecOsds);
}

} // namespace ns_OstrelDEV
