// The TMS report thread: face snapshots, heat maps and car plates, each kind in a queue of its own.
#pragma once

#include <array>
#include <vector>

#include "events/report_queue.h"
#include "tavrin/alarm.h"

namespace ns_OstrelDEV {

/** The bytes of an item's picture copies, for the queue's bound. */
inline std::size_t picturesBytes(const std::array<std::vector<char>, TAVRIN_TMS_PIC_COMMON_NUM>& aPictures)
{
    std::size_t uiBytes = 0;
    for (const std::vector<char>& vecPicture : aPictures)
        uiBytes += vecPicture.capacity();
    return uiBytes;
}

/** One face picture with the callback its device had chosen when it was queued. */
struct CFaceSnapshotReportInfo {
    void* pvHandle = nullptr;
    tagTAVRINTMSFaceSnapshotPicInfo stInfo{};
    std::vector<char> vecPicture; // stInfo.pcPicData points here only while it is delivered
    TAVRINFaceSnapshotCallBack pfnCallBack = nullptr;
    void* pvUser = nullptr;

    /** The picture's bytes, for the queue's bound. */
    std::size_t heldBytes() const { return vecPicture.capacity(); }

    /** Copies the picture's bytes, its entry and its person into the record. */
    void setFaceSnapshotInfo(const char* pcPicture, const tagTAVRINTMSPersionPicInfo& stPicture,
                             const tagTAVRINTMSPersonInfo& stPerson);
};

/** One heat map with copies of its pictures and its device's callback. */
struct CHeatMapReportInfo {
    void* pvHandle = nullptr;
    tagTAVRINTMSHeatMapInfo stInfo{};
    std::array<std::vector<char>, TAVRIN_TMS_PIC_COMMON_NUM> aPictures;
    TAVRINHeatMapCallBack pfnCallBack = nullptr;
    void* pvUser = nullptr;

    std::size_t heldBytes() const { return picturesBytes(aPictures); }

    /** Copies numbers, texts and the first `udwPicNum` pictures (at most ten). */
    void setHeatMapInfo(const tagTAVRINTMSHeatMapInfo& stHeatMap);
};

/** One car plate with copies of its pictures and its device's callback. */
struct CCarPlateReportInfo {
    void* pvHandle = nullptr;
    tagTAVRINTMSCarPlateInfo stInfo{};
    std::array<std::vector<char>, TAVRIN_TMS_PIC_COMMON_NUM> aPictures;
    TAVRINCarPlateCallBack pfnCallBack = nullptr;
    void* pvUser = nullptr;

    std::size_t heldBytes() const { return picturesBytes(aPictures); }

    void setCarPlateInfo(const tagTAVRINTMSCarPlateInfo& stCarPlate);
};

/**
 * One per process: three queues, each delivering one item per report pace, so that a burst of faces never holds up
 * a heat map. The pictures are the items' own copies, valid during the callback only.
 */
class CTmsInterfaceReportThread {
public:
    static CTmsInterfaceReportThread* GetInstance();
    static CTmsInterfaceReportThread* current();
    /** Stops and frees it; what is still queued is dropped. From one of its own deliveries it does not wait. */
    static void ReleaseInstance();

    /**
     * Queues one item per face picture of a parsed frame, with `pfnCallBack` and `pvUser`: 0, or -1 for a null
     * handle or callback. Nothing is queued when the pictures were not located.
     */
    int reportFaceSnapshotInfo(void* pvHandle, const tagTAVRINTMSInterface& stTms,
                               TAVRINFaceSnapshotCallBack pfnCallBack, void* pvUser);
    int reportHeatMapInfo(void* pvHandle, const tagTAVRINTMSInterface& stTms, TAVRINHeatMapCallBack pfnCallBack,
                          void* pvUser);
    int reportCarPlateInfo(void* pvHandle, const tagTAVRINTMSInterface& stTms, TAVRINCarPlateCallBack pfnCallBack,
                           void* pvUser);

    /** The three queues as one, for the instance's start and stop. */
    class CQueues {
    public:
        explicit CQueues(CTmsInterfaceReportThread& thread) : m_oThread(thread) {}
        int start();
        void stop();
        bool onOwnThread();

    private:
        CTmsInterfaceReportThread& m_oThread;
    };
    CQueues queue() { return CQueues(*this); }
    CReportQueue<CFaceSnapshotReportInfo>& faceQueue() { return m_oFaceQueue; }
    CReportQueue<CHeatMapReportInfo>& heatMapQueue() { return m_oHeatMapQueue; }
    CReportQueue<CCarPlateReportInfo>& carPlateQueue() { return m_oCarPlateQueue; }

    CTmsInterfaceReportThread();

private:
    CReportQueue<CFaceSnapshotReportInfo> m_oFaceQueue;
    CReportQueue<CHeatMapReportInfo> m_oHeatMapQueue;
    CReportQueue<CCarPlateReportInfo> m_oCarPlateQueue;
};

} // namespace ns_OstrelDEV
