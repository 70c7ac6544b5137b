#include "events/tms_report.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/text_copy.h"
#include "events/alarm_report.h"
#include "events/report_singleton.h"

namespace ns_OstrelDEV {

namespace {

CReportSingleton<CTmsInterfaceReportThread> s_oReport;

template <class Item>
void deliverPictures(Item& stItem)
{
    const std::uint32_t udwPicNum = std::min<std::uint32_t>(stItem.stInfo.udwPicNum, TAVRIN_TMS_PIC_COMMON_NUM);
    for (std::uint32_t i = 0; i < udwPicNum; ++i)
        stItem.stInfo.astPicInfo[i].pcPicData = stItem.aPictures[i].empty() ? nullptr : stItem.aPictures[i].data();
    stItem.pfnCallBack(stItem.pvHandle, &stItem.stInfo, stItem.pvUser);
}

/** Copies the first pictures of a heat map or car plate; the copies are the item's. */
template <class Record>
void copyPictures(const Record& stFrom, Record& stTo, std::array<std::vector<char>, TAVRIN_TMS_PIC_COMMON_NUM>& aTo)
{
    const std::uint32_t udwPicNum = std::min<std::uint32_t>(stFrom.udwPicNum, TAVRIN_TMS_PIC_COMMON_NUM);
    stTo.udwPicNum = udwPicNum;
    for (std::uint32_t i = 0; i < TAVRIN_TMS_PIC_COMMON_NUM; ++i) {
        stTo.astPicInfo[i] = tagTAVRINTMSPicData{};
        if (i >= udwPicNum || !stFrom.astPicInfo[i].pcPicData)
            continue;
        const char* pcFrom = stFrom.astPicInfo[i].pcPicData;
        aTo[i].assign(pcFrom, pcFrom + stFrom.astPicInfo[i].udwPicSize);
        stTo.astPicInfo[i].udwPicSize = stFrom.astPicInfo[i].udwPicSize;
    }
}

} // namespace

void CFaceSnapshotReportInfo::setFaceSnapshotInfo(const char* pcPicture, const tagTAVRINTMSPersionPicInfo& stPicture,
                                                  const tagTAVRINTMSPersonInfo& stPerson)
{
    std::memset(&stInfo, 0, sizeof(stInfo));
    stInfo.udwFaceID = stPicture.udwFaceID;
    vecPicture.assign(pcPicture, pcPicture + stPicture.udwPicSize);
    stInfo.udwPicSize = stPicture.udwPicSize;
    stInfo.udwImageType = stPicture.udwImageType;
    stInfo.udwImageFormat = stPicture.udwImageFormat;
    stInfo.dwPosX1 = stPicture.stFaceInfo.dwPosX1;
    stInfo.dwPosY1 = stPicture.stFaceInfo.dwPosY1;
    stInfo.dwPosX2 = stPicture.stFaceInfo.dwPosX2;
    stInfo.dwPosY2 = stPicture.stFaceInfo.dwPosY2;
    stInfo.udwImageWidth = stPicture.udwImageWidth;
    stInfo.udwImageHeight = stPicture.udwImageHeight;
    copyText(stInfo.szCamID, stPerson.szCamID);
    copyText(stInfo.szRecordID, stPerson.szRecordID);
    copyText(stInfo.szTollgateID, stPerson.szTollgateID);
    copyText(stInfo.szPassTime, stPicture.szPassTime);
}

void CHeatMapReportInfo::setHeatMapInfo(const tagTAVRINTMSHeatMapInfo& stHeatMap)
{
    std::memset(&stInfo, 0, sizeof(stInfo));
    copyText(stInfo.szDevID, stHeatMap.szDevID);
    copyText(stInfo.szRecordID, stHeatMap.szRecordID);
    copyText(stInfo.szCollectTime, stHeatMap.szCollectTime);
    stInfo.udwColumns = stHeatMap.udwColumns;
    stInfo.udwRows = stHeatMap.udwRows;
    stInfo.udwHoldTime = stHeatMap.udwHoldTime;
    copyPictures(stHeatMap, stInfo, aPictures);
}

void CCarPlateReportInfo::setCarPlateInfo(const tagTAVRINTMSCarPlateInfo& stCarPlate)
{
    std::memset(&stInfo, 0, sizeof(stInfo));
    copyText(stInfo.szCamID, stCarPlate.szCamID);
    copyText(stInfo.szRecordID, stCarPlate.szRecordID);
    copyText(stInfo.szTollgateID, stCarPlate.szTollgateID);
    copyText(stInfo.szPassTime, stCarPlate.szPassTime);
    copyText(stInfo.szLaneID, stCarPlate.szLaneID);
    copyText(stInfo.szCarPlate, stCarPlate.szCarPlate);
    copyPictures(stCarPlate, stInfo, aPictures);
}

CTmsInterfaceReportThread::CTmsInterfaceReportThread()
    : m_oFaceQueue([](CFaceSnapshotReportInfo& stItem) {
          stItem.stInfo.pcPicData = stItem.vecPicture.empty() ? nullptr : stItem.vecPicture.data();
          stItem.pfnCallBack(stItem.pvHandle, &stItem.stInfo, stItem.pvUser);
      }),
      m_oHeatMapQueue(&deliverPictures<CHeatMapReportInfo>), m_oCarPlateQueue(&deliverPictures<CCarPlateReportInfo>)
{
    m_oFaceQueue.setLimits(kPictureReportLimits);
    m_oHeatMapQueue.setLimits(kPictureReportLimits);
    m_oCarPlateQueue.setLimits(kPictureReportLimits);
    m_oFaceQueue.setDropReport(CExceptionReportThread::dropReport(TAVRIN_REPORT_KIND_FACE_SNAPSHOT));
    m_oHeatMapQueue.setDropReport(CExceptionReportThread::dropReport(TAVRIN_REPORT_KIND_HEAT_MAP));
    m_oCarPlateQueue.setDropReport(CExceptionReportThread::dropReport(TAVRIN_REPORT_KIND_CAR_PLATE));
}

CTmsInterfaceReportThread* CTmsInterfaceReportThread::GetInstance()
{
    return s_oReport.get("TmsInterfaceReportThread not start");
}

CTmsInterfaceReportThread* CTmsInterfaceReportThread::current()
{
    return s_oReport.peek();
}

void CTmsInterfaceReportThread::ReleaseInstance()
{
    s_oReport.release();
}

int CTmsInterfaceReportThread::CQueues::start()
{
    if (m_oThread.m_oFaceQueue.start() != 0 || m_oThread.m_oHeatMapQueue.start() != 0 ||
        m_oThread.m_oCarPlateQueue.start() != 0) {
        stop();
        return -1;
    }
    return 0;
}

void CTmsInterfaceReportThread::CQueues::stop()
{
    m_oThread.m_oFaceQueue.stop();
    m_oThread.m_oHeatMapQueue.stop();
    m_oThread.m_oCarPlateQueue.stop();
}

bool CTmsInterfaceReportThread::CQueues::onOwnThread()
{
    return m_oThread.m_oFaceQueue.onOwnThread() || m_oThread.m_oHeatMapQueue.onOwnThread() ||
           m_oThread.m_oCarPlateQueue.onOwnThread();
}

int CTmsInterfaceReportThread::reportFaceSnapshotInfo(void* pvHandle, const tagTAVRINTMSInterface& stTms,
                                                      TAVRINFaceSnapshotCallBack pfnCallBack, void* pvUser)
{
    if (!pvHandle || !pfnCallBack)
        return -1;
    const tagTAVRINTMSFaceParseInfo& stFace = stTms.stFaceInfo;
    if (!stFace.pcPktPicData || !stFace.pstPicInfo)
        return 0;
    // Each picture follows the 4-byte length that precedes it; the parser kept only those wholly in the frame.
    const char* pcNext = stFace.pcPktPicData;
    for (std::uint32_t i = 0; i < stFace.udwPicNum; ++i) {
        const tagTAVRINTMSPersionPicInfo& stPicture = stFace.pstPicInfo[i];
        CFaceSnapshotReportInfo stItem;
        stItem.pvHandle = pvHandle;
        stItem.pfnCallBack = pfnCallBack;
        stItem.pvUser = pvUser;
        stItem.setFaceSnapshotInfo(pcNext + 4, stPicture, stFace.stPersonInfo);
        pcNext += 4 + stPicture.udwPicSize;
        m_oFaceQueue.push(std::move(stItem));
    }
    return 0;
}

int CTmsInterfaceReportThread::reportHeatMapInfo(void* pvHandle, const tagTAVRINTMSInterface& stTms,
                                                 TAVRINHeatMapCallBack pfnCallBack, void* pvUser)
{
    if (!pvHandle || !pfnCallBack)
        return -1;
    CHeatMapReportInfo stItem;
    stItem.pvHandle = pvHandle;
    stItem.pfnCallBack = pfnCallBack;
    stItem.pvUser = pvUser;
    stItem.setHeatMapInfo(stTms.stHeatMapInfo);
    m_oHeatMapQueue.push(std::move(stItem));
    return 0;
}

int CTmsInterfaceReportThread::reportCarPlateInfo(void* pvHandle, const tagTAVRINTMSInterface& stTms,
                                                  TAVRINCarPlateCallBack pfnCallBack, void* pvUser)
{
    if (!pvHandle || !pfnCallBack)
        return -1;
    CCarPlateReportInfo stItem;
    stItem.pvHandle = pvHandle;
    stItem.pfnCallBack = pfnCallBack;
    stItem.pvUser = pvUser;
    stItem.setCarPlateInfo(stTms.stCarPlateInfo);
    m_oCarPlateQueue.push(std::move(stItem));
    return 0;
}

} // namespace ns_OstrelDEV
