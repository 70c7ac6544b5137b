// Alarm inputs and outputs: the device's own over ONVIF, a channel's own over the plus service.

#include <algorithm>
#include <cstring>

#include "base/bp_log.h"
#include "device/VavUzeice.h"
#include "device/stream_entry.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

bool isRecorder(int iDevType)
{
    return iDevType == TAVRIN_DEVICE_NVR || iDevType == TAVRIN_DEVICE_HYLA_NVR;
}

// The first entries of a find list into a public list of at most 64, and their number.
template <class List, class Record, std::size_t N>
void copyCut(const List& oList, uint32_t& dwSize, Record (&astTo)[N])
{
    dwSize = 0;
    for (const Record& stRecord : oList.records()) {
        if (dwSize >= N)
            break;
        astTo[dwSize++] = stRecord;
    }
}

} // namespace

int CVavUzeice::getAlarmInputInfo(int iChannel, tagTAVRINAlarmInputInfoList& stList)
{
    if (iChannel != 0) {
        // A channel's own inputs come from the plus service.
        std::string strToken;
        if (readStreamEntry(*this, iChannel, kMainStream, [&](const CVideoIn& oVideoIn, const CVideoInParam&) {
                strToken = oVideoIn.m_strVideoSourceToken;
            }) != 0)
            return missingChannelCode();
        const int iRet = m_oOnvif.getChlAlarmInputInfo(strToken, stList);
        if (iRet != 0)
            TLOG(4, "Get Channel alarm input info fail, retcode : %d, IP : %s, userID : %p dwChannelID : %d", iRet,
                 m_strAddr.c_str(), handle(), iChannel);
        return iRet;
    }
    CAlarmInputQryList oInputs;
    const int iRet = m_oOnvif.getAlarmInputInfo(oInputs);
    if (iRet != 0) {
        TLOG(4, "Get alarm input info fail, retcode : %d, IP : %s, userID : %p dwChannelID : %d", iRet,
             m_strAddr.c_str(), handle(), iChannel);
        return iRet;
    }
    copyCut(oInputs, stList.dwSize, stList.astAlarmInput);
    return 0;
}

int CVavUzeice::getAlarmOutputList(int iChannel, tagTAVRINAlarmOutputList& stList)
{
    if (iChannel != 0) {
        // A channel's own outputs come from the plus service.
        std::string strToken;
        if (readStreamEntry(*this, iChannel, kMainStream, [&](const CVideoIn& oVideoIn, const CVideoInParam&) {
                strToken = oVideoIn.m_strVideoSourceToken;
            }) != 0)
            return missingChannelCode();
        const int iRet = m_oOnvif.getChlAlarmOutputCfgs(strToken, stList);
        if (iRet != 0) {
            TLOG(4, "Get Channel alarm output cfgs fail, retcode : %d, IP : %s, userID : %p dwChannelID : %d", iRet,
                 m_strAddr.c_str(), handle(), iChannel);
            return iRet;
        }
    } else {
        CAlarmOutputQryList oOutputs;
        const int iRet = m_oOnvif.getAlarmOutPutCfgs(oOutputs);
        if (iRet != 0) {
            TLOG(4, "Get alarm output cfgs fail, retcode : %d, IP : %s, userID : %p dwChannelID : %d", iRet,
                 m_strAddr.c_str(), handle(), iChannel);
            return iRet;
        }
        copyCut(oOutputs, stList.dwSize, stList.astAlarmOutput);
    }
    if (isRecorder(m_iDevType)) {
        for (uint32_t i = 0; i < stList.dwSize; ++i) {
            tagTAVRINAlarmOutputInfo& stOutput = stList.astAlarmOutput[i];
            outPutToken2ChannelID(stOutput.szToken, stOutput.iChannelID);
        }
    }
    return 0;
}

int CVavUzeice::getOutputSwitchesAlarmStatusList(int iChannel, tagTAVRINOutputSwitchesAlarmStatusList& stList)
{
    tagTAVRINOutputSwitchesAlarmStatusList stAll;
    std::memset(&stAll, 0, sizeof stAll);
    const int iRet = m_oHylaPlus.getOutputSwitchesAlarmStatusList(stAll);
    if (iRet != 0) {
        TLOG(4, "Get Channel manual alarm status cfgs fail, retcode : %d, IP : %s, userID : %p dwChannelID : %d", iRet,
             m_strAddr.c_str(), handle(), iChannel);
        return iRet;
    }
    if (iChannel == 0) {
        stList = stAll;
        return 0;
    }
    // The channel's switches packed from the first entry; the caller's entries after them stay.
    uint32_t uiFound = 0;
    for (uint32_t i = 0; i < stAll.dwSize; ++i)
        if (stAll.astAlarmStatus[i].dwChannelID == iChannel)
            stList.astAlarmStatus[uiFound++] = stAll.astAlarmStatus[i];
    if (uiFound == 0) {
        TLOG(4,
             "Get Channel manual alarm status cfgs fail,not find, retcode : %d, IP : %s, userID : %p dwChannelID : %d",
             0, m_strAddr.c_str(), handle(), iChannel);
        return TAVRIN_E_FAILED;
    }
    stList.dwSize = uiFound;
    return 0;
}

int CVavUzeice::getAlarmOutputList(CAlarmOutputQryList& oList)
{
    CAlarmOutputQryList oOutputs;
    const int iRet = m_oOnvif.getAlarmOutPutCfgs(oOutputs);
    if (iRet != 0) {
        TLOG(4, "Get alarm output cfg fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    for (tagTAVRINAlarmOutputInfo stOutput : oOutputs.records()) {
        if (isRecorder(m_iDevType))
            outPutToken2ChannelID(stOutput.szToken, stOutput.iChannelID);
        oList.push(stOutput);
    }
    return 0;
}

} // namespace ns_OstrelDEV
