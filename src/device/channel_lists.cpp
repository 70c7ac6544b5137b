// The video channel lists: the channel table, read afresh from the device, merged with the details that a HYLA
// device reports about its channels.

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "base/bp_log.h"
#include "base/text_copy.h"
#include "device/VavUzeice.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

template <class Record>
void fillFromTable(const CVideoIn& oVideoIn, Record& stRecord)
{
    stRecord.dwChannelID = oVideoIn.m_iChannelID;
    stRecord.dwStreamNum = static_cast<int32_t>(oVideoIn.m_vecVideoInParam.size());
    stRecord.enStatus = static_cast<uint32_t>(oVideoIn.m_iStatus);
    stRecord.bPtzSupported = oVideoIn.m_bPtzSupport;
}

void mergeDetail(const tagTAVRINVideoChlDetailInfo& stDetail, tagTAVRINVideoChlDetailInfo& stRecord)
{
    stRecord.enStatus = stDetail.enStatus;
    copyText(stRecord.szChnName, stDetail.szChnName);
}

void mergeDetail(const tagTAVRINVideoChlDetailInfoEx& stDetail, tagTAVRINVideoChlDetailInfoEx& stRecord)
{
    stRecord.enStatus = stDetail.enStatus;
    stRecord.enChannelType = stDetail.enChannelType;
    stRecord.enVideoFormat = stDetail.enVideoFormat;
    stRecord.enAddressType = stDetail.enAddressType;
    copyText(stRecord.szAddress, stDetail.szAddress);
    stRecord.dwPort = stDetail.dwPort;
    copyText(stRecord.szChnName, stDetail.szChnName);
    stRecord.bAllowDistribution = stDetail.bAllowDistribution;
}

} // namespace

template <class List>
int CVavUzeice::queryChannels(int& iCount, typename List::RecordType* pstList, int (CVavUzeice::*pfDetails)(List&))
{
    using Record = typename List::RecordType;
    const int iRet = getSourceChnInfo();
    if (iRet != 0) {
        TLOG(4, "Query video channel list. Get source channel info fail, retcode : %d, IP : %s, userID : %p", iRet,
             m_strAddr.c_str(), handle());
        return iRet;
    }
    const int iVideoInNum = getVideoInNum();
    if (iCount < iVideoInNum) {
        TLOG(4,
             "Query video channel list. Need more memory, input count : %d, video source num : %d, IP : %s, "
             "userID : %p",
             iCount, iVideoInNum, m_strAddr.c_str(), handle());
        iCount = iVideoInNum;
        return TAVRIN_E_BUFFER_TOO_SMALL;
    }
    int iFilled = 0;
    std::map<int, std::string> mapPTZCfgTokens; // output index to the PTZ configuration of its main stream
    {
        JReadAutoLock guard(m_oVideoInLock);
        for (auto& entry : m_mapVideoIn) {
            if (iFilled >= iVideoInNum)
                break;
            // A recorder's own audio input is no video channel.
            if (entry.second.m_iChannelID <= 0)
                continue;
            const CVideoInParam* pMain = getVideoInParam(entry.second, 0);
            if (entry.second.m_iStatus != 0 && pMain && !pMain->m_oPTZCfg.m_strToken.empty())
                mapPTZCfgTokens[iFilled] = pMain->m_oPTZCfg.m_strToken;
            fillFromTable(entry.second, pstList[iFilled++]);
        }
    }
    // Whether each channel has PTZ is asked afresh, outside the table's lock; a failed question keeps the table's.
    for (const auto& entry : mapPTZCfgTokens) {
        COnvifPTZConfigOptions oOptions;
        if (m_oOnvif.getPTZCfgOptions(entry.second, oOptions) == 0) {
            pstList[entry.first].bPtzSupported = oOptions.m_iPTZSupport;
            storePtzSupport(pstList[entry.first].dwChannelID, oOptions.m_iPTZSupport);
        }
    }
    // The count is the device's, whatever the table held: what it did not fill must not read as channels.
    std::for_each(pstList + iFilled, pstList + iVideoInNum,
                  [](Record& stRecord) { std::memset(&stRecord, 0, sizeof stRecord); });
    iCount = iVideoInNum;

    // The details pair with the records by position.
    List oDetails;
    if ((this->*pfDetails)(oDetails) != 0) {
        TLOG(4, "Query video chl info failed, Video Source Num : %d", iCount);
        return 0;
    }
    int iAt = 0;
    for (const Record& stDetail : oDetails.records()) {
        if (iAt >= iCount)
            break;
        mergeDetail(stDetail, pstList[iAt++]);
    }
    return 0;
}

int CVavUzeice::queryVideoChlList(int& iCount, tagTAVRINVideoChlDetailInfo* pstList)
{
    return queryChannels<CDevChlDetailQryList>(iCount, pstList, &CVavUzeice::getChlDeviceDetailList);
}

int CVavUzeice::queryVideoChlListEx(int& iCount, tagTAVRINVideoChlDetailInfoEx* pstList)
{
    return queryChannels<CDevChlDetailQryListEx>(iCount, pstList, &CVavUzeice::getChlDeviceDetailListEx);
}

int CVavUzeice::queryVideoChlInfo(int iChannel, tagTAVRINVideoChlDetailInfo& stInfo)
{
    const int iVideoInNum = getVideoInNum();
    if (iChannel < 1 || iChannel > iVideoInNum) {
        TLOG(4, "Query video chl info failed, chl ID : %d, Video Source Num : %d", iChannel, iVideoInNum);
        return TAVRIN_E_INVALID_PARAM;
    }
    std::string strPTZCfgToken;
    {
        JReadAutoLock guard(m_oVideoInLock);
        CVideoIn* pVideoIn = getChnVideoIn(iChannel);
        if (!pVideoIn)
            return TAVRIN_E_INVALID_PARAM;
        fillFromTable(*pVideoIn, stInfo);
        const CVideoInParam* pMain = getVideoInParam(*pVideoIn, 0);
        if (!pVideoIn->m_bPtzAsked && pVideoIn->m_iStatus != 0 && pMain)
            strPTZCfgToken = pMain->m_oPTZCfg.m_strToken;
    }
    // The table is built without asking about PTZ: until a list or a query has asked, the channel is asked here,
    // outside the lock, as the list asks it. A failed question leaves the table's answer.
    COnvifPTZConfigOptions oOptions;
    if (strPTZCfgToken.empty() || m_oOnvif.getPTZCfgOptions(strPTZCfgToken, oOptions) != 0)
        return 0;
    stInfo.bPtzSupported = oOptions.m_iPTZSupport;
    storePtzSupport(iChannel, oOptions.m_iPTZSupport);
    return 0;
}

void CVavUzeice::storePtzSupport(int iChannel, std::int32_t bPtzSupport)
{
    JWriteAutoLock guard(m_oVideoInLock);
    if (CVideoIn* pVideoIn = getChnVideoIn(iChannel)) {
        pVideoIn->m_bPtzSupport = bPtzSupport;
        pVideoIn->m_bPtzAsked = true;
    }
}

int CVavUzeice::updateVideoChlInfo(int iChannel, int iUpdateType)
{
    constexpr int kChannelAdded = 100;
    constexpr int kChannelDeleted = 101;
    constexpr int kChannelRemoved = 106;
    const int iVideoInNum = getVideoInNum();
    if (iChannel < 1 || iChannel > iVideoInNum) {
        TLOG(4, "Query video chl info failed, chl ID : %d, Video Source Num : %d", iChannel, iVideoInNum);
        return TAVRIN_E_INVALID_PARAM;
    }
    if (iUpdateType == kChannelAdded) {
        const int iRet = getSourceChnInfo();
        if (iRet != 0) {
            TLOG(4, "Query video chl info. Get source channel info fail, retcode : %d, IP : %s, userID : %p", iRet,
                 m_strAddr.c_str(), handle());
            return iRet;
        }
        std::string strPTZCfgToken;
        {
            JWriteAutoLock guard(m_oVideoInLock);
            CVideoIn* pVideoIn = getChnVideoIn(iChannel);
            const CVideoInParam* pMain = pVideoIn ? getVideoInParam(*pVideoIn, 0) : nullptr;
            if (!pMain)
                return TAVRIN_E_INVALID_PARAM;
            pVideoIn->m_bPtzSupport = 0;
            strPTZCfgToken = pMain->m_oPTZCfg.m_strToken;
        }
        // Asked outside the lock; a failure is not reported and leaves the channel without PTZ.
        COnvifPTZConfigOptions oOptions;
        if (strPTZCfgToken.empty() || m_oOnvif.getPTZCfgOptions(strPTZCfgToken, oOptions) != 0)
            return 0;
        storePtzSupport(iChannel, oOptions.m_iPTZSupport);
        return 0;
    }
    if (iUpdateType == kChannelDeleted || iUpdateType == kChannelRemoved) {
        JWriteAutoLock guard(m_oVideoInLock);
        const int iRet = deleteChnVideoInfo(iChannel);
        if (iRet != 0) {
            TLOG(4, "Query video chl info. Delete chl video info, retcode : %d, IP : %s, userID : %p", iRet,
                 m_strAddr.c_str(), handle());
            return iRet;
        }
        return 0;
    }
    TLOG(4, "Query video chl info failed, unknown update type : %d", iUpdateType);
    return TAVRIN_E_INVALID_PARAM;
}

int CVavUzeice::deleteChnVideoInfo(int iChannel)
{
    if (m_mapVideoIn.erase(iChannel) == 0) {
        TLOG(4, "Can not find the video in res, IP : %s, ChannelID : %d, userID : %p", m_strAddr.c_str(), iChannel,
             handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    return 0;
}

} // namespace ns_OstrelDEV
