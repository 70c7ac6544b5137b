#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "base/bp_log.h"
#include "base/nonce.h"
#include "device/VavUzeice.h"
#include "events/event_server.h"
#include "events/hyla_alarm_server.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

// The least time from one pull of a pull point to the next, for a device that answers a pull at once.
constexpr std::chrono::milliseconds kPullPace{250};

// How long, in seconds, a pull point lives beyond the wait of the pull that uses it, without a renewal.
constexpr int kPullPointLife = 60;

// A consumer path that nobody can guess: 128 random bits, in hex.
std::string newConsumerPath()
{
    unsigned char aucToken[16];
    randomBytes(aucToken, sizeof(aucToken));
    static const char kHex[] = "0123456789abcdef";
    std::string strPath = "/event/";
    for (const unsigned char uc : aucToken) {
        strPath += kHex[uc >> 4];
        strPath += kHex[uc & 0x0f];
    }
    return strPath;
}

} // namespace

void CVavUzeice::setAlarmCBFunc(TAVRINAlarmCallBack pfnCallBack, void* pvUser)
{
    JWriteAutoLock guard(m_oAlarmIDLock);
    m_stAlarmCallbacks.m_pfAlarmCB = pfnCallBack;
    m_stAlarmCallbacks.m_pAlarmCBUser = pvUser;
}

void CVavUzeice::setAlarmCBFunc(TAVRINAlarmCallBackV2 pfnCallBack, void* pvUser)
{
    JWriteAutoLock guard(m_oAlarmIDLock);
    m_stAlarmCallbacks.m_pfAlarmCBV2 = pfnCallBack;
    m_stAlarmCallbacks.m_pAlarmCBUserV2 = pvUser;
}

void CVavUzeice::setHylaAlarmCBFunc(TAVRINAlarmCallBackEx pfnCallBack, void* pvUser)
{
    JWriteAutoLock guard(m_oAlarmIDLock);
    m_stAlarmCallbacks.m_pfHylaAlarmCB = pfnCallBack;
    m_stAlarmCallbacks.m_pHylaAlarmCBUser = pvUser;
}

void CVavUzeice::setPassengerFlowCBFunc(TAVRINPassengerFlowCallBack pfnCallBack, void* pvUser)
{
    JWriteAutoLock guard(m_oAlarmIDLock);
    m_stAlarmCallbacks.m_pfPassengerFlowCB = pfnCallBack;
    m_stAlarmCallbacks.m_pPassengerFlowCBUser = pvUser;
}

void CVavUzeice::setFaceSnapshotCBFunc(TAVRINFaceSnapshotCallBack pfnCallBack, void* pvUser)
{
    JWriteAutoLock guard(m_oAlarmIDLock);
    m_stAlarmCallbacks.m_pfFaceSnapshotCB = pfnCallBack;
    m_stAlarmCallbacks.m_pFaceSnapshotCBUser = pvUser;
}

void CVavUzeice::setHeatMapCBFunc(TAVRINHeatMapCallBack pfnCallBack, void* pvUser)
{
    JWriteAutoLock guard(m_oAlarmIDLock);
    m_stAlarmCallbacks.m_pfHeatMapCB = pfnCallBack;
    m_stAlarmCallbacks.m_pHeatMapCBUser = pvUser;
}

void CVavUzeice::setCarPlateCBFunc(TAVRINCarPlateCallBack pfnCallBack, void* pvUser)
{
    JWriteAutoLock guard(m_oAlarmIDLock);
    m_stAlarmCallbacks.m_pfCarPlateCB = pfnCallBack;
    m_stAlarmCallbacks.m_pCarPlateCBUser = pvUser;
}

int CVavUzeice::bindPassengerFlowNotify()
{
    const int iResult = m_oOnvif.subscribePassengerFlow(CPassengerFlowServerThread::GetPassengerFlowReportPort());
    if (iResult != TAVRIN_E_SUCCEED) {
        TLOG(4, "Subscribe passenger flow info fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(),
             handle());
        return iResult;
    }
    m_iPassengerFlowSubscribed = 1;
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::unBindPassengerFlowNotify()
{
    if (m_iPassengerFlowSubscribed != 1)
        return TAVRIN_E_SUCCEED;
    const int iResult = m_oOnvif.unSubscribePassengerFlow();
    if (iResult != TAVRIN_E_SUCCEED) {
        TLOG(4, "Unsubscribe passenger flow info fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(),
             handle());
        return iResult;
    }
    m_iPassengerFlowSubscribed = 0;
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::reNewPassengerFlow()
{
    if (m_iPassengerFlowSubscribed != 1 || m_oOnvif.reNewPassengerFlow() == TAVRIN_E_SUCCEED)
        return TAVRIN_E_SUCCEED;
    const int iUnbind = unBindPassengerFlowNotify();
    if (iUnbind != TAVRIN_E_SUCCEED)
        TLOG(4, "Unbind passenger flow notify failed, retcode: %d, IP: %s, userID: %p", iUnbind, m_strAddr.c_str(),
             handle());
    const int iResult = bindPassengerFlowNotify();
    if (iResult != TAVRIN_E_SUCCEED) {
        m_iPassengerFlowSubscribed = 0;
        TLOG(4, "Subscribe passenger flow failed, retcode: %d, IP: %s, userID: %p", iResult, m_strAddr.c_str(),
             handle());
        return iResult;
    }
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::HylaAlarmSubscribe()
{
    const int iResult = m_oHylaPlus.subscribe(CHylaAlarmServerThread::GetHylaAlarmReportPort());
    if (iResult != TAVRIN_E_SUCCEED) {
        TLOG(4, "Subscribe HYLA Alarm info fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(),
             handle());
        return iResult;
    }
    m_iHylaAlarmSubscribed = 1;
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::HylaAlarmUnSubscribe()
{
    if (m_iHylaAlarmSubscribed == 1) {
        const int iResult = m_oHylaPlus.unSubscribe();
        if (iResult != TAVRIN_E_SUCCEED) {
            TLOG(4, "unSubscribe HYLA Alarm info fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(),
                 handle());
            return iResult;
        }
    }
    m_iHylaAlarmSubscribed = 0;
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::HylaAlarmReNew()
{
    if (m_iHylaAlarmSubscribed != 1 || m_oHylaPlus.reNew() == TAVRIN_E_SUCCEED)
        return TAVRIN_E_SUCCEED;
    const int iUnbind = m_oHylaPlus.unSubscribe();
    if (iUnbind != TAVRIN_E_SUCCEED)
        TLOG(4, "unSubscribe HYLA Alarm  failed, retcode: %d, IP: %s, userID: %p", iUnbind, m_strAddr.c_str(),
             handle());
    const int iResult = m_oHylaPlus.subscribe(CHylaAlarmServerThread::GetHylaAlarmReportPort());
    if (iResult != TAVRIN_E_SUCCEED) {
        m_iHylaAlarmSubscribed = 0;
        TLOG(4, "Subscribe HYLA Alarm failed, retcode: %d, IP: %s, userID: %p", iResult, m_strAddr.c_str(), handle());
        return iResult;
    }
    return TAVRIN_E_SUCCEED;
}

std::string CVavUzeice::hylaAlarmReference() const
{
    return m_iHylaAlarmSubscribed == 1 ? std::to_string(m_oHylaPlus.subscribeID()) : std::string();
}

CVavUzeice::CAlarmCallbacks CVavUzeice::getAlarmCallbacks() const
{
    JReadAutoLock guard(m_oAlarmIDLock);
    return m_stAlarmCallbacks;
}

bool CVavUzeice::queueReport(const std::function<void()>& fnQueue)
{
    std::lock_guard<std::mutex> guard(m_oReportMutex);
    if (m_bReportsEnded)
        return false;
    fnQueue();
    return true;
}

void CVavUzeice::endReports()
{
    std::lock_guard<std::mutex> guard(m_oReportMutex);
    m_bReportsEnded = true;
}

std::string CVavUzeice::getAlarmID() const
{
    JReadAutoLock guard(m_oAlarmIDLock);
    return m_strAlarmID;
}

std::string CVavUzeice::getConsumerPath() const
{
    JReadAutoLock guard(m_oAlarmIDLock);
    return m_strConsumerPath;
}

int CVavUzeice::bindNotify(int iType)
{
    std::lock_guard<std::mutex> guard(m_oSubscribeMutex);
    return bindNotifyLocked(iType);
}

int CVavUzeice::bindNotifyLocked(int iType)
{
    m_iWanAlarmType = 0;
    m_iAlarmSubscribed = 0;
    m_iWanSubscribeType = iType;
    const int iNetWorkMode = m_iNetWorkMode;
    if (iNetWorkMode != 0 || m_iReportMode == 1) {
        // Across a NAT or the cloud no push reaches a port of ours: the device pushes on a connection we hold.
        const int iResult = m_oWanAlarm.wanSubscribe(static_cast<std::uint32_t>(iType));
        if (iResult == TAVRIN_E_SUCCEED) {
            TLOG(4, "Subscribe Success, retcode : %d, IP : %s, ReportMode : %d, userID : %p", 0, m_strAddr.c_str(),
                 static_cast<int>(m_iReportMode), handle());
            m_iWanAlarmType = 1;
            m_iAlarmSubscribed = 1;
            return TAVRIN_E_SUCCEED;
        }
        TLOG(4, "Subscribe fail, retcode : %d, IP : %s, ReportMode: %d, userID : %p", iResult, m_strAddr.c_str(),
             static_cast<int>(m_iReportMode), handle());
    }
    int iPortType = 0;
    if (iNetWorkMode == 2 || iNetWorkMode == 3 || iNetWorkMode == 4) {
        // An empty host would advertise an address that nobody serves: the login's own stays then.
        const std::string strCloudSvrIP = getCloudSvrIP();
        if (!strCloudSvrIP.empty())
            m_oOnvif.setEventLocalIP(strCloudSvrIP);
        m_oOnvif.setEventRenewPort(m_iOnvifPort);
    } else if (m_iReportMode == 1) {
        m_oOnvif.setEventLocalIP(m_strNatIPAddr);
        iPortType = 1;
    } else if (iNetWorkMode == 0) {
        // A device that sees our own address again is told that address, not the NAT one of an earlier bind.
        m_oOnvif.setEventLocalIP(m_strLocalIP);
    }
    std::string strReference;
    const std::string strPath = newConsumerPath();
    const int iResult = m_oOnvif.subscribe(strReference, iPortType, strPath);
    const int iPort = CEventServerThread::GetEventReportPort(iPortType);
    if (iResult != TAVRIN_E_SUCCEED) {
        TLOG(4, "Subscribe fail, retcode : %d, IP : %s, ReportMode: %d, PortType : %d, Port : %d, userID : %p", iResult,
             m_strAddr.c_str(), static_cast<int>(m_iReportMode), iPortType, iPort, handle());
        return iResult;
    }
    {
        JWriteAutoLock lock(m_oAlarmIDLock);
        m_strAlarmID = strReference;
        m_strConsumerPath = strPath;
    }
    TLOG(4, "Subscribe Success, retcode : %d, IP : %s, ReportMode: %d, PortType : %d, Port : %d, userID : %p", 0,
         m_strAddr.c_str(), static_cast<int>(m_iReportMode), iPortType, iPort, handle());
    m_iAlarmSubscribed = 1;
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::unBindNotify()
{
    std::lock_guard<std::mutex> guard(m_oSubscribeMutex);
    return unBindNotifyLocked();
}

int CVavUzeice::unBindNotifyLocked()
{
    if (m_iAlarmSubscribed != 1)
        return TAVRIN_E_SUCCEED;
    const bool bWan = m_iWanAlarmType == 1;
    const int iResult = bWan ? m_oWanAlarm.wanUnSubscribe() : m_oOnvif.unSubscribe();
    if (iResult != TAVRIN_E_SUCCEED) {
        TLOG(4, "unSubscribe fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(), handle());
        return iResult;
    }
    if (bWan)
        m_iWanAlarmType = 0;
    m_iAlarmSubscribed = 0;
    // Notifications that still name the old subscription no longer belong to this device.
    JWriteAutoLock lock(m_oAlarmIDLock);
    m_strAlarmID.clear();
    m_strConsumerPath.clear();
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::logout(int iTryTimes)
{
    // An offline device is not asked to cancel anything.
    if (m_iKeepAliveCnt >= iTryTimes)
        return TAVRIN_E_SUCCEED;
    endPullPoint();
    int iResult = unBindNotify();
    if (iResult != TAVRIN_E_SUCCEED)
        TLOG(4, "Logout. Unbind notify fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(), handle());
    iResult = unBindPassengerFlowNotify();
    if (iResult != TAVRIN_E_SUCCEED)
        TLOG(4, "Logout. Unbind passenger flow notify fail, retcode : %d, IP : %s, userID : %p", iResult,
             m_strAddr.c_str(), handle());
    iResult = HylaAlarmUnSubscribe();
    if (iResult != TAVRIN_E_SUCCEED)
        TLOG(4, "Logout. unSubscribe HYLA alarm fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(),
             handle());
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::reNew()
{
    std::lock_guard<std::mutex> guard(m_oSubscribeMutex);
    if (m_iAlarmSubscribed != 1)
        return TAVRIN_E_SUCCEED;
    // A permanent subscription is not made anew here: the keep-alive counts its failures and reports them.
    if (m_iWanAlarmType == 1)
        return m_oWanAlarm.wanReNew();
    if (m_oOnvif.reNew() == TAVRIN_E_SUCCEED)
        return TAVRIN_E_SUCCEED;
    const int iUnbind = unBindNotifyLocked();
    if (iUnbind != TAVRIN_E_SUCCEED)
        TLOG(4, "Unbind notify failed, retcode: %d, IP: %s, userID: %p", iUnbind, m_strAddr.c_str(), handle());
    const int iResult = bindNotifyLocked(m_iWanSubscribeType);
    if (iResult != TAVRIN_E_SUCCEED) {
        m_iAlarmSubscribed = 0;
        TLOG(4, "Subscribe failed, retcode: %d, IP: %s, userID: %p", iResult, m_strAddr.c_str(), handle());
        return iResult;
    }
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::pullPointFor(int iWaitSeconds, std::string& strPullPoint)
{
    using Clock = std::chrono::steady_clock;
    std::lock_guard<std::mutex> guard(m_oPullPointMutex);
    // It must outlast the pull by a margin: when less is left it is renewed for the wait and a life beyond it.
    const int iLife = kPullPointLife + iWaitSeconds;
    const Clock::time_point tNeeded = Clock::now() + std::chrono::seconds(iWaitSeconds + kPullPointLife / 2);
    if (!m_strPullPoint.empty() && m_tPullPointEnd < tNeeded) {
        int iGiven = iLife;
        bool bGone = false;
        const Clock::time_point tAsked = Clock::now();
        const int iResult = m_oOnvif.renewPullPoint(m_strPullPoint, iGiven, bGone);
        if (iResult == TAVRIN_E_SUCCEED) {
            m_tPullPointEnd = tAsked + std::chrono::seconds(iGiven);
        } else if (bGone) {
            TLOG(3, "Pull alarm. The pull point is gone, retcode : %d, IP : %s, userID : %p", iResult,
                 m_strAddr.c_str(), handle());
            m_strPullPoint.clear();
        } else {
            TLOG(4, "Pull alarm. Renew pull point fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(),
                 handle());
            return iResult;
        }
    }
    if (m_strPullPoint.empty()) {
        int iGiven = iLife;
        std::string strNew;
        const Clock::time_point tAsked = Clock::now();
        const int iResult = m_oOnvif.createPullPointSub(strNew, iGiven);
        if (iResult != TAVRIN_E_SUCCEED) {
            TLOG(4, "Pull alarm. Create pull point sub fail, retcode : %d, IP : %s, userID : %p", iResult,
                 m_strAddr.c_str(), handle());
            return iResult;
        }
        m_strPullPoint = strNew;
        m_tPullPointEnd = tAsked + std::chrono::seconds(iGiven);
    }
    strPullPoint = m_strPullPoint;
    return TAVRIN_E_SUCCEED;
}

void CVavUzeice::forgetPullPoint(const std::string& strPullPoint)
{
    std::lock_guard<std::mutex> guard(m_oPullPointMutex);
    if (m_strPullPoint == strPullPoint)
        m_strPullPoint.clear();
}

void CVavUzeice::endPullPoint()
{
    std::lock_guard<std::mutex> guard(m_oPullPointMutex);
    if (m_strPullPoint.empty())
        return;
    const int iResult = m_oOnvif.unSubscribePullPoint(m_strPullPoint);
    if (iResult != TAVRIN_E_SUCCEED)
        TLOG(4, "Logout. Unsubscribe pull point fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(),
             handle());
    m_strPullPoint.clear();
}

bool CVavUzeice::takePullLimits(const CPullRefusal& stRefusal, long long llAskedMs, int iAsked)
{
    std::lock_guard<std::mutex> guard(m_oPullPointMutex);
    bool bLess = false;
    if (stRefusal.llMaxWaitMs >= 0 && stRefusal.llMaxWaitMs < llAskedMs) {
        m_llPullMaxWaitMs = stRefusal.llMaxWaitMs;
        bLess = true;
    }
    if (stRefusal.iMaxMessages >= 1 && stRefusal.iMaxMessages < iAsked) {
        m_iPullMaxMessages = stRefusal.iMaxMessages;
        bLess = true;
    }
    return bLess;
}

int CVavUzeice::pullWithinLimits(std::string& strPullPoint, long long llWaitMs, int& iCount,
                                 tagTAVRINPullAlarmInfo* pstList, std::vector<std::string>& vecChannels, bool& bRemade)
{
    // A device that refuses a pull names the most that it takes: the pull is made again within that, which holds
    // for the session's later pulls too. Each limit is taken once per pull, so that a device that refuses within
    // its own limits is not asked for ever.
    for (bool bLimited = false;;) {
        long long llAskMs = llWaitMs;
        int iAsk = iCount;
        {
            std::lock_guard<std::mutex> guard(m_oPullPointMutex);
            if (m_llPullMaxWaitMs >= 0)
                llAskMs = std::min(llAskMs, m_llPullMaxWaitMs);
            if (m_iPullMaxMessages >= 1)
                iAsk = std::min(iAsk, m_iPullMaxMessages);
        }
        int iPulled = iAsk;
        CPullRefusal stRefusal;
        const int iResult = m_oOnvif.pullMessages(strPullPoint, llAskMs, iPulled, pstList, vecChannels, &stRefusal);
        if (iResult == TAVRIN_E_SUCCEED) {
            iCount = iPulled;
            return iResult;
        }
        if (!bLimited && takePullLimits(stRefusal, llAskMs, iAsk)) {
            TLOG(3, "Pull alarm. The device takes a wait up to %lld ms and %d messages, IP : %s, userID : %p",
                 stRefusal.llMaxWaitMs, stRefusal.iMaxMessages, m_strAddr.c_str(), handle());
            bLimited = true;
            continue;
        }
        if (!stRefusal.bGone || bRemade)
            return iResult;
        // The device no longer has it: once per call, a new one takes its place and the pull is made again.
        TLOG(3, "Pull alarm. The pull point is gone, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(),
             handle());
        bRemade = true;
        forgetPullPoint(strPullPoint);
        const int iMade = pullPointFor(static_cast<int>((llWaitMs + 999) / 1000), strPullPoint);
        if (iMade != TAVRIN_E_SUCCEED)
            return iMade;
    }
}

int CVavUzeice::pullAlarm(int iWaitTime, int& iCount, tagTAVRINPullAlarmInfo* pstList)
{
    // The session keeps one pull point, renewed while it is used; a device that drops it gets a new one.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point tEnd = Clock::now() + std::chrono::seconds(iWaitTime);
    std::string strPullPoint;
    int iResult = pullPointFor(iWaitTime, strPullPoint);
    if (iResult != TAVRIN_E_SUCCEED)
        return iResult;
    // A standard device answers the first pull of a pull point at once with the current states ("Initialized"),
    // which are no alarms, and a device may take a shorter wait than asked: it is pulled again, with what is left of
    // the wait, until an alarm comes or the wait is over.
    std::vector<std::string> vecChannels;
    int iPulled = 0;
    bool bRemade = false;
    for (bool bFirst = true;; bFirst = false) {
        const Clock::time_point tPull = Clock::now();
        // The first pull asks for the whole wait, in whole seconds as the caller gave it.
        const long long llLeftMs =
            bFirst
                ? static_cast<long long>(iWaitTime) * 1000
                : std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - tPull).count());
        if (!bFirst) {
            iResult = pullPointFor(static_cast<int>((llLeftMs + 999) / 1000), strPullPoint);
            if (iResult != TAVRIN_E_SUCCEED)
                return iResult;
        }
        iPulled = iCount;
        iResult = pullWithinLimits(strPullPoint, llLeftMs, iPulled, pstList, vecChannels, bRemade);
        if (iResult != TAVRIN_E_SUCCEED) {
            TLOG(4, "Pull alarm. Pull message fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(),
                 handle());
            return iResult;
        }
        if (iPulled > 0 || Clock::now() >= tEnd)
            break;
        // A device that answers at once with nothing is not asked again faster than this.
        const Clock::time_point tNext = std::min(tPull + kPullPace, tEnd);
        std::this_thread::sleep_until(tNext);
        if (Clock::now() >= tEnd)
            break;
    }
    iCount = iPulled;
    if (m_iDevType == TAVRIN_DEVICE_NVR || m_iDevType == 103)
        for (int i = 0; i < iCount && i < static_cast<int>(vecChannels.size()); ++i)
            pstList[i].dwChannelID = std::atoi(vecChannels[static_cast<std::size_t>(i)].c_str());
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::getNatIPAddr()
{
    std::string strAddr;
    int iResult = m_oHylaPlus.getNatIPAddr(strAddr);
    // An empty address tells nothing: a subscription that advertised it would name no host.
    if (iResult == TAVRIN_E_SUCCEED && strAddr.empty())
        iResult = -1;
    if (iResult != TAVRIN_E_SUCCEED) {
        TLOG(4, "Get Nat IP fail, retcode : %d, userID : %p", iResult, handle());
        m_iReportMode = 0;
        return -1;
    }
    std::lock_guard<std::mutex> guard(m_oSubscribeMutex);
    m_strNatIPAddr = strAddr;
    m_iReportMode = strAddr == m_strLocalIP ? 0 : 1;
    return TAVRIN_E_SUCCEED;
}

bool CVavUzeice::parseChnAndMode(const char* pszToken, CVavUzeice& device, tagTAVRINAlarmInfo& stInfo)
{
    if (!pszToken)
        return false;
    JReadAutoLock guard(device.m_oVideoInLock);
    for (const auto& entry : device.m_mapVideoIn) {
        const std::vector<CVideoInParam>& vecParams = entry.second.m_vecVideoInParam;
        for (std::size_t i = 0; i < vecParams.size(); ++i) {
            if (vecParams[i].m_oVideoEncodeCfg.m_strToken == pszToken) {
                // The entry's own channel number: positions shift once a channel is gone.
                stInfo.dwChannelID = entry.second.m_iChannelID;
                stInfo.dwMode = static_cast<std::int32_t>(i);
                return true;
            }
        }
    }
    return false;
}

bool CVavUzeice::hasVideoChannels()
{
    JReadAutoLock guard(m_oVideoInLock);
    return !m_mapVideoIn.empty();
}

int CVavUzeice::channelOfSourceToken(const std::string& strToken)
{
    JReadAutoLock guard(m_oVideoInLock);
    for (const auto& entry : m_mapVideoIn)
        if (entry.second.m_strVideoSourceToken == strToken)
            return entry.second.m_iChannelID;
    for (const auto& entry : m_mapVideoIn)
        for (const CVideoInParam& param : entry.second.m_vecVideoInParam)
            if (param.m_strProfileToken == strToken)
                return entry.second.m_iChannelID;
    return 0;
}

int CVavUzeice::updateHylaChannel()
{
    return m_oHylaPlus.updateBaseInfo();
}

int CVavUzeice::keepAlive()
{
    // Decoders and wall controllers are probed through their video outputs.
    if (m_iDevType == TAVRIN_DEVICE_DECODER || m_iDevType == TAVRIN_DEVICE_DMC) {
        std::vector<std::string> vecOutputs;
        std::vector<std::string> vecExtensions;
        return m_oOnvif.getVideoOutput(vecOutputs, vecExtensions);
    }
    COnvifDeviceInfo stInfo;
    return m_oOnvif.getDeviceInfo(stInfo);
}

int CVavUzeice::reBindNotify()
{
    std::lock_guard<std::mutex> guard(m_oSubscribeMutex);
    unBindNotifyLocked();
    return bindNotifyLocked(m_iWanSubscribeType);
}

} // namespace ns_OstrelDEV
