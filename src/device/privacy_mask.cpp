// The privacy masks of a channel, over the plus service, named by the video source configuration of its main
// stream. The record's areas stand for the channel's mask slots by position: slot i is the device's i-th mask.
#include <string>
#include <vector>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "device/VavUzeice.h"
#include "device/stream_entry.h"

namespace ns_OstrelDEV {

namespace {

// Both ends belong to the grid, so a coordinate of 0 and one of 10000 pass, while -1 and 10001
// fail.
constexpr int kGridMax = 10000;
// Caps both directions: slots past this count are neither copied out on a read nor compared on a
// write, whatever count the device reports.
constexpr int kMaxMasks = TAVRIN_MAX_PRIVACY_MASK_NUM;
// The trailing underscore matters: deletePrivacyMaskInfo appends the channel, another underscore
// and the index to this text.
constexpr char kNamedTokenPrefix[] = "privacy_mask_token_";
// Whether a token is of the named form is told by its first seven characters.
constexpr std::size_t kNamedTokenMark = 7;

// A token shorter than the mark compares as unequal, so an empty or bare token such as "0" is
// simply not named.
bool namedToken(const std::string& strToken)
{
    return strToken.compare(0, kNamedTokenMark, kNamedTokenPrefix, kNamedTokenMark) == 0;
}

/** The index that callers see, from 1: the number after the last "_" of a named token, else the bare number + 1. */
int maskIndex(const std::string& strToken)
{
    // "privacy_mask_token_0_2" gives 2, the text after the last underscore, and the bare token "0"
    // gives 1. deletePrivacyMaskInfo builds its token by the reverse rule, so the two must change
    // together.
    if (namedToken(strToken)) {
        const std::size_t uiLast = strToken.rfind('_');
        return CCommonFuncDEV::StrToInt(strToken.c_str() + uiLast + 1);
    }
    return CCommonFuncDEV::StrToInt(strToken.c_str()) + 1;
}

// Corners may coincide: an area of four zeros passes, and so does one of zero width. What fails is
// a coordinate off the grid or a bottom right corner that lies before the top left one.
bool validArea(const tagPrivacyMaskArea& stArea)
{
    const auto onGrid = [](std::int32_t iValue) { return iValue >= 0 && iValue <= kGridMax; };
    return onGrid(stArea.dwTopLeftX) && onGrid(stArea.dwTopLeftY) && onGrid(stArea.dwBottomRightX) &&
           onGrid(stArea.dwBottomRightY) && stArea.dwBottomRightX >= stArea.dwTopLeftX &&
           stArea.dwBottomRightY >= stArea.dwTopLeftY;
}

/** 0, or 5 after the line that names the first bad area among the first `iCount`. */
int checkAreas(const tagPrivacyMaskPara& stPara, const std::vector<int>& vecSlots)
{
    // Only the listed slots are looked at, in list order, and an empty list gives 0. The list must
    // hold indexes that lie within astArea; setPrivacyMaskInfo keeps both of its lists below
    // kMaxMasks.
    for (const int i : vecSlots) {
        const tagPrivacyMaskArea& stArea = stPara.astArea[i];
        if (!validArea(stArea)) {
            TLOG(4,
                 "Invalid param, privacy mask area info [%d], dwBottomRightX: %d, dwBottomRightY : %d, dwTopLeftX : "
                 "%d, dwTopLeftY : %d",
                 i, stArea.dwBottomRightX, stArea.dwBottomRightY, stArea.dwTopLeftX, stArea.dwTopLeftY);
            return TAVRIN_E_INVALID_PARAM;
        }
    }
    return 0;
}

// dwIndex is left behind, because a write finds its mask by slot position and not by the index
// that the caller sees.
COnvifPrivacyMaskAreaInfo areaOf(const tagPrivacyMaskArea& stArea)
{
    COnvifPrivacyMaskAreaInfo stInfo;
    stInfo.m_iEnable = stArea.dwEnable;
    stInfo.m_iTopLeftX = stArea.dwTopLeftX;
    stInfo.m_iTopLeftY = stArea.dwTopLeftY;
    stInfo.m_iBottomRightX = stArea.dwBottomRightX;
    stInfo.m_iBottomRightY = stArea.dwBottomRightY;
    return stInfo;
}

// The switch counts as part of the area, so turning a mask on or off without moving it is a
// change. Switches are compared as numbers: 1 and 2 differ although both mean enabled elsewhere in
// this code.
bool sameArea(const COnvifPrivacyMaskAreaInfo& stA, const COnvifPrivacyMaskAreaInfo& stB)
{
    return stA.m_iEnable == stB.m_iEnable && stA.m_iTopLeftX == stB.m_iTopLeftX && stA.m_iTopLeftY == stB.m_iTopLeftY &&
           stA.m_iBottomRightX == stB.m_iBottomRightX && stA.m_iBottomRightY == stB.m_iBottomRightY;
}

/** What a write does with one slot. */
struct tagMaskStep {
    int iSlot;
    // Follows from whether the device already reported a mask at that position. On creation
    // strMaskToken stays empty, since no token exists yet.
    bool bCreate; // else change the mask of the token
    std::string strMaskToken;
    COnvifPrivacyMaskAreaInfo stArea;
};

} // namespace

// Takes the token and the cached count in one read of the stream entry, so that both belong to the
// same state. A result of 0 does not promise a token: it can be empty, and callers that need one
// check for that. piCachedNum may be null.
int CVavUzeice::maskSource(int iChannel, std::string& strToken, int* piCachedNum)
{
    return readStreamEntry(*this, iChannel, kMainStream, [&](const CVideoIn& oVideoIn, const CVideoInParam& oParam) {
        strToken = oParam.m_strVideoSourceCfgToken;
        if (piCachedNum)
            *piCachedNum = oVideoIn.m_iPrivacyMaskNum;
    });
}

// A cached count of 1 or more is answered without a request. Otherwise the device is asked and its
// answer stored, even an answer of 0, which then ends as unavailable. iCount is written on success
// alone.
int CVavUzeice::getPrivacyMaskCap(int iChannel, int& iCount)
{
    std::string strToken;
    int iCached = -1;
    if (maskSource(iChannel, strToken, &iCached) != 0)
        return TAVRIN_E_INVALID_PARAM;
    // A count below 1 is asked again on every call.
    if (iCached < 1) {
        const int iRet = m_oOnvif.getPrivacyMaskCap(strToken, iCached);
        if (iRet != 0) {
            TLOG(4, "Get privacy mask cap fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
            return iRet;
        }
        // The entry is looked up afresh, as the channel may have gone while the device was being
        // asked; the count is then dropped and the missing channel reported.
        if (writeStreamEntry(*this, iChannel, kMainStream,
                             [&](CVideoIn& oVideoIn, CVideoInParam&) { oVideoIn.m_iPrivacyMaskNum = iCached; }) != 0)
            return missingChannelCode();
    }
    if (iCached < 1) {
        TLOG(4, "Not surport privacy mask, cap count : %d", iCached);
        return TAVRIN_E_FUNCTION_UNAVAILABLE;
    }
    iCount = iCached;
    return 0;
}

// The caller's record is untouched on every failure. On success dwSize and the first dwSize areas
// are written, and the areas behind them keep what they held.
int CVavUzeice::getPrivacyMaskInfo(int iChannel, tagPrivacyMaskPara* pstPara)
{
    std::string strToken;
    if (maskSource(iChannel, strToken, nullptr) != 0)
        return TAVRIN_E_INVALID_PARAM;
    if (strToken.empty()) {
        TLOG(4,
             "Get privacy mask info. Can not find the res, video source cfg token is empty, IP : %s, chl : %d, stream "
             "type : %d, userID : %p",
             m_strAddr.c_str(), iChannel, kMainStream, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    COnvifPrivacyMaskInfo oMasks;
    const int iRet = m_oOnvif.getPrivacyMasksInfo(strToken, oMasks);
    if (iRet != 0) {
        TLOG(4, "Get privacy masks info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    // The device may report more masks than the record has slots for; the surplus is cut off here,
    // which keeps the loop inside astArea.
    const std::size_t uiCount = oMasks.m_vecArea.size() < static_cast<std::size_t>(kMaxMasks)
                                    ? oMasks.m_vecArea.size()
                                    : static_cast<std::size_t>(kMaxMasks);
    pstPara->dwSize = static_cast<std::int32_t>(uiCount);
    for (std::size_t i = 0; i < uiCount; ++i) {
        const COnvifPrivacyMaskAreaInfo& stArea = oMasks.m_vecArea[i];
        tagPrivacyMaskArea& stOut = pstPara->astArea[i];
        stOut.dwEnable = stArea.m_iEnable;
        stOut.dwTopLeftX = stArea.m_iTopLeftX;
        stOut.dwTopLeftY = stArea.m_iTopLeftY;
        stOut.dwBottomRightX = stArea.m_iBottomRightX;
        stOut.dwBottomRightY = stArea.m_iBottomRightY;
        // The index comes from the token, not from the position, so slot 0 can carry index 3 if
        // earlier masks were removed. Tokens and areas are read as parallel lists.
        stOut.dwIndex = maskIndex(oMasks.m_vecToken[i]);
    }
    return 0;
}

// Compares the record with what the device holds now and sends just the differences. The order is
// check, read, plan, check again, send, and nothing is sent to change a mask before both checks
// have passed.
int CVavUzeice::setPrivacyMaskInfo(int iChannel, const tagPrivacyMaskPara* pstPara)
{
    std::vector<int> vecNamed;
    // The areas that the caller declared are checked before the device is asked for anything. A
    // dwSize of 0 or less lists no slot, and one above kMaxMasks is cut.
    for (int i = 0; i < pstPara->dwSize && i < kMaxMasks; ++i)
        vecNamed.push_back(i);
    if (const int iRet = checkAreas(*pstPara, vecNamed))
        return iRet;
    int iCount = 0;
    int iRet = getPrivacyMaskCap(iChannel, iCount);
    if (iRet != 0) {
        TLOG(4, "Get Privacy Mask fail, retcode : %d, chl : %d", iRet, iChannel);
        return iRet;
    }
    std::string strToken;
    if (maskSource(iChannel, strToken, &iCount) != 0)
        return TAVRIN_E_INVALID_PARAM;
    COnvifPrivacyMaskInfo oMasks;
    iRet = m_oOnvif.getPrivacyMasksInfo(strToken, oMasks);
    if (iRet != 0) {
        TLOG(4, "Get privacy masks info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }

    // Every slot up to the channel's capability is compared, whatever dwSize says; what is to be sent is checked
    // as a whole first, so that a bad area changes nothing on the device.
    std::vector<tagMaskStep> vecSteps;
    std::vector<int> vecSent;
    for (int i = 0; i < iCount && i < kMaxMasks; ++i) {
        const COnvifPrivacyMaskAreaInfo stNew = areaOf(pstPara->astArea[i]);
        // Slots past the end of the device's list have no mask yet, and writing one of them means
        // creating it.
        const bool bHasMask = static_cast<std::size_t>(i) < oMasks.m_vecArea.size();
        const COnvifPrivacyMaskAreaInfo stOld = bHasMask ? oMasks.m_vecArea[i] : COnvifPrivacyMaskAreaInfo();
        const bool bOldEnabled = bHasMask && stOld.m_iEnable != 0;
        // Skips a slot that is already as wanted, and one that is off on both sides even if its
        // corners differ. With a capability of 4 and one unchanged mask on the device, an enabled
        // slot 1 is created, while disabled slots 2 and 3 cost no request.
        if ((bHasMask && sameArea(stNew, stOld)) || (!bOldEnabled && stNew.m_iEnable == 0))
            continue;
        vecSteps.push_back({i, !bHasMask, bHasMask ? oMasks.m_vecToken[i] : std::string(), stNew});
        vecSent.push_back(i);
    }
    // This covers slots at or beyond dwSize, which the first check did not see but which the
    // comparison may have picked.
    if (const int iBad = checkAreas(*pstPara, vecSent))
        return iBad;

    // Steps go out in slot order and the first failure ends the run. Changes already made stay on
    // the device, so after an error a caller has to read the masks again to know their state.
    for (const tagMaskStep& stStep : vecSteps) {
        if (stStep.bCreate) {
            iRet = m_oOnvif.createPrivacyMasksInfo(strToken, stStep.stArea);
            if (iRet != 0) {
                TLOG(4, "Create privacy masks info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(),
                     handle());
                return iRet;
            }
        } else {
            // The rectangle alone travels: a mask switched off stays, and is removed by its index.
            iRet = m_oOnvif.setPrivacyMasksInfo(strToken, stStep.stArea, stStep.strMaskToken);
            if (iRet != 0) {
                TLOG(4, "Set privacy masks info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(),
                     handle());
                return iRet;
            }
        }
    }
    return 0;
}

// The index is the one that getPrivacyMaskInfo handed out, counted from 1, and not a slot
// position.
int CVavUzeice::deletePrivacyMaskInfo(int iChannel, int iIndex)
{
    int iCount = 0;
    int iRet = getPrivacyMaskCap(iChannel, iCount);
    if (iRet != 0) {
        TLOG(4, "Get Privacy Mask fail, retcode : %d, chl : %d", iRet, iChannel);
        return iRet;
    }
    std::string strToken;
    if (maskSource(iChannel, strToken, nullptr) != 0 || strToken.empty()) {
        TLOG(4,
             "Delete privacy mask info. Can not find the res, video source cfg token is empty, IP : %s, chl : %d, "
             "userID : %p",
             m_strAddr.c_str(), iChannel, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    COnvifPrivacyMaskInfo oMasks;
    iRet = m_oOnvif.getPrivacyMasksInfo(strToken, oMasks);
    if (iRet != 0) {
        TLOG(4, "Delete privacy mask info. Get privacy masks info fail, retcode : %d, IP : %s, userID : %p", iRet,
             m_strAddr.c_str(), handle());
        return iRet;
    }
    // The wanted token takes the form of the device's first one.
    std::string strWanted;
    // For channel 1 and index 2 the named form is "privacy_mask_token_1_2" and the bare form is
    // "1". The subtraction runs in long long, so the lowest int does not overflow. An empty list
    // takes the bare form and then matches nothing.
    if (!oMasks.m_vecToken.empty() && namedToken(oMasks.m_vecToken.front()))
        strWanted = kNamedTokenPrefix + std::to_string(iChannel) + "_" + std::to_string(iIndex);
    else
        strWanted = std::to_string(static_cast<long long>(iIndex) - 1);
    // A request goes out for a token that the device has just listed, compared as exact text; an
    // index without a match ends in the invalid parameter below.
    for (const std::string& strMask : oMasks.m_vecToken) {
        if (strMask != strWanted)
            continue;
        iRet = m_oOnvif.deletePrivacyMasksInfo(strToken, strMask);
        if (iRet != 0)
            TLOG(4, "Delete privacy masks info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(),
                 handle());
        return iRet;
    }
    TLOG(4, "Delete privacy mask info. Can not find the res, privacy mask index : %d", iIndex);
    return TAVRIN_E_INVALID_PARAM;
}

} // namespace ns_OstrelDEV
