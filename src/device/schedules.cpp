// The device's schedules and audio settings over HYLA: forwards that log their failures with the device's address.
#include "base/bp_log.h"
#include "device/VavUzeice.h"

namespace ns_OstrelDEV {

int CVavUzeice::getVideoPlanConfig(int iChannel, tagTAVRINRecordPlanCfgInfo& stPlan)
{
    const int iResult = m_oHylaPlus.getVideoPlanConfig(iChannel, stPlan);
    if (iResult != 0)
        TLOG(4, "get Video Plan Config fail, retcode : %d, IP : %s, chl : %d, userID : %p", iResult, m_strAddr.c_str(),
             iChannel, handle());
    return iResult;
}

int CVavUzeice::setVideoPlanConfig(int iChannel, const tagTAVRINRecordPlanCfgInfo& stPlan)
{
    const int iResult = m_oHylaPlus.setVideoPlanConfig(iChannel, stPlan);
    if (iResult != 0)
        TLOG(4, "set Video Plan Config fail, retcode : %d, IP : %s, chl : %d, userID : %p", iResult, m_strAddr.c_str(),
             iChannel, handle());
    return iResult;
}

int CVavUzeice::getVideoDayNums(int iChannel, std::uint32_t& udwDayNum)
{
    const int iResult = m_oHylaPlus.getVideoDayNums(iChannel, udwDayNum);
    if (iResult != 0)
        TLOG(4, "get Video DayNums fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(), handle());
    return iResult;
}

int CVavUzeice::getChnAudioCap(int iChannel, tagTAVRINAudioCapInfo& stCap)
{
    const int iResult = m_oHylaPlus.getChnAudioCap(iChannel, stCap);
    if (iResult != 0)
        TLOG(4, "Get channel audio cap fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(), handle());
    return iResult;
}

int CVavUzeice::getAudioInputCfgInfo(int iChannel, tagTAVRINAudioInputCfgInfo& stInfo)
{
    const int iResult = m_oHylaPlus.getAudioInputCfgInfo(iChannel, stInfo);
    if (iResult != 0)
        TLOG(4, "get Audio Input Config Info fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(),
             handle());
    return iResult;
}

int CVavUzeice::setAudioInputCfgInfo(int iChannel, const tagTAVRINAudioInputCfgInfo& stInfo)
{
    const int iResult = m_oHylaPlus.setAudioInputCfgInfo(iChannel, stInfo);
    if (iResult != 0)
        TLOG(4, "set Audio Input Config Info fail, retcode : %d, IP : %s, chl : %d, userID : %p", iResult,
             m_strAddr.c_str(), iChannel, handle());
    return iResult;
}

} // namespace ns_OstrelDEV
