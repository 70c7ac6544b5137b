#include "session/tms_handler.h"

#include <sys/socket.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/bp_log.h"
#include "events/tms_report.h"
#include "events/xml_parse.h"
#include "session/sigleObject.h"

namespace ns_OstrelDEV {

namespace {

std::mutex s_oInstanceMutex; // guards the instance and the timing
std::unique_ptr<CTMSSocketKeepAliveThread> s_pInstance;
std::chrono::milliseconds s_oTick{10000};
std::chrono::milliseconds s_oIdleLimit{30000};

} // namespace

CTMSSocketKeepAliveThread::CTMSSocketKeepAliveThread(std::chrono::milliseconds tick,
                                                     std::chrono::milliseconds idleLimit)
    : m_oIdleLimit(idleLimit), m_tLastScan(std::chrono::steady_clock::now()), m_oThread([this] { scan(); }, tick)
{
}

CTMSSocketKeepAliveThread* CTMSSocketKeepAliveThread::GetInstance()
{
    std::lock_guard<std::mutex> guard(s_oInstanceMutex);
    if (!s_pInstance) {
        s_pInstance = std::make_unique<CTMSSocketKeepAliveThread>(s_oTick, s_oIdleLimit);
        if (s_pInstance->m_oThread.Start() != 0)
            TLOG(5, "TMS Socket Keep Alive Thread not start");
    }
    return s_pInstance.get();
}

void CTMSSocketKeepAliveThread::ReleaseInstance()
{
    std::unique_ptr<CTMSSocketKeepAliveThread> pInstance;
    {
        std::lock_guard<std::mutex> guard(s_oInstanceMutex);
        pInstance = std::move(s_pInstance);
    }
}

void CTMSSocketKeepAliveThread::setTiming(std::chrono::milliseconds tick, std::chrono::milliseconds idleLimit)
{
    std::lock_guard<std::mutex> guard(s_oInstanceMutex);
    s_oTick = tick;
    s_oIdleLimit = idleLimit;
}

int CTMSSocketKeepAliveThread::addSocket(std::unique_ptr<CTMSSocket> pSocket)
{
    if (!pSocket)
        return 0;
    std::lock_guard<std::mutex> guard(m_oMutex);
    auto found = m_mapSockets.find(pSocket->iSocket);
    if (found != m_mapSockets.end())
        found->second->tLastPacket = pSocket->tLastPacket;
    else
        m_mapSockets.emplace(pSocket->iSocket, std::move(pSocket));
    return 0;
}

int CTMSSocketKeepAliveThread::deleteSocket(int iSocket)
{
    std::lock_guard<std::mutex> guard(m_oMutex);
    if (m_mapSockets.erase(iSocket) == 0) {
        TLOG(2, "The keep device is not exit, socket : %d", iSocket);
        return -1;
    }
    return 0;
}

std::size_t CTMSSocketKeepAliveThread::watched()
{
    std::lock_guard<std::mutex> guard(m_oMutex);
    return m_mapSockets.size();
}

void CTMSSocketKeepAliveThread::scan()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_tLastScan < m_oIdleLimit)
        return;
    std::vector<CTMSSocket> vecIdle;
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        for (const auto& entry : m_mapSockets) {
            const CTMSSocket& stSocket = *entry.second;
            if (stSocket.tLastPacket != std::chrono::steady_clock::time_point{} &&
                now - stSocket.tLastPacket >= m_oIdleLimit)
                vecIdle.push_back(stSocket);
        }
    }
    for (const CTMSSocket& stSocket : vecIdle) {
        shutdown(stSocket.iSocket, SHUT_RDWR);
        TLOG(5, "CTMSSocketKeepAliveThread,Tms Socket TimeOut, socket:%d, IP:%s", stSocket.iSocket,
             stSocket.strIP.c_str());
        deleteSocket(stSocket.iSocket);
    }
    m_tLastScan = now;
}

void TmsInterfaceMessCallBack_PF(const std::string& strAddress, int iSocket, char* pszBuf, int iLength, char** ppszAck,
                                 int* piAckLen)
{
    if (!pszBuf) {
        TLOG(4, "TmsInterfaceMessCallBack_PF. Msg invalid, pszBuf : %p", static_cast<void*>(pszBuf));
        return;
    }
    if (!ppszAck || !*ppszAck || !piAckLen || iLength < 0)
        return;
    const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
    if (!registry)
        return;
    CVavUzeice* pDevice = registry->findDeviceRef([&](CVavUzeice& device) { return device.getAddr() == strAddress; });
    if (!pDevice)
        return;

    tagTAVRINTMSInterface stTms;
    std::memset(&stTms, 0, sizeof(stTms));
    stTms.pszBuf = pszBuf;
    stTms.udwBuffLen = static_cast<std::uint32_t>(iLength);
    const int iResult = CXmlParse::parseTmsInterfaceData(stTms, ppszAck, piAckLen);
    // The parser's picture table is ours on every way out.
    const std::unique_ptr<tagTAVRINTMSPersionPicInfo, decltype(&std::free)> pPictures(stTms.stFaceInfo.pstPicInfo,
                                                                                      &std::free);
    if (iResult != 0) {
        TLOG(4, "Parse TMS Interface data error, msg buffer : %.*s", iLength, pszBuf);
        CSingleObjectDEV::releaseDeviceRef(pDevice);
        return;
    }
    auto pSocket = std::make_unique<CTMSSocket>();
    pSocket->strIP = strAddress;
    pSocket->iSocket = iSocket;
    pSocket->tLastPacket = std::chrono::steady_clock::now();
    CTMSSocketKeepAliveThread::GetInstance()->addSocket(std::move(pSocket));

    const CVavUzeice::CAlarmCallbacks callbacks = pDevice->getAlarmCallbacks();
    CTmsInterfaceReportThread* pReport = CTmsInterfaceReportThread::current();
    if (!callbacks.m_pfFaceSnapshotCB && !callbacks.m_pfHeatMapCB && !callbacks.m_pfCarPlateCB) {
        TLOG(4, "pfFunctionCB is NULL, IP: %s", pDevice->getAddr().c_str());
    } else if (pReport) {
        const bool bFace = callbacks.m_pfFaceSnapshotCB != nullptr;
        const bool bHeatMap = callbacks.m_pfHeatMapCB && stTms.stHeatMapInfo.udwPicNum > 0;
        const bool bCarPlate = callbacks.m_pfCarPlateCB && stTms.stCarPlateInfo.udwPicNum > 0;
        // Only the queueing runs under the device's report lock; the log lines may reach the application.
        const bool bQueued = pDevice->queueReport([&] {
            if (bFace)
                pReport->reportFaceSnapshotInfo(pDevice->handle(), stTms, callbacks.m_pfFaceSnapshotCB,
                                                callbacks.m_pFaceSnapshotCBUser);
            if (bHeatMap)
                pReport->reportHeatMapInfo(pDevice->handle(), stTms, callbacks.m_pfHeatMapCB,
                                           callbacks.m_pHeatMapCBUser);
            if (bCarPlate)
                pReport->reportCarPlateInfo(pDevice->handle(), stTms, callbacks.m_pfCarPlateCB,
                                            callbacks.m_pCarPlateCBUser);
        });
        if (bQueued && bFace)
            TLOG(2, "Face Snapshot info, userID : %p, Face Picture num : %d", pDevice->handle(),
                 static_cast<int>(stTms.stFaceInfo.udwPicNum));
        if (bQueued && bHeatMap)
            TLOG(2, "Report Heat Map info, userID : %p", pDevice->handle());
        if (bQueued && bCarPlate)
            TLOG(2, "Report Car Plate info, userID : %p", pDevice->handle());
    }
    CSingleObjectDEV::releaseDeviceRef(pDevice);
}

} // namespace ns_OstrelDEV
