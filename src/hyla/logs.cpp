// The device's operation log and its stored alarms, with the tables that turn their type names into codes.
#include <cstdio>
#include <string>
#include <vector>

#include "base/bp_log.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

struct TypeName {
    int iCode;
    const char* pszName;
};

const TypeName gastLogMainType[] = {
    {0, "AllTypes"}, {1, "Alarm"}, {2, "Alert"}, {3, "Operation"}, {4, "Notification"},
};

const TypeName gastAlarmType[] = {
    {1, "StorageIsFull"},      {2, "StorageWillFull"},    {3, "StorageFailure"},      {4, "StorageErrorCleared"},
    {5, "MotionAlarmOn"},      {6, "MotionAlarmOff"},     {7, "MaskImageAlarmOn"},    {8, "MaskImageAlarmOff"},
    {9, "InputAlarmOn"},       {10, "InputAlarmOff"},     {11, "BandwidthChange"},    {12, "ImageTooBlurryOn"},
    {13, "ImageTooBlurryOff"}, {14, "GlobalSceneChange"}, {15, "IllegalLogin"},       {16, "DeviceOnline"},
    {17, "DeviceOffline"},     {18, "VideoLossAlarmOn"},  {19, "VideoLossAlarmOff"},  {20, "CountAggregation"},
    {21, "HeatMap"},           {22, "LineDetector"},      {23, "CellMotionDetector"}, {24, "LineDetectorCrossed"},
    {25, "IntrusionZone"},     {26, "AccessZone"},        {27, "LeaveZone"},          {28, "HoverZone"},
    {29, "OverFence"},         {30, "CareArticle"},       {31, "RemainArticle"},      {32, "FaceRecognitionDetector"},
    {33, "GatherOn"},          {34, "GatherOff"},         {35, "FastMove"},           {36, "IllegalParked"},
};

// The sub types come in runs of rising codes; the rows keep the runs' order, so that a name that stands in two
// rows reads back as the first.
struct SubTypeRun {
    int iFirst;
    std::vector<const char*> vecNames;
};

const std::vector<SubTypeRun> gastLogSubType = {
    {257, {"AllTypes"}},
    {310,
     {"IPCOnline", "IPCOffline", "RAIDRecovered", "InitializeRAID", "RebuildRAID", "PoePortStatus", "NetworkPortStatus",
      "DiskOnline"}},
    {350,
     {"MotionAlarmOn", "MotionAlarmOff", "VideoLossAlarmOn", "VideoLossAlarmOff", "MaskImageAlarmOn",
      "MaskImageAlarmOff", "InputAlarmOn", "InputAlarmOff"}},
    {360,
     {"AbnormalAudioOn", "AbnormalAudioOff", "LineDetectorCrossed", "ObjectIsRecognized", "FieldDetectorObjectsInside",
      "POSAlarm", "ImageTooBlurryOn", "ImageTooBlurryOff", "GlobalSceneChange", "AutoTrackingOn", "AutoTrackingOff"}},
    {401,
     {"DiskOffline", "DiskAbnormal", "StorageFailure", "StorageFailureCleared", "ScheduledRecordingFailure",
      "ScheduledRecordingFailureCleared", "IllegalLogin", "IPConflict", "NetworkDisconnected"}},
    {415,
     {"RunningOutOfRecordingSpace", "RunningOutOfImageSpace", "RecordingSpaceUsedUp", "ImageSpaceUsedUp",
      "AntiDisassemblyAlarm", "AntiDisassemblyAlarmCleared", "RAIDDisabled", "RAIDDegraded", "RecordSnapshotAbnormal",
      "NetworkDisconnectedCleared", "IPConflictCleared"}},
    {450,
     {"Login",
      "Logout",
      "AddUser",
      "DeleteUser",
      "ModifyUser",
      "StartRecording",
      "EndRecording",
      "PlaybackDownload",
      "Download",
      "ControlPTZ",
      "PreviewLiveView",
      "StartPatrolRecording",
      "EndPatrolRecording",
      "StartTwowayAudio",
      "EndTwowayAudio",
      "AddIPC",
      "DeleteIPC",
      "ModifyIPC",
      "QuickAddIPC",
      "AddIPCByNetworkSegment",
      "ModifyIPCAddr"}},
    {500, {"RecordingBackup"}},
    {527,
     {"SetAudioDetection", "SearchExtendedDisk", "AddExtendedDisk", "DeleteExtendedDisk", "SetExtendedDisk",
      "LiveViewByMulticast"}},
    {702, {"MountExtendedDisk", "UnmountExtendedDisk", "ForceUserOffline"}},
    {533, {"SetBasicDeviceInfo"}},
    {501,
     {"SetDeviceTime",
      "SetDeviceSerial",
      "SetOSD",
      "SetCameraName",
      "SetVideoEncoding",
      "SetImageParameters",
      "SetPTZ",
      "SetPresetPatrol",
      "SetPreset",
      "SetRecordingSchedule",
      "SetMotionDetection",
      "SetVideoLoss",
      "SetVideoTampering",
      "SetPrivacyMask",
      "SetOsdContent",
      "SetAlarmInput",
      "SetAlarmOutput",
      "EnableAlarmOutput",
      "EnableAlarmOutput",
      "SetAlert",
      "SetHardDisk",
      "SetTCPIP",
      "SetPPPoE",
      "SetPort"}},
    {534,
     {"SetPreview", "SetEmail", "TestEmail", "SetIPControl", "SetPortMapping", "AddTag", "DeleteTag", "ModifyTag",
      "LockRecording", "UnlockRecording"}},
    {525, {"SetDDNS"}},
    {545,
     {"DDNSUpdateSucceeded",
      "DDNSUpdateFailedIncorrectUsernameOrPassword",
      "DDNSUpdateFailedDomainNameNotExist",
      "DDNSUpdateFailed",
      "SetHttps",
      "SetIPCOfflineAlarm",
      "SetTelnet",
      "TestDDNSDomainName",
      "DDNSDomainConflict",
      "InvalidDDNSDomainName",
      "DeletePreset",
      "PTZ3DPositioning",
      "SetSnapshotSchedule",
      "SetImageUploadSchedule",
      "SetFTPServer",
      "TestFTPServerConnection",
      "ManualSnapshotOn",
      "ManualSnapshotOff",
      "SetSnapshot",
      "AddHoliday",
      "DeleteHoliday",
      "ModifyHoliday",
      "EnableDisableHoliday",
      "SetSpace",
      "SetDiskFullPolicy",
      "SetAudioStream",
      "SetRAIDProperty",
      "SetHotSpaceDisk",
      "CreateRAID",
      "CreateRAIDByOneClick",
      "RebuildRAID",
      "DeleteRAID",
      "EnableRAID",
      "DisableRAID",
      "TestS.M.A.R.T",
      "SetS.M.A.R.T",
      "DetectBadSector",
      "SetAudioAlarmDuration",
      "ClearAudioAlarm",
      "SetIPCTimeSync",
      "EnableDiskGroup",
      "DisableDiskGroup",
      "SetONVIFAuthentication",
      "Set802Dot1x",
      "SetARPProtection",
      "SetVCABasicInformation",
      "SetCrossLineDetection",
      "SetIntrusionDetection",
      "SetPeopleCounting",
      "SetFaceDetection",
      "SetFisheye",
      "SetCustomProtocol",
      "BehaviorSearch",
      "FaceSearch",
      "PeopleCounting"}},
    {700, {"VCABackup", "Set3G4G"}},
    {600,
     {"StartUpDevice", "ShutDownDevice", "RestartDevice", "LocalUpgrade", "ExportDiagnosticInformation",
      "ExportConfigurationFile", "ImportConfigurationFile", "RestoreDefault", "RestoreFactoryDefault"}},
    {709,
     {"AutoFunction", "UpgradeIPC", "RestoreIPCDefaults", "AddTransactionSettings", "ModifyTransactionSettings",
      "DeleteTransactionSettings", "SetPOSOSD", "AddHotSpareDevice"}},
    {718, {"DeleteHotSpareDevice", "DeleteWorkingDevice", "SetWorkingModetoNormal", "SetWorkingModetoHotSpare"}},
    {723,
     {"SetAutoGuard", "SetMulticast", "SetDefocusDetection", "SetSceneChange", "SetAutoTracking", "SortCamera",
      "SetWatermark"}},
};

const std::vector<TypeName>& logSubTypes()
{
    static const std::vector<TypeName> s_vecRows = [] {
        std::vector<TypeName> vecRows;
        for (const SubTypeRun& stRun : gastLogSubType)
            for (std::size_t i = 0; i < stRun.vecNames.size(); ++i)
                vecRows.push_back({stRun.iFirst + static_cast<int>(i), stRun.vecNames[i]});
        return vecRows;
    }();
    return s_vecRows;
}

template <class Rows>
const char* nameOf(const Rows& rows, int iCode)
{
    for (const TypeName& stRow : rows)
        if (stRow.iCode == iCode)
            return stRow.pszName;
    return nullptr;
}

template <class Rows>
bool codeOf(const Rows& rows, const std::string& strName, int& iCode)
{
    for (const TypeName& stRow : rows) {
        if (strName == stRow.pszName) {
            iCode = stRow.iCode;
            return true;
        }
    }
    return false;
}

/** A time as the device's query takes it: signed decimal text, at most 15 characters. */
std::string timeText(std::int64_t tTime)
{
    char szText[16];
    std::snprintf(szText, sizeof szText, "%lld", static_cast<long long>(tTime));
    return szText;
}

void addQuery(JsonBody& oBody, cJSON* pQueries, int iType, int iCondition, const std::string& strData)
{
    cJSON* pQuery = oBody.object(pQueries);
    oBody.number(pQuery, "QryType", iType);
    oBody.number(pQuery, "QryCondition", iCondition);
    oBody.string(pQuery, "QryData", strData.c_str());
}

/** The entries to read: the smaller of the reply's count and its list's length. */
int entriesToRead(int iCount, int iLength)
{
    return iCount < iLength ? iCount : iLength;
}

} // namespace

int CHYLAPlus::convertLogTypeToString(int iType, std::string& strName)
{
    const char* pszName = nameOf(gastLogMainType, iType);
    if (!pszName) {
        TLOG(4, "convertLogTypeToString fail,LogMainType is invaild,retcode: %d, dwLogType=%d", 5, iType);
        return 5;
    }
    strName = pszName;
    return 0;
}

int CHYLAPlus::convertLogSubTypeToString(int iType, std::string& strName)
{
    const char* pszName = nameOf(logSubTypes(), iType);
    if (!pszName) {
        TLOG(4, "convertLogSubTypeToString fail,LogSubType is invaild,retcode: %d, dwLogType=%d", 5, iType);
        return 5;
    }
    strName = pszName;
    return 0;
}

int CHYLAPlus::convertToLogType(std::string strName, int& iType)
{
    if (codeOf(gastLogMainType, strName, iType))
        return 0;
    TLOG(4, "convertToLogType fail,the LogMainType is unknown, recode : %d, strDescribe:%s", 41, strName.c_str());
    return 41;
}

int CHYLAPlus::convertToLogSubType(std::string strName, int& iType)
{
    if (codeOf(logSubTypes(), strName, iType))
        return 0;
    TLOG(4, "convertToLogSubType fail,the LogSubType is unknown, recode : %d, strDescribe:%s", 41, strName.c_str());
    return 41;
}

int CHYLAPlus::convertToAlarmType(std::string strName, int& iType)
{
    if (codeOf(gastAlarmType, strName, iType))
        return 0;
    TLOG(4, "convertToAlarmType fail,the AlarmType is unknown, recode : %d, strDescribe:%s", 41, strName.c_str());
    return 41;
}

int CHYLAPlus::findLogInfoList(const tagTAVRINLogFindCond& stCond, CLogQryList& oList)
{
    constexpr char kPath[] = "/HYLA/V1.0/System/Logs";
    std::string strMain;
    std::string strSub;
    if (const int iResult = convertLogTypeToString(stCond.iMainType, strMain)) {
        TLOG(4, "Find Log List fail,LogMainType is invaild, retcode: %d, url: %s", iResult, kPath);
        return iResult;
    }
    if (const int iResult = convertLogSubTypeToString(stCond.iSubType, strSub)) {
        TLOG(4, "Find Log List fail,LogSubType is invaild, retcode: %d, url: %s", iResult, kPath);
        return iResult;
    }
    JsonBody oBody;
    oBody.number(oBody.root(), "Num", 4);
    cJSON* pQueries = oBody.array(oBody.root(), "QueryInfos");
    addQuery(oBody, pQueries, 4, 3, timeText(stCond.tBeginTime));
    addQuery(oBody, pQueries, 4, 4, timeText(stCond.tEndTime));
    addQuery(oBody, pQueries, 5, 0, strMain);
    addQuery(oBody, pQueries, 6, 0, strSub);
    oBody.number(oBody.root(), "Limit", stCond.iLimit);
    oBody.number(oBody.root(), "Offset", stCond.iOffset);
    const Reply oReply =
        send(HttpRequest::Method::Post, kPath, oBody, "HTTP POST Find Log List fail, retcode: %d, url: %s");
    if (!oReply.ok())
        return oReply.code();

    std::int32_t iCount = 0;
    CJsonFunc::GetINT32(oReply.data(), "Num", iCount);
    if (iCount == 0)
        return oReply.fail(41, "Log Info Num:0, url : %s, response : %s");
    const cJSON* pLogs = nullptr;
    const int iLength = CJsonFunc::GetArray(oReply.data(), "Logs", pLogs);
    if (iLength < 0)
        return oReply.fail(40, "Logs Info is NULL, url : %s, response : %s");
    int i = 0;
    const int iRead = entriesToRead(iCount, iLength);
    for (const cJSON* pItem = pLogs ? pLogs->child : nullptr; pItem && i < iRead; pItem = pItem->next, ++i) {
        tagTAVRINOptLogInfo stInfo{};
        CJsonFunc::GetINT64(pItem, "Time", stInfo.tTime);
        std::string strType;
        CJsonFunc::GetStdString(pItem, "MainType", strType);
        if (convertToLogType(strType.substr(0, 63), stInfo.iMainType) != 0) {
            oReply.fail(0, "Find Log List fail,the MainType is unknown,url : %s, response : %s");
            continue;
        }
        strType.clear();
        CJsonFunc::GetStdString(pItem, "SubType", strType);
        if (convertToLogSubType(strType.substr(0, 63), stInfo.iSubType) != 0) {
            oReply.fail(0, "Find Log List fail,the SubType is unknown,url : %s, response : %s");
            continue;
        }
        CJsonFunc::GetINT32(pItem, "ID", stInfo.iID);
        CJsonFunc::GetString(pItem, "LoginName", stInfo.szLoginName, sizeof stInfo.szLoginName);
        CJsonFunc::GetString(pItem, "IP", stInfo.szIP, sizeof stInfo.szIP);
        oList.push(stInfo);
    }
    return 0;
}

int CHYLAPlus::findAlarmInfoList(const tagTAVRINAlarmFindConds& stCond, CAlarmQryList& oList)
{
    const std::string strPath = "/HYLA/V1.0/Channel/" + std::to_string(convIPCChannelID(stCond.iChannelID)) +
                                "/Alarm/Query?Begin=" + std::to_string(stCond.tBeginTime) +
                                "&End=" + std::to_string(stCond.tEndTime);
    const Reply oReply = get(strPath, "Http Get find alarm list fail, retcode: %d, url : %s");
    if (!oReply.ok())
        return oReply.code();
    std::int32_t iCount = 0;
    CJsonFunc::GetINT32(oReply.data(), "Nums", iCount);
    if (iCount == 0)
        return oReply.fail(41, "Alarm Info Num:0, url : %s, response : %s");
    const cJSON* pAlarms = nullptr;
    const int iLength = CJsonFunc::GetArray(oReply.data(), "AlarmInfoList", pAlarms);
    if (iLength < 0)
        return oReply.fail(40, "Alarm Info is NULL, url : %s, response : %s");
    int i = 0;
    const int iRead = entriesToRead(iCount, iLength);
    for (const cJSON* pItem = pAlarms ? pAlarms->child : nullptr; pItem && i < iRead; pItem = pItem->next, ++i) {
        tagTAVRINFindAlarmInfo stInfo{};
        CJsonFunc::GetINT64(pItem, "Time", stInfo.tTime);
        std::string strType;
        CJsonFunc::GetStdString(pItem, "Type", strType);
        // One entry of an unknown type does not cost the others.
        if (convertToAlarmType(strType.substr(0, 63), stInfo.iAlarmType) != 0) {
            oReply.fail(0, "Find Alarm List fail,the AlarmType is unknown,url : %s, response : %s");
            continue;
        }
        oList.push(stInfo);
    }
    return 0;
}

} // namespace ns_OstrelDEV
