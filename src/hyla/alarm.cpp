#include <cJSON.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/bp_log.h"
#include "base/json_func.h"
#include "base/text_copy.h"
#include "base/throttled_log.h"
#include "hyla/hyla_alarm.h"

namespace ns_OstrelDEV {

const CHylaAlarmType gastHylaAlarmType[68] = {
    {0, "MotionAlarmOn"},
    {1, "MotionAlarmOff"},
    {2, "MaskImageAlarmOn"},
    {3, "MaskImageAlarmOff"},
    {4, "AbnormalAudioOn"},
    {5, "AbnormalAudioOff"},
    {6, "LineDetectorCrossed"},
    {7, "FieldDetectorObjectsInside"},
    {8, "ObjectIsRecognized"},
    {9, "GlobalSceneChange"},
    {10, "ImageTooBlurryOn"},
    {11, "ImageTooBlurryOff"},
    {12, "InputAlarmOn"},
    {13, "InputAlarmOff"},
    {100, "EnterArea"},
    {101, "LeaveArea"},
    {102, "Loitering"},
    {103, "FenceCrossing"},
    {104, "ObjectRemoved"},
    {105, "ObjectLeftBehind"},
    {106, "PeopleGathering"},
    {107, "PeopleGatheringCleared"},
    {108, "FastMoving"},
    {109, "Parking"},
    {110, "HeatMap"},
    {201, "DiskOffline"},
    {202, "DiskAbnormal"},
    {203, "IllegalLogin"},
    {204, "NetworkDisconnected"},
    {205, "NetworkDisconnectedCleared"},
    {206, "IPConflict"},
    {207, "IPConflictCleared"},
    {208, "StorageFailure"},
    {209, "RunningOutOfRecordingSpace"},
    {210, "RecordingSpaceUsedUp"},
    {211, "DeviceOnline"},
    {212, "DeviceOffline"},
    {213, "RAIDDisabled"},
    {214, "DiskOnline"},
    {215, "RAIDDegraded"},
    {216, "RAIDRecovered"},
    {217, "ManualAlarm"},
    {218, "VideoLossAlarmOn"},
    {219, "VideoLossAlarmOff"},
    {220, "ScheduledRecordingFailure"},
    {221, "ScheduledRecordingFailureCleared"},
    {222, "IPCOnline"},
    {223, "IPCOffline"},
    {224, "ChannelDeleted"},
    {225, "ControlPanelAlarm"},
    {226, "AccessControlAlarm"},
    {227, "ReadErrorRate"},
    {228, "SpinUpTime"},
    {229, "StartStopCount"},
    {230, "ReallocatedSectorCount"},
    {231, "SeekErrorRate"},
    {232, "PowerOnHours"},
    {233, "SpinRetryCount"},
    {234, "CalibrationRetryCount"},
    {235, "PowerCycleCount"},
    {236, "PoweroffRetractCount"},
    {237, "LoadCycleCount"},
    {238, "TemperatureCelsius"},
    {239, "ReallocatedEventCount"},
    {240, "CurrentPendingSector"},
    {241, "OfflineUncorrectable"},
    {242, "UdmaCrcErrorCount"},
    {243, "MultiZoneErrorRate"},
};

namespace {

using JsonTree = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

// A device can push faster than anyone reads a log: each failure is told once a second at most, and the handler that
// received the push quotes it.
CThrottledLog s_oNoJson("HYLA push", "Parse response msg fail");
CThrottledLog s_oNoAlarmInfo("HYLA push", "Get AlarmInfo fail");
CThrottledLog s_oAlarmFailed("HYLA push", "Parse HYLA Alarm Data fail");
CThrottledLog s_oNoFlowJson("HYLA push", "Parse passenger flow msg fail");
CThrottledLog s_oNoFlowChannel("HYLA push", "Parse Passenger Flow Data. Parse channel ID fail");
CThrottledLog s_oNoCounting("HYLA push", "Parse IPC passenger flow report info fail");
CThrottledLog s_oNoChannel("HYLA push", "Parse channel ID fail");

/** The JSON document from the text's first "{" on, or null when there is none that parses. */
cJSON* parseFromBrace(const char* pszText)
{
    const char* pszOpen = std::strchr(pszText, '{');
    if (!pszOpen || !std::strchr(pszOpen, '}'))
        return nullptr;
    return cJSON_Parse(pszOpen);
}

} // namespace

int parseHylaJson(const char* pszText, std::string& strReference, cJSON*& pAlarmInfo, cJSON*& pRoot)
{
    if (!pszText) {
        TLOG(4, "Parse Hyla Json. Invalid param. pszRetBuf : %p", static_cast<const void*>(pszText));
        return -1;
    }
    JsonTree tree(parseFromBrace(pszText), &cJSON_Delete);
    if (!tree) {
        s_oNoJson.add(std::string());
        return -1;
    }
    char szReference[64] = {};
    CJsonFunc::GetString(tree.get(), "Reference", szReference, sizeof(szReference));
    cJSON* pInfo = cJSON_GetObjectItem(tree.get(), "AlarmInfo");
    if (!cJSON_IsObject(pInfo)) {
        s_oNoAlarmInfo.add(std::string());
        return -1;
    }
    strReference = szReference;
    pAlarmInfo = pInfo;
    pRoot = tree.release();
    return 0;
}

int parseHylaAlarmData(const char* pszText, tagTAVRINAlarmDataEx& stAlarmData)
{
    std::string strReference;
    cJSON* pAlarmInfo = nullptr;
    cJSON* pRoot = nullptr;
    const int iResult = parseHylaJson(pszText, strReference, pAlarmInfo, pRoot);
    if (iResult != 0) {
        s_oAlarmFailed.add(std::string());
        return -1;
    }
    const JsonTree tree(pRoot, &cJSON_Delete);
    copyText(stAlarmData.szReference, strReference.c_str());

    char szType[64] = {};
    CJsonFunc::GetString(pAlarmInfo, "AlarmType", szType, sizeof(szType));
    stAlarmData.dwAlarmType = kHylaUnknownAlarm;
    for (const CHylaAlarmType& row : gastHylaAlarmType)
        if (std::strcmp(row.pszName, szType) == 0) {
            stAlarmData.dwAlarmType = row.iCode;
            break;
        }
    CJsonFunc::GetUINT32(pAlarmInfo, "TimeStamp", stAlarmData.dwTimeStamp);
    CJsonFunc::GetUINT32(pAlarmInfo, "AlarmSeq", stAlarmData.dwAlarmSeq);
    CJsonFunc::GetUINT32(pAlarmInfo, "AlarmSrcID", stAlarmData.dwAlarmSrcID);
    CJsonFunc::GetUINT32(pAlarmInfo, "AlarmSrcType", stAlarmData.dwAlarmSrcType);
    CJsonFunc::GetString(pAlarmInfo, "AlarmSrcName", stAlarmData.szAlarmSrcName, sizeof(stAlarmData.szAlarmSrcName));
    return 0;
}

int parseChannelID(const char* pszText, std::int32_t& iChannel)
{
    if (!pszText) {
        TLOG(4, "Parse channel ID. Invalid param. pszBuf : %p", static_cast<const void*>(pszText));
        return 5;
    }
    const char* pszFirst = std::strchr(pszText, '/');
    const char* pszSecond = pszFirst ? std::strchr(pszFirst + 1, '/') : nullptr;
    if (!pszSecond) {
        s_oNoChannel.add(std::string());
        return -1;
    }
    const int iLength = static_cast<int>(pszSecond - pszFirst - 1);
    if (iLength >= 8) {
        s_oNoChannel.add(std::string());
        return -1;
    }
    char szChannel[8] = {};
    std::memcpy(szChannel, pszFirst + 1, static_cast<std::size_t>(iLength));
    iChannel = static_cast<std::int32_t>(std::strtol(szChannel, nullptr, 10));
    return 0;
}

int parsePassengerFlowData(const char* pszText, tagTAVRINPassengerFlowStatisticData& stFlowData)
{
    if (!pszText) {
        TLOG(4, "Parse Passenger Flow Data. Invalid param. pszBuf : %p", static_cast<const void*>(pszText));
        return 5;
    }
    const JsonTree tree(parseFromBrace(pszText), &cJSON_Delete);
    if (!tree) {
        s_oNoFlowJson.add(std::string());
        return -1;
    }
    if (parseChannelID(pszText, stFlowData.dwChannelID) != 0) {
        s_oNoFlowChannel.add(std::string());
        return -1;
    }
    CJsonFunc::GetINT64(tree.get(), "ReportTime", stFlowData.tReportTime);
    const cJSON* pCounting = cJSON_GetObjectItem(cJSON_GetObjectItem(tree.get(), "ObjectInfo"), "PeopleCounting");
    if (!cJSON_IsObject(pCounting)) {
        s_oNoCounting.add(std::string());
        return 40;
    }
    CJsonFunc::GetINT32(pCounting, "Interval", stFlowData.dwInterval);
    CJsonFunc::GetINT32(pCounting, "InNum", stFlowData.dwInNum);
    CJsonFunc::GetINT32(pCounting, "OutNum", stFlowData.dwOutNum);
    CJsonFunc::GetINT32(pCounting, "TotalInNum", stFlowData.dwTotalInNum);
    CJsonFunc::GetINT32(pCounting, "TotalOutNum", stFlowData.dwTotalOutNum);
    return 0;
}

} // namespace ns_OstrelDEV
