// The device object's cruises (preset tours of the PTZ service) and tracks (recorded paths of the plus service).
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/text_copy.h"
#include "device/VavUzeice.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kMainStream = 0;
// The room that a created track's name is given in the caller's string, without its terminator.
constexpr std::size_t kCreatedTrackName = 7;

} // namespace

int CVavUzeice::ctrlPTZCruise(int iChannel, int iCommand, const tagTAVRINCruiseInfo* pstCruise)
{
    std::string strProfileToken;
    int iRet = getProfileToken(iChannel, kMainStream, strProfileToken);
    if (iRet != 0) {
        TLOG(4, "PTZ curise. Get profile token fail.");
        return iRet;
    }
    // Tours and their spots name the device's tokens of the caller's numbers, as presets do.
    const unsigned uCommand = static_cast<unsigned>(iCommand);
    if ((uCommand == TAVRIN_PTZ_CRUISE_CREATE || uCommand == TAVRIN_PTZ_CRUISE_MODIFY) && pstCruise->iPointNum > 0)
        fillPresetTable(iChannel, strProfileToken);
    if (uCommand != TAVRIN_PTZ_CRUISE_CREATE)
        fillTourTable(iChannel, strProfileToken);
    auto pTour = std::make_unique<COnvifPTZPresetTour>();
    pTour->m_strToken = tourToken(iChannel, pstCruise->iCruiseID);
    pTour->m_strName.assign(pstCruise->szCruiseName, strnlen(pstCruise->szCruiseName, sizeof pstCruise->szCruiseName));
    pTour->m_iSpotNum = std::clamp(pstCruise->iPointNum, 0, kPTZTourSpotMax);
    for (int i = 0; i < pTour->m_iSpotNum; ++i) {
        const tagTAVRINCruisePoint& stPoint = pstCruise->astCruisePoint[i];
        bool bKnown = false;
        bool bDeviceTokens = false;
        pTour->m_aoSpots[i].m_strPresetToken = presetToken(iChannel, stPoint.iPresetID, bKnown, bDeviceTokens);
        pTour->m_aoSpots[i].m_iStayTime = stPoint.iStayTime;
        pTour->m_aoSpots[i].m_iSpeed = stPoint.iSpotExtra;
    }

    switch (uCommand) {
    case TAVRIN_PTZ_CRUISE_CREATE: {
        std::string strNewToken;
        iRet = m_oOnvif.createPTZPresetTour(strProfileToken, strNewToken);
        if (iRet != 0) {
            TLOG(4, "Create ptz preset tour fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet,
                 m_strAddr.c_str(), iChannel, handle());
            return iRet;
        }
        // The device names a new tour itself: a decimal name is its number, another one takes the caller's.
        pTour->m_strToken = strNewToken;
        iRet = m_oOnvif.modifyPTZTour(strProfileToken, *pTour);
        if (iRet == 0 && strNewToken.find_first_not_of("0123456789") != std::string::npos) {
            tagPresetTables& stTables = presetTables();
            JWriteAutoLock oGuard(stTables.oLock);
            stTables.mapChannels[iChannel].mapTours[pstCruise->iCruiseID] = strNewToken;
        }
        break;
    }
    case TAVRIN_PTZ_CRUISE_MODIFY:
        iRet = m_oOnvif.modifyPTZTour(strProfileToken, *pTour);
        break;
    case TAVRIN_PTZ_CRUISE_DELETE:
        iRet = m_oOnvif.removePTZPresetTour(strProfileToken, pTour->m_strToken);
        if (iRet == 0) {
            tagPresetTables& stTables = presetTables();
            JWriteAutoLock oGuard(stTables.oLock);
            stTables.mapChannels[iChannel].mapTours.erase(pstCruise->iCruiseID);
        }
        break;
    case TAVRIN_PTZ_CRUISE_START:
        iRet = m_oOnvif.startPTZPresetTour(strProfileToken, pTour->m_strToken);
        break;
    case TAVRIN_PTZ_CRUISE_STOP:
        iRet = m_oOnvif.stopPTZPresetTour(strProfileToken, pTour->m_strToken);
        break;
    default:
        // Nothing is sent, and an unknown command is no success.
        iRet = TAVRIN_E_INVALID_PARAM;
        break;
    }
    if (iRet != 0)
        TLOG(4, "PTZ preset tour fail, retcode : %d, IP : %s, chl : %d, commond type : %d, userID : %p", iRet,
             m_strAddr.c_str(), iChannel, iCommand, handle());
    return iRet;
}

int CVavUzeice::getPTZCruiseList(int iChannel, tagTAVRINCruiseList* pstList)
{
    std::string strProfileToken;
    int iRet = getProfileToken(iChannel, kMainStream, strProfileToken);
    if (iRet != 0) {
        TLOG(4, "Get PTZ curise list. Get profile token fail.");
        return iRet;
    }
    auto pTours = std::make_unique<COnvifPTZPresetTourList>();
    iRet = m_oOnvif.getPTZPresetTours(strProfileToken, *pTours);
    if (iRet != 0) {
        TLOG(4, "Get PTZ preset tour fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet, m_strAddr.c_str(),
             iChannel, handle());
        return iRet;
    }
    // The spots' presets and the tours are numbered as the preset list numbers them.
    fillPresetTable(iChannel, strProfileToken);
    const std::vector<int> vecNumbers = numberTours(iChannel, *pTours);
    pstList->iCruiseNum = pTours->m_iNum;
    for (int i = 0; i < pTours->m_iNum; ++i) {
        const COnvifPTZPresetTour& oTour = pTours->m_aoTours[i];
        tagTAVRINCruiseInfo& stCruise = pstList->astCruiseInfo[i];
        stCruise.iCruiseID = vecNumbers[static_cast<std::size_t>(i)];
        copyText(stCruise.szCruiseName, oTour.m_strName.c_str());
        stCruise.iPointNum = oTour.m_iSpotNum;
        for (int k = 0; k < oTour.m_iSpotNum; ++k) {
            stCruise.astCruisePoint[k].iPresetID = presetNumber(iChannel, oTour.m_aoSpots[k].m_strPresetToken);
            stCruise.astCruisePoint[k].iStayTime = oTour.m_aoSpots[k].m_iStayTime;
            stCruise.astCruisePoint[k].iSpotExtra = oTour.m_aoSpots[k].m_iSpeed;
        }
    }
    return 0;
}

int CVavUzeice::trackCapability(int iChannel, bool bList, std::string& strProfileToken)
{
    int iTrackNum = -1;
    {
        JReadAutoLock guard(m_oVideoInLock);
        CVideoIn* pVideoIn = getChnVideoIn(iChannel);
        const CVideoInParam* pParam = pVideoIn ? getVideoInParam(*pVideoIn, kMainStream) : nullptr;
        if (!pParam)
            return TAVRIN_E_INVALID_PARAM;
        strProfileToken = pParam->m_strProfileToken;
        iTrackNum = pVideoIn->m_iCruiseTrackNum;
    }
    if (strProfileToken.empty()) {
        if (bList)
            TLOG(4,
                 "Get PTZ track curise list. Can not find the res, profile token is empty, IP : %s, chl : %d, stream "
                 "type : %d, userID : %p",
                 m_strAddr.c_str(), iChannel, kMainStream, handle());
        else
            TLOG(4,
                 "PTZ track curise. Can not find the res, profile token is empty, IP : %s, chl : %d, stream type : "
                 "%d, userID : %p",
                 m_strAddr.c_str(), iChannel, kMainStream, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    // A command asks once; the list asks again while the channel has none.
    if (bList ? iTrackNum < 1 : iTrackNum == -1) {
        const int iRet = m_oOnvif.getCruiseTrackOptions(strProfileToken, iTrackNum);
        if (iRet != 0) {
            if (bList)
                TLOG(4, "Get PTZ curise track options fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet,
                     m_strAddr.c_str(), iChannel, handle());
            else
                TLOG(4, "Get PTZ curise tour options fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet,
                     m_strAddr.c_str(), iChannel, handle());
            return iRet;
        }
        JWriteAutoLock guard(m_oVideoInLock);
        CVideoIn* pVideoIn = getChnVideoIn(iChannel);
        if (!pVideoIn)
            return TAVRIN_E_INVALID_PARAM;
        pVideoIn->m_iCruiseTrackNum = iTrackNum;
    }
    if (iTrackNum < 1) {
        if (bList)
            TLOG(4, "Not support track cruise, track curise cap count : %d", iTrackNum);
        else
            TLOG(4, "Not support PTZ track cruise, track curise cap count : %d", iTrackNum);
        return TAVRIN_E_FUNCTION_UNAVAILABLE;
    }
    return 0;
}

int CVavUzeice::ptzTrackCruise(int iChannel, int iCommand, char* pszTrackName)
{
    // An unknown command sends nothing, not even the capability question.
    if (iCommand < TAVRIN_PTZ_TRACK_RUN || iCommand > TAVRIN_PTZ_TRACK_DELETE)
        return TAVRIN_E_INVALID_PARAM;
    std::string strProfileToken;
    const int iRet = trackCapability(iChannel, false, strProfileToken);
    if (iRet != 0)
        return iRet;
    const std::string strTrack = pszTrackName && iCommand != TAVRIN_PTZ_TRACK_CREATE ? pszTrackName : "";
    switch (iCommand) {
    case TAVRIN_PTZ_TRACK_RUN:
        return m_oOnvif.operateCruiseTrack(strProfileToken, strTrack, TAVRIN_TRACK_CRUISE_START);
    case TAVRIN_PTZ_TRACK_RUN_STOP:
        return m_oOnvif.operateCruiseTrack(strProfileToken, strTrack, TAVRIN_TRACK_CRUISE_STOP);
    case TAVRIN_PTZ_TRACK_RECORD_START:
        return m_oOnvif.recordCruiseTrack(strProfileToken, strTrack, TAVRIN_TRACK_CRUISE_START);
    case TAVRIN_PTZ_TRACK_RECORD_STOP:
        return m_oOnvif.recordCruiseTrack(strProfileToken, strTrack, TAVRIN_TRACK_CRUISE_STOP);
    case TAVRIN_PTZ_TRACK_DELETE:
        return m_oOnvif.deleteCruiseTrack(strProfileToken, strTrack);
    default: {
        std::string strNewToken;
        const int iCreated = m_oOnvif.createCruiseTrack(strProfileToken, strNewToken);
        if (iCreated == 0 && pszTrackName)
            copyText(pszTrackName, kCreatedTrackName + 1, strNewToken.c_str());
        return iCreated;
    }
    }
}

int CVavUzeice::getPTZTrackCruiseList(int iChannel, tagTAVRINPtzTrackinfo* pstTracks)
{
    std::string strProfileToken;
    int iRet = trackCapability(iChannel, true, strProfileToken);
    if (iRet != 0)
        return iRet;
    iRet = m_oOnvif.getCruiseTracks(strProfileToken, *pstTracks);
    if (iRet != 0)
        TLOG(4, "Get PTZ curise tracks fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet, m_strAddr.c_str(),
             iChannel, handle());
    return iRet;
}

} // namespace ns_OstrelDEV
