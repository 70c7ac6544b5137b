// Every exported function keeps one contract: a null pointer, a stale or foreign handle, and a call before
// TAVRIN_Init or after TAVRIN_Cleanup give the documented code and never crash. Each export is one row.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "base/last_error.h"
#include "session_support.h"
#include "tavrin/TavrinSDK.h"

using namespace session_test;

namespace {

/** What a function needs besides its arguments, and so how it fails without it. */
enum class Needs {
    Nothing,    // works in any state
    Registry,   // the library initialised: 4 before
    Device,     // a device handle, first: 103 for one that is not logged in
    FindHandle, // a find handle, first: its family's code for one that is not open (0: it succeeds)
    PlayHandle, // a play handle, first: 2003 for one that is not open
};

struct Export {
    const char* pszName;
    Needs eNeeds;
    bool bHasPointers; // besides the handle
    std::intptr_t (*pfCall)(void* pvHandle, bool bNullPointers);
    int iUnknownHandle;
};

/** A pointer argument of any type: writable scratch memory, or null. */
struct AnyPointer {
    void* pvValue;
    template <class T>
    operator T*() const
    {
        return static_cast<T*>(pvValue);
    }
};
alignas(16) unsigned char g_aucScratch[65536];

// A login record that would reach a device, for the calls that must fail before they look at it.
tagTAVRINLoginInfo g_stLoginRecord = [] {
    tagTAVRINLoginInfo stInfo{};
    std::strcpy(stInfo.szDevIP, "127.0.0.1");
    std::strcpy(stInfo.szUserName, "admin");
    std::strcpy(stInfo.szPassword, "x");
    stInfo.dwDevPort = 80;
    return stInfo;
}();

// Cloud records whose counts are checked before the account handle is looked at.
tagTAVRINCloudBatchDevList g_stBatchDevList{};
tagTAVRINCloudBatchDevShareList g_stBatchShareList{};
tagTAVRINCloudDevShareCfg g_stShareCfg{};
const char* const S_TEXT = "x";

// A list capacity that passes the value check, for the calls that must fail on their handle.
int32_t g_dwListCount = 4;

Export row(const char* pszName, Needs eNeeds, bool bHasPointers, std::intptr_t (*pfCall)(void*, bool), int iUnknown)
{
    return Export{pszName, eNeeds, bHasPointers, pfCall, iUnknown};
}

// One row: the export's name, what it needs, whether it takes pointers besides the handle, the call with `h` as
// the handle and PTR for each pointer, and the code for a handle that is not open.
#define PTR (AnyPointer{bNull ? nullptr : g_aucScratch})
#define EXPORT(name, needs, pointers, call, unknown)                                                                   \
    row(                                                                                                               \
        #name, Needs::needs, pointers,                                                                                 \
        [](void* h, bool bNull) -> std::intptr_t { return (void)h, (void)bNull, (std::intptr_t)(call); }, unknown)

const Export gastExports[] = {
    EXPORT(TAVRIN_SetLogPath, Nothing, true, TAVRIN_SetLogPath(bNull ? nullptr : "logs"), 0),
    EXPORT(TAVRIN_SetRevTimeOut, Nothing, true, TAVRIN_SetRevTimeOut(PTR), 0),
    EXPORT(TAVRIN_ConfigLogFile, Nothing, false, TAVRIN_ConfigLogFile(31457280, 10), 0),
    EXPORT(TAVRIN_SetWriteLogFlag, Nothing, false, TAVRIN_SetWriteLogFlag(1), 0),
    EXPORT(TAVRIN_SetMaxDecChlNum, Nothing, false, TAVRIN_SetMaxDecChlNum(16), 0),
    EXPORT(TAVRIN_GetLastError, Nothing, false, TAVRIN_GetLastError(), 0),
    EXPORT(TAVRIN_GetSDKVersion, Nothing, false, TAVRIN_GetSDKVersion(), 0),
    EXPORT(TAVRIN_SetConnectTime, Registry, false, TAVRIN_SetConnectTime(15, 3), 0),
    EXPORT(TAVRIN_SetClientID, Registry, true, TAVRIN_SetClientID(bNull ? nullptr : "client-7"), 0),
    EXPORT(TAVRIN_Login, Registry, true, TAVRIN_Login(bNull ? nullptr : "127.0.0.1", 80, "admin", "x", PTR), 0),
    EXPORT(TAVRIN_Login_All, Registry, true, TAVRIN_Login_All(bNull ? nullptr : "127.0.0.1", 80, "admin", "x", PTR), 0),
    EXPORT(TAVRIN_LoginV2, Registry, true, TAVRIN_LoginV2(bNull ? nullptr : &g_stLoginRecord), 0),
    EXPORT(TAVRIN_GetDeviceInfo, Device, true, TAVRIN_GetDeviceInfo(h, PTR), 103),
    EXPORT(TAVRIN_Logout, Device, false, TAVRIN_Logout(h), 103),
    EXPORT(TAVRIN_GetDevLoginSuccessInfo, Device, true, TAVRIN_GetDevLoginSuccessInfo(h, PTR), 103),
    EXPORT(TAVRIN_GetDevPassword, Device, true, TAVRIN_GetDevPassword(h, PTR), 103),
    EXPORT(TAVRIN_GetDevConfig, Device, true, TAVRIN_GetDevConfig(h, 1, 100, PTR, 65536, PTR), 103),
    EXPORT(TAVRIN_SetDevConfig, Device, true, TAVRIN_SetDevConfig(h, 1, 111, PTR, 65536), 103),
    EXPORT(TAVRIN_GetDeviceCapability, Device, true, TAVRIN_GetDeviceCapability(h, 1, 1, PTR, 65536, PTR), 103),
    EXPORT(TAVRIN_GetDeviceCapabilityInfo, Device, true, TAVRIN_GetDeviceCapabilityInfo(h, 0, PTR, 65536, PTR), 103),
    EXPORT(TAVRIN_QueryVideoChlDetailList, Device, true, TAVRIN_QueryVideoChlDetailList(h, PTR, PTR), 103),
    EXPORT(TAVRIN_QueryVideoChlDetailListEx, Device, true, TAVRIN_QueryVideoChlDetailListEx(h, PTR, PTR), 103),
    EXPORT(TAVRIN_QueryVideoChlInfo, Device, true, TAVRIN_QueryVideoChlInfo(h, 1, PTR), 103),
    EXPORT(TAVRIN_FindAlarmInputList, Device, false, TAVRIN_FindAlarmInputList(h), 103),
    EXPORT(TAVRIN_FindNextAlarmInputInfo, FindHandle, true, TAVRIN_FindNextAlarmInputInfo(h, PTR), 253),
    EXPORT(TAVRIN_FindCloseAlarmInputList, FindHandle, false, TAVRIN_FindCloseAlarmInputList(h), 0),
    EXPORT(TAVRIN_PTZPreset, PlayHandle, false, TAVRIN_PTZPreset(h, TAVRIN_PTZ_PRESET_GOTO, nullptr, 1), 2003),
    EXPORT(TAVRIN_PTZControl, PlayHandle, false, TAVRIN_PTZControl(h, TAVRIN_PTZ_STOP_ALL, 0), 2003),
    EXPORT(TAVRIN_PTZHomePosition, PlayHandle, false, TAVRIN_PTZHomePosition(h, TAVRIN_PTZ_HOME_GOTO), 2003),
    EXPORT(TAVRIN_PTZCruise, PlayHandle, true, TAVRIN_PTZCruise(h, TAVRIN_PTZ_CRUISE_STOP, PTR), 2003),
    EXPORT(TAVRIN_PTZSelZoomIn, PlayHandle, true, TAVRIN_PTZSelZoomIn(h, PTR), 2003),
    EXPORT(TAVRIN_FindAlarmOutputList, Device, false, TAVRIN_FindAlarmOutputList(h), 103),
    EXPORT(TAVRIN_FindNextAlarmOutputInfo, FindHandle, true, TAVRIN_FindNextAlarmOutputInfo(h, PTR), 253),
    EXPORT(TAVRIN_FindCloseAlarmOutputList, FindHandle, false, TAVRIN_FindCloseAlarmOutputList(h), 0),
    EXPORT(TAVRIN_GetDeviceChlInfo, Device, true, TAVRIN_GetDeviceChlInfo(h, 1, PTR), 103),
    EXPORT(TAVRIN_GetRecordingCap, Device, true, TAVRIN_GetRecordingCap(h, PTR), 103),
    EXPORT(TAVRIN_GetChnImgCapabilities, Device, true, TAVRIN_GetChnImgCapabilities(h, 1, PTR), 103),
    EXPORT(TAVRIN_SetChnImgEnhance, Device, true, TAVRIN_SetChnImgEnhance(h, 1, PTR), 103),
    EXPORT(TAVRIN_GetChnImgEnhance, Device, true, TAVRIN_GetChnImgEnhance(h, 1, PTR), 103),
    EXPORT(TAVRIN_StartManualRecord, Device, true, TAVRIN_StartManualRecord(h, PTR), 103),
    EXPORT(TAVRIN_StopManualRecord, Device, true, TAVRIN_StopManualRecord(h, PTR), 103),
    EXPORT(TAVRIN_FindDeviceChlList, Device, false, TAVRIN_FindDeviceChlList(h), 103),
    EXPORT(TAVRIN_FindNextDeviceChlInfo, FindHandle, true, TAVRIN_FindNextDeviceChlInfo(h, PTR), 253),
    EXPORT(TAVRIN_FindCloseDeviceChlList, FindHandle, false, TAVRIN_FindCloseDeviceChlList(h), 0),
    EXPORT(TAVRIN_GetSDKInfoList, Device, false, TAVRIN_GetSDKInfoList(h), 103),
    EXPORT(TAVRIN_FindNextSDKInfo, FindHandle, true, TAVRIN_FindNextSDKInfo(h, PTR), 253),
    EXPORT(TAVRIN_FindCloseSDKInfo, FindHandle, false, TAVRIN_FindCloseSDKInfo(h), 0),
    EXPORT(TAVRIN_ResetPassengerFlow, Device, false, TAVRIN_ResetPassengerFlow(h, 1), 103),
    EXPORT(TAVRIN_SetFullStrategy, Device, false, TAVRIN_SetFullStrategy(h, 2), 103),
    EXPORT(TAVRIN_GetFullStrategy, Device, true, TAVRIN_GetFullStrategy(h, PTR), 103),
    EXPORT(TAVRIN_SetCapacity, Device, true, TAVRIN_SetCapacity(h, PTR), 103),
    EXPORT(TAVRIN_GetCapacity, Device, true, TAVRIN_GetCapacity(h, PTR), 103),
    EXPORT(TAVRIN_GetTrafficStatisticReportTime, Device, true, TAVRIN_GetTrafficStatisticReportTime(h, 1, PTR), 103),
    EXPORT(TAVRIN_SetTrafficStatisticReportTime, Device, true, TAVRIN_SetTrafficStatisticReportTime(h, 1, PTR), 103),
    EXPORT(TAVRIN_SetAlarmCallBack, Device, false, TAVRIN_SetAlarmCallBack(h, nullptr, nullptr), 103),
    EXPORT(TAVRIN_SetAlarmCallBackV2, Device, true, TAVRIN_SetAlarmCallBackV2(h, nullptr, PTR, nullptr), 103),
    EXPORT(TAVRIN_SetAlarmCallBackEx, Device, false, TAVRIN_SetAlarmCallBackEx(h, nullptr, nullptr), 103),
    EXPORT(TAVRIN_SetPassengerFlowStatisticCallBack, Device, false,
           TAVRIN_SetPassengerFlowStatisticCallBack(h, nullptr, nullptr), 103),
    EXPORT(TAVRIN_SetFaceSnapshotCallBack, Device, false, TAVRIN_SetFaceSnapshotCallBack(h, nullptr, nullptr), 103),
    EXPORT(TAVRIN_SetHeatMapCallBack, Device, false, TAVRIN_SetHeatMapCallBack(h, nullptr, nullptr), 103),
    EXPORT(TAVRIN_SetCarPlateCallBack, Device, false, TAVRIN_SetCarPlateCallBack(h, nullptr, nullptr), 103),
    EXPORT(TAVRIN_StartAlarmListen, Nothing, false, TAVRIN_StartAlarmListen(nullptr, 0, nullptr, nullptr), 0),
    EXPORT(TAVRIN_PullAlarm, Device, true, TAVRIN_PullAlarm(h, 1, bNull ? nullptr : &g_dwListCount, PTR), 103),
    EXPORT(TAVRIN_SetExceptionCallBack, Registry, false, TAVRIN_SetExceptionCallBack(nullptr, nullptr), 0),
    EXPORT(TAVRIN_SetAlarmServerParam, Nothing, false, TAVRIN_SetAlarmServerParam(1, 0), 0),
    EXPORT(TAVRIN_GetChnWeekPlan, Device, true, TAVRIN_GetChnWeekPlan(h, 1, TAVRIN_WEEK_PLAN_MOTION_DETECT, PTR), 103),
    EXPORT(TAVRIN_SetChnWeekPlan, Device, true, TAVRIN_SetChnWeekPlan(h, 1, TAVRIN_WEEK_PLAN_MOTION_DETECT, PTR), 103),
    EXPORT(TAVRIN_GetChnWeekPlanStatus, Device, true,
           TAVRIN_GetChnWeekPlanStatus(h, 1, TAVRIN_WEEK_PLAN_MOTION_DETECT, PTR), 103),
    EXPORT(TAVRIN_SetChnWeekPlanStatus, Device, false,
           TAVRIN_SetChnWeekPlanStatus(h, 1, TAVRIN_WEEK_PLAN_MOTION_DETECT, 1), 103),
    EXPORT(TAVRIN_QuickSearch, Device, true, TAVRIN_QuickSearch(h, 1, PTR, PTR), 103),
    EXPORT(TAVRIN_QuickSearchMultiChl, Device, true, TAVRIN_QuickSearchMultiChl(h, PTR, PTR, PTR), 103),
    EXPORT(TAVRIN_GetVideoDayNums, Device, true, TAVRIN_GetVideoDayNums(h, 1, PTR), 103),
    EXPORT(TAVRIN_GetChnAudioCap, Device, true, TAVRIN_GetChnAudioCap(h, 1, PTR), 103),
    EXPORT(TAVRIN_GetChnAudioDecodeStatus, Device, true, TAVRIN_GetChnAudioDecodeStatus(h, 1, PTR), 103),
    EXPORT(TAVRIN_SetChnAudioDecodeStatus, Device, true, TAVRIN_SetChnAudioDecodeStatus(h, 1, PTR), 103),
    EXPORT(TAVRIN_GetGeolocationInfo, Device, true, TAVRIN_GetGeolocationInfo(h, 1, PTR), 103),
    EXPORT(TAVRIN_GetCompassInfo, Device, true, TAVRIN_GetCompassInfo(h, 1, PTR), 103),
    EXPORT(TAVRIN_GetWifiSnifferMacList, Device, true, TAVRIN_GetWifiSnifferMacList(h, 1, PTR), 103),
    EXPORT(TAVRIN_SetNetworkDiagnosis, Device, true, TAVRIN_SetNetworkDiagnosis(h, PTR), 103),
    EXPORT(TAVRIN_FindLogInfoList, Device, true, TAVRIN_FindLogInfoList(h, PTR), 103),
    EXPORT(TAVRIN_FindNextLogInfo, FindHandle, true, TAVRIN_FindNextLogInfo(h, PTR), 253),
    EXPORT(TAVRIN_FindCloseLogInfo, FindHandle, false, TAVRIN_FindCloseLogInfo(h), 0),
    EXPORT(TAVRIN_FindAlarmInfoList, Device, true, TAVRIN_FindAlarmInfoList(h, PTR), 103),
    EXPORT(TAVRIN_FindNextAlarmInfo, FindHandle, true, TAVRIN_FindNextAlarmInfo(h, PTR), 253),
    EXPORT(TAVRIN_FindCloseAlarmInfo, FindHandle, false, TAVRIN_FindCloseAlarmInfo(h), 0),
    EXPORT(TAVRIN_FindAlarmSnapShotURL, Device, true, TAVRIN_FindAlarmSnapShotURL(h, PTR), 103),
    EXPORT(TAVRIN_FindNextAlarmSnapShotURL, FindHandle, true, TAVRIN_FindNextAlarmSnapShotURL(h, PTR), 253),
    EXPORT(TAVRIN_FindCloseAlarmSnapShotURL, FindHandle, false, TAVRIN_FindCloseAlarmSnapShotURL(h), 0),
    EXPORT(TAVRIN_SaveSnapShotFile, Device, true, TAVRIN_SaveSnapShotFile(h, PTR), 103),
    EXPORT(TAVRIN_GetTrafficStatistic, Device, true, TAVRIN_GetTrafficStatistic(h, PTR, PTR), 103),
    EXPORT(TAVRIN_GetTrafficStatisticSingle, Device, true, TAVRIN_GetTrafficStatisticSingle(h, PTR, PTR), 103),
    EXPORT(TAVRIN_StartTrafficStatisticEx, Device, true, TAVRIN_StartTrafficStatisticEx(h, PTR, PTR), 103),
    EXPORT(TAVRIN_GetTrafficStatisticProgressEx, Device, true, TAVRIN_GetTrafficStatisticProgressEx(h, 17, PTR), 103),
    EXPORT(TAVRIN_StopTrafficStatisticEx, Device, false, TAVRIN_StopTrafficStatisticEx(h, 17), 103),
    EXPORT(TAVRIN_FindTrafficStatisticInfoListEx, Device, false, TAVRIN_FindTrafficStatisticInfoListEx(h, 17), 103),
    EXPORT(TAVRIN_FindNextTrafficStatisticInfoEx, FindHandle, true, TAVRIN_FindNextTrafficStatisticInfoEx(h, PTR), 5),
    EXPORT(TAVRIN_FindCloseTrafficStatisticInfoEx, FindHandle, false, TAVRIN_FindCloseTrafficStatisticInfoEx(h), 0),
    EXPORT(TAVRIN_GetNetworkBandWidth, Device, true, TAVRIN_GetNetworkBandWidth(h, PTR), 103),
    EXPORT(TAVRIN_Reboot, Device, false, TAVRIN_Reboot(h), 103),
    EXPORT(TAVRIN_RestoreConfig, Device, false, TAVRIN_RestoreConfig(h), 103),
    EXPORT(TAVRIN_ModifyDeviceName, Device, true, TAVRIN_ModifyDeviceName(h, bNull ? nullptr : "cam 1"), 103),
    EXPORT(TAVRIN_GetSystemTimeCfg, Device, true, TAVRIN_GetSystemTimeCfg(h, PTR), 103),
    EXPORT(TAVRIN_SetSystemTimeCfg, Device, true, TAVRIN_SetSystemTimeCfg(h, PTR), 103),
    EXPORT(TAVRIN_GetDevNetWorkInfo, Device, true, TAVRIN_GetDevNetWorkInfo(h, PTR), 103),
    EXPORT(TAVRIN_GetUpnpNatState, Device, true, TAVRIN_GetUpnpNatState(h, PTR), 103),
    EXPORT(TAVRIN_SetUpnpNatState, Device, true, TAVRIN_SetUpnpNatState(h, PTR), 103),
    EXPORT(TAVRIN_Upgrade, Device, true, TAVRIN_Upgrade(h, bNull ? nullptr : "fw.bin", PTR), 103),
    EXPORT(TAVRIN_GetConfigFile, Device, true, TAVRIN_GetConfigFile(h, bNull ? nullptr : "cfg.bin"), 103),
    EXPORT(TAVRIN_SetConfigFile, Device, true, TAVRIN_SetConfigFile(h, bNull ? nullptr : "cfg.bin"), 103),
    EXPORT(TAVRIN_GetUpgradeInfo, Device, true, TAVRIN_GetUpgradeInfo(h, 0, PTR), 103),
    EXPORT(TAVRIN_UpgradeDevice, Device, true, TAVRIN_UpgradeDevice(h, PTR, PTR), 103),
    EXPORT(TAVRIN_GetUpgradeStatus, Device, true, TAVRIN_GetUpgradeStatus(h, 1, PTR), 103),
    EXPORT(TAVRIN_FindUpgradeStatuses, Device, false, TAVRIN_FindUpgradeStatuses(h), 103),
    EXPORT(TAVRIN_FindNextUpgradeStatus, FindHandle, true, TAVRIN_FindNextUpgradeStatus(h, PTR), 253),
    EXPORT(TAVRIN_FindCloseUpgradeStatuses, FindHandle, false, TAVRIN_FindCloseUpgradeStatuses(h), 0),
    EXPORT(TAVRIN_UploadCustomFile, Device, true, TAVRIN_UploadCustomFile(h, PTR), 103),
    EXPORT(TAVRIN_CleanDevConfig, Device, false, TAVRIN_CleanDevConfig(h), 103),
    EXPORT(TAVRIN_FindChnPermission, Device, true, TAVRIN_FindChnPermission(h, bNull ? nullptr : "admin"), 103),
    EXPORT(TAVRIN_FindNextChnPermission, FindHandle, true, TAVRIN_FindNextChnPermission(h, PTR), 253),
    EXPORT(TAVRIN_FindCloseChnPermission, FindHandle, false, TAVRIN_FindCloseChnPermission(h), 0),
    EXPORT(TAVRIN_GetSysDiagnosisFileUrl, Device, true, TAVRIN_GetSysDiagnosisFileUrl(h, nullptr, PTR), 103),
    EXPORT(TAVRIN_FindSysDiagnosisInfoList, Device, true, TAVRIN_FindSysDiagnosisInfoList(h, 0, 1, PTR), 103),
    EXPORT(TAVRIN_FindNextDiagnosisInfo, FindHandle, true, TAVRIN_FindNextDiagnosisInfo(h, PTR), 253),
    EXPORT(TAVRIN_FindCloseDiagnosisInfo, FindHandle, false, TAVRIN_FindCloseDiagnosisInfo(h), 0),
    EXPORT(TAVRIN_QueryPackStatus, Device, true, TAVRIN_QueryPackStatus(h, bNull ? nullptr : "/a", PTR), 103),
    EXPORT(TAVRIN_DownloadFileStream, Device, true, TAVRIN_DownloadFileStream(h, PTR), 103),
    EXPORT(TAVRIN_FindFaceFeatureList, Device, true, TAVRIN_FindFaceFeatureList(h, 1, PTR), 103),
    EXPORT(TAVRIN_FindNextFaceFeatureInfo, FindHandle, true, TAVRIN_FindNextFaceFeatureInfo(h, PTR), 253),
    EXPORT(TAVRIN_FindClosetFaceFeatureList, FindHandle, false, TAVRIN_FindClosetFaceFeatureList(h), 0),
    EXPORT(TAVRIN_SetFaceFeatureFile, Device, true, TAVRIN_SetFaceFeatureFile(h, 1, bNull ? nullptr : "f"), 103),
    EXPORT(TAVRIN_DeleteFaceFeatureFile, Device, false, TAVRIN_DeleteFaceFeatureFile(h, 1), 103),
    EXPORT(TAVRIN_GetUserDetailInfo, Device, true, TAVRIN_GetUserDetailInfo(h, PTR), 103),
    EXPORT(TAVRIN_CreateUser, Device, true, TAVRIN_CreateUser(h, PTR), 103),
    EXPORT(TAVRIN_ModifyUser, Device, true, TAVRIN_ModifyUser(h, PTR), 103),
    EXPORT(TAVRIN_DeleteUser, Device, true, TAVRIN_DeleteUser(h, bNull ? nullptr : "op"), 103),
    EXPORT(TAVRIN_GetUserDetailList, Device, true, TAVRIN_GetUserDetailList(h, PTR), 103),
    EXPORT(TAVRIN_PlayBackByName, Device, true, TAVRIN_PlayBackByName(h, PTR), 103),
    EXPORT(TAVRIN_PlayBackByTime, Device, true, TAVRIN_PlayBackByTime(h, PTR), 103),
    EXPORT(TAVRIN_PlayBackByUrl, Device, true, TAVRIN_PlayBackByUrl(h, bNull ? nullptr : "rtsp://127.0.0.1/", PTR),
           103),
    EXPORT(TAVRIN_FastPlayBackByUrl, Device, true,
           TAVRIN_FastPlayBackByUrl(h, bNull ? nullptr : "rtsp://127.0.0.1/", PTR), 103),
    EXPORT(TAVRIN_GetFileByName, Device, true, TAVRIN_GetFileByName(h, PTR, bNull ? nullptr : "f.mp4", 0), 103),
    EXPORT(TAVRIN_GetFileByTime, Device, true, TAVRIN_GetFileByTime(h, PTR, bNull ? nullptr : "f.mp4", 0), 103),
    EXPORT(TAVRIN_StopPlayBack, PlayHandle, false, TAVRIN_StopPlayBack(h), 2003),
    EXPORT(TAVRIN_StopGetFile, PlayHandle, false, TAVRIN_StopGetFile(h), 2003),
    EXPORT(TAVRIN_StopGetFileRtPath, PlayHandle, true, TAVRIN_StopGetFileRtPath(h, PTR), 2003),
    EXPORT(TAVRIN_PlayBackControl, PlayHandle, false, TAVRIN_PlayBackControl(h, TAVRIN_PLAY_CTRL_PAUSE, nullptr), 2003),
    EXPORT(TAVRIN_StartVoiceCom, Device, false, TAVRIN_StartVoiceCom(h, 1, nullptr, nullptr), 103),
    EXPORT(TAVRIN_StopVoiceCom, PlayHandle, false, TAVRIN_StopVoiceCom(h), 2003),
    EXPORT(TAVRIN_StartInputVoiceSrv, Device, false, TAVRIN_StartInputVoiceSrv(h, 1), 103),
    EXPORT(TAVRIN_StopInputVoiceSrv, PlayHandle, false, TAVRIN_StopInputVoiceSrv(h), 2003),
    EXPORT(TAVRIN_InputVoiceData, PlayHandle, true, TAVRIN_InputVoiceData(h, PTR, 16, nullptr), 2003),
    EXPORT(TAVRIN_SetParseVoiceDataCB, PlayHandle, false, TAVRIN_SetParseVoiceDataCB(h, nullptr, 0, nullptr), 2003),
    EXPORT(TAVRIN_OpenMic, PlayHandle, false, TAVRIN_OpenMic(h), 2003),
    EXPORT(TAVRIN_CloseMic, PlayHandle, false, TAVRIN_CloseMic(h), 2003),
    EXPORT(TAVRIN_MicVolumeControl, PlayHandle, false, TAVRIN_MicVolumeControl(h, 128), 2003),
    EXPORT(TAVRIN_GetMicVolume, PlayHandle, true, TAVRIN_GetMicVolume(h, PTR), 2003),
    EXPORT(TAVRIN_GetMuteStatus, PlayHandle, true, TAVRIN_GetMuteStatus(h, PTR), 2003),
    EXPORT(TAVRIN_SetMuteStatus, PlayHandle, false, TAVRIN_SetMuteStatus(h, 1), 2003),
    EXPORT(TAVRIN_StartVoiceBroadcast, Device, false, TAVRIN_StartVoiceBroadcast(h, 1), 103),
    EXPORT(TAVRIN_StopVoiceBroadcast, PlayHandle, false, TAVRIN_StopVoiceBroadcast(h), 2003),
    EXPORT(TAVRIN_IsFishEyeStream, PlayHandle, true, TAVRIN_IsFishEyeStream(h, PTR), 2003),
    EXPORT(TAVRIN_GetFishEyeParam, PlayHandle, true, TAVRIN_GetFishEyeParam(h, PTR, PTR, nullptr), 2003),
    EXPORT(TAVRIN_SetPtzAndFixMode, PlayHandle, false, TAVRIN_SetPtzAndFixMode(h, 0, 0), 2003),
    EXPORT(TAVRIN_GetPtzAndFixMode, PlayHandle, true, TAVRIN_GetPtzAndFixMode(h, PTR, PTR), 2003),
    EXPORT(TAVRIN_SetMouseMoveMode, PlayHandle, true, TAVRIN_SetMouseMoveMode(h, 0, 0, 0, PTR), 2003),
    // Cloud accounts: the account handle is the cloud client's, which knows no stranger (103).
    EXPORT(TAVRIN_LoginCloud, Registry, true, TAVRIN_LoginCloud(bNull ? nullptr : "http://127.0.0.1:9", "u", "p"), 0),
    EXPORT(TAVRIN_GetCloudDevConfigURL, Device, true, TAVRIN_GetCloudDevConfigURL(h, S_TEXT, &g_dwListCount, PTR), -1),
    EXPORT(TAVRIN_SetT2UPayLoad, Nothing, false, TAVRIN_SetT2UPayLoad(1400), 0),
    EXPORT(TAVRIN_GetNATType, Nothing, true, TAVRIN_GetNATType(bNull ? nullptr : "", PTR), 0),
    EXPORT(TAVRIN_LoginCloudDev, Registry, true, TAVRIN_LoginCloudDev(h, PTR, PTR), 0),
    EXPORT(TAVRIN_LoginCloudDevEx, Registry, true, TAVRIN_LoginCloudDevEx(h, PTR, PTR), 0),
    EXPORT(TAVRIN_LoginByDynamic, Registry, true, TAVRIN_LoginByDynamic(h, PTR, PTR), 0),
    EXPORT(TAVRIN_LoginByDynamicEx, Registry, true, TAVRIN_LoginByDynamicEx(h, PTR, PTR), 0),
    EXPORT(TAVRIN_LoginCloudDeviceByDynamic, Registry, true, TAVRIN_LoginCloudDeviceByDynamic(h, PTR, PTR), 0),
    EXPORT(TAVRIN_FindCloudDevList, Device, false, TAVRIN_FindCloudDevList(h), 103),
    EXPORT(TAVRIN_FindCloudDevListEx, Device, false, TAVRIN_FindCloudDevListEx(h), 103),
    EXPORT(TAVRIN_FindCloudDevListV3, Device, true, TAVRIN_FindCloudDevListV3(h, PTR), 103),
    EXPORT(TAVRIN_FindNextCloudDevInfo, FindHandle, true, TAVRIN_FindNextCloudDevInfo(h, PTR), 103),
    EXPORT(TAVRIN_FindNextCloudDevInfoEx, FindHandle, true, TAVRIN_FindNextCloudDevInfoEx(h, PTR), 2306),
    EXPORT(TAVRIN_FindNextCloudDevInfoV3, FindHandle, true, TAVRIN_FindNextCloudDevInfoV3(h, PTR), 2306),
    EXPORT(TAVRIN_FindCloseCloudDevList, Nothing, true, TAVRIN_FindCloseCloudDevList(bNull ? nullptr : h), 0),
    EXPORT(TAVRIN_FindCloseCloudDevListEx, Nothing, true, TAVRIN_FindCloseCloudDevListEx(bNull ? nullptr : h), 0),
    EXPORT(TAVRIN_GetCloudDevInfoByRegCode, Device, true,
           TAVRIN_GetCloudDevInfoByRegCode(h, bNull ? nullptr : S_TEXT, PTR), 103),
    EXPORT(TAVRIN_GetCloudDevInfoByRegCodeEx, Device, true,
           TAVRIN_GetCloudDevInfoByRegCodeEx(h, bNull ? nullptr : S_TEXT, PTR), 103),
    EXPORT(TAVRIN_GetCloudDevBasicInfoByRegCode, Device, true,
           TAVRIN_GetCloudDevBasicInfoByRegCode(h, bNull ? nullptr : S_TEXT, PTR), 103),
    EXPORT(TAVRIN_GetCloudDevInfoByName, Device, true, TAVRIN_GetCloudDevInfoByName(h, bNull ? nullptr : S_TEXT, PTR),
           103),
    EXPORT(TAVRIN_GetCloudDevInfoByNameEx, Device, true,
           TAVRIN_GetCloudDevInfoByNameEx(h, bNull ? nullptr : S_TEXT, PTR), 103),
    EXPORT(TAVRIN_GetCloudDevBasicInfoByName, Device, true,
           TAVRIN_GetCloudDevBasicInfoByName(h, bNull ? nullptr : S_TEXT, PTR), 103),
    EXPORT(TAVRIN_AddCloudDevice, Device, true, TAVRIN_AddCloudDevice(h, bNull ? nullptr : S_TEXT, S_TEXT, PTR), 103),
    EXPORT(TAVRIN_ModifyCloudDevName, Device, true, TAVRIN_ModifyCloudDevName(h, bNull ? nullptr : S_TEXT, S_TEXT),
           103),
    EXPORT(TAVRIN_ModifyCloudShareDevName, Device, true,
           TAVRIN_ModifyCloudShareDevName(h, bNull ? nullptr : S_TEXT, S_TEXT), 103),
    EXPORT(TAVRIN_DeleteCloudDevice, Device, true, TAVRIN_DeleteCloudDevice(h, bNull ? nullptr : S_TEXT), 103),
    EXPORT(TAVRIN_DeleteBatchCloudDevice, Device, true,
           TAVRIN_DeleteBatchCloudDevice(h, bNull ? nullptr : &g_stBatchDevList), 5),
    EXPORT(TAVRIN_FindShareDevInfoList, Device, false, TAVRIN_FindShareDevInfoList(h), 103),
    EXPORT(TAVRIN_FindNextShareDevInfo, FindHandle, true, TAVRIN_FindNextShareDevInfo(h, PTR), 2306),
    EXPORT(TAVRIN_FindCloseShareDevInfoList, Nothing, true, TAVRIN_FindCloseShareDevInfoList(bNull ? nullptr : h), 0),
    EXPORT(TAVRIN_GetShareDevInfoByName, Device, true, TAVRIN_GetShareDevInfoByName(h, bNull ? nullptr : S_TEXT, PTR),
           103),
    EXPORT(TAVRIN_StartCloudDevShare, Device, true, TAVRIN_StartCloudDevShare(h, bNull ? nullptr : &g_stShareCfg), 5),
    EXPORT(TAVRIN_StopCloudDevShare, Device, true, TAVRIN_StopCloudDevShare(h, bNull ? nullptr : S_TEXT, 0, S_TEXT),
           103),
    EXPORT(TAVRIN_StopBatchCloudDevShare, Device, true,
           TAVRIN_StopBatchCloudDevShare(h, bNull ? nullptr : &g_stBatchShareList), 5),
    EXPORT(TAVRIN_FindShareRecordList, Device, false, TAVRIN_FindShareRecordList(h), 103),
    EXPORT(TAVRIN_FindNextShareRecordInfo, FindHandle, true, TAVRIN_FindNextShareRecordInfo(h, PTR), 2311),
    EXPORT(TAVRIN_FindCloseShareRecordList, Nothing, true, TAVRIN_FindCloseShareRecordList(bNull ? nullptr : h), 0),
    EXPORT(TAVRIN_GetCloudOrgList, Device, true, TAVRIN_GetCloudOrgList(h, PTR), 103),
    EXPORT(TAVRIN_GetCloudOrgListEx, Device, true, TAVRIN_GetCloudOrgListEx(h, PTR), 103),
    EXPORT(TAVRIN_AddCloudOrg, Device, true, TAVRIN_AddCloudOrg(h, 0, bNull ? nullptr : S_TEXT, PTR), 2313),
    EXPORT(TAVRIN_ModifyCloudOrg, Device, true, TAVRIN_ModifyCloudOrg(h, 1, bNull ? nullptr : S_TEXT), 2314),
    EXPORT(TAVRIN_DeleteCloudOrg, Device, false, TAVRIN_DeleteCloudOrg(h, 1, 0), 2315),
    EXPORT(TAVRIN_AddDevice2Org, Device, true, TAVRIN_AddDevice2Org(h, PTR, 1), 2316),
    EXPORT(TAVRIN_GetCloudDevPopulation, Device, true, TAVRIN_GetCloudDevPopulation(h, PTR), 2317),
    EXPORT(TAVRIN_FindCloudDevChlList, Device, true, TAVRIN_FindCloudDevChlList(h, bNull ? nullptr : S_TEXT), 2318),
    EXPORT(TAVRIN_FindNextCloudDevChlInfo, FindHandle, true, TAVRIN_FindNextCloudDevChlInfo(h, PTR), 253),
    EXPORT(TAVRIN_FindCloseCloudDevChlList, FindHandle, false, TAVRIN_FindCloseCloudDevChlList(h), 0),
    EXPORT(TAVRIN_SetCloudState, Device, false, TAVRIN_SetCloudState(h, 1), 103),
    EXPORT(TAVRIN_GetDevManageInfo, Device, true, TAVRIN_GetDevManageInfo(h, PTR), 103),
    EXPORT(TAVRIN_SetDiscoveryCallBack, Nothing, false, TAVRIN_SetDiscoveryCallBack(nullptr, nullptr), 0),
    EXPORT(TAVRIN_Discovery, Registry, true, TAVRIN_Discovery(bNull ? nullptr : "127.0.0.1", "127.0.0.1"), 0),
    EXPORT(TAVRIN_GetCloudLiveByUrl, Registry, true,
           TAVRIN_GetCloudLiveByUrl(bNull ? nullptr : "rtmp://127.0.0.1:9/live/x", nullptr, nullptr), 0),
    EXPORT(TAVRIN_GetVideoOutProfiles, Device, true, TAVRIN_GetVideoOutProfiles(h, PTR), 103),
    EXPORT(TAVRIN_GetTVWallChlPaneNum, Device, true, TAVRIN_GetTVWallChlPaneNum(h, 1, PTR), 103),
    EXPORT(TAVRIN_SetTVWallChlPaneNum, Device, true, TAVRIN_SetTVWallChlPaneNum(h, 1, PTR), 103),
    EXPORT(TAVRIN_GetChlVideoFormat, Device, true, TAVRIN_GetChlVideoFormat(h, 1, PTR), 103),
    EXPORT(TAVRIN_SetChlVideoFormat, Device, true, TAVRIN_SetChlVideoFormat(h, 1, PTR), 103),
    EXPORT(TAVRIN_RealPlayToTVWall, Device, true, TAVRIN_RealPlayToTVWall(h, PTR), 103),
    EXPORT(TAVRIN_PlayBackToTVWall, Device, true, TAVRIN_PlayBackToTVWall(h, PTR), 103),
    EXPORT(TAVRIN_GetReceiverInfoList, Device, true, TAVRIN_GetReceiverInfoList(h, 1, PTR), 103),
    EXPORT(TAVRIN_StopPlayToTVWall, Device, false, TAVRIN_StopPlayToTVWall(h, 1, 1), 103),
    // Video-wall controller.
    EXPORT(TAVRIN_GetSceneInfoList, Device, true, TAVRIN_GetSceneInfoList(h, PTR), 103),
    EXPORT(TAVRIN_SetSceneInfo, Device, true, TAVRIN_SetSceneInfo(h, 1, PTR), 103),
    EXPORT(TAVRIN_GetCurrentScene, Device, true, TAVRIN_GetCurrentScene(h, PTR), 103),
    EXPORT(TAVRIN_OperateSceneStatus, Device, false, TAVRIN_OperateSceneStatus(h, 1, 1), 103),
    EXPORT(TAVRIN_CopySceneInfo, Device, false, TAVRIN_CopySceneInfo(h, 1, 2), 103),
    EXPORT(TAVRIN_ClearScene, Device, false, TAVRIN_ClearScene(h, 1), 103),
    EXPORT(TAVRIN_GetTVWallCfgList, Device, true, TAVRIN_GetTVWallCfgList(h, 1, PTR), 103),
    EXPORT(TAVRIN_CreateTVWallCfg, Device, true, TAVRIN_CreateTVWallCfg(h, 1, PTR), 103),
    EXPORT(TAVRIN_DeleteTVWallCfg, Device, false, TAVRIN_DeleteTVWallCfg(h, 1, 1), 103),
    EXPORT(TAVRIN_ModifyTVWallCfg, Device, true, TAVRIN_ModifyTVWallCfg(h, 1, PTR), 103),
    EXPORT(TAVRIN_GetSceneLedInfoList, Device, true, TAVRIN_GetSceneLedInfoList(h, 1, 1, PTR), 103),
    EXPORT(TAVRIN_CreateSceneLedInfo, Device, true, TAVRIN_CreateSceneLedInfo(h, 1, 1, PTR), 103),
    EXPORT(TAVRIN_ModifySceneLedInfo, Device, true, TAVRIN_ModifySceneLedInfo(h, 1, 1, PTR), 103),
    EXPORT(TAVRIN_DeleteSceneLedInfo, Device, false, TAVRIN_DeleteSceneLedInfo(h, 1, 1, 1), 103),
    EXPORT(TAVRIN_CreateSceneWnd, Device, true, TAVRIN_CreateSceneWnd(h, 1, PTR), 103),
    EXPORT(TAVRIN_ModifySceneWnd, Device, true, TAVRIN_ModifySceneWnd(h, 1, PTR), 103),
    EXPORT(TAVRIN_DeleteSceneWnd, Device, true, TAVRIN_DeleteSceneWnd(h, 1, 1, PTR), 103),
    EXPORT(TAVRIN_FindSceneWndInfoList, Device, false, TAVRIN_FindSceneWndInfoList(h, 1, 1), 103),
    EXPORT(TAVRIN_FindNextSceneWndInfo, FindHandle, true, TAVRIN_FindNextSceneWndInfo(h, PTR), 5),
    // A handle that no device holds, NULL included, closes.
    EXPORT(TAVRIN_FindCloseSceneWndInfo, Nothing, false, TAVRIN_FindCloseSceneWndInfo(h), 0),
    EXPORT(TAVRIN_SetWndVideoSource, Device, true, TAVRIN_SetWndVideoSource(h, 1, 1, 1, PTR), 103),
    EXPORT(TAVRIN_CtrlSceneWndSrv, Device, false, TAVRIN_CtrlSceneWndSrv(h, 1, 1, 1, 0), 103),
    EXPORT(TAVRIN_FindWndVideoSourceList, Device, false, TAVRIN_FindWndVideoSourceList(h, 1, 1, 1), 103),
    EXPORT(TAVRIN_FindNextWndVideoSourceSrv, FindHandle, true, TAVRIN_FindNextWndVideoSourceSrv(h, PTR), 5),
    EXPORT(TAVRIN_FindCloseWndVideoSourceSrv, Nothing, false, TAVRIN_FindCloseWndVideoSourceSrv(h), 0),
    EXPORT(TAVRIN_GetDMCPaneCurStreamInfo, Device, true, TAVRIN_GetDMCPaneCurStreamInfo(h, 1, 1, 1, 1, PTR), 103),
    EXPORT(TAVRIN_GetDMCScenePlanInfo, Device, true, TAVRIN_GetDMCScenePlanInfo(h, PTR), 103),
    EXPORT(TAVRIN_SetDMCScenePlanInfo, Device, true, TAVRIN_SetDMCScenePlanInfo(h, PTR), 103),
    EXPORT(TAVRIN_FindVideoInInfoList, Device, false, TAVRIN_FindVideoInInfoList(h), 103),
    EXPORT(TAVRIN_FindNextVideoInInfo, FindHandle, true, TAVRIN_FindNextVideoInInfo(h, PTR), 103),
    EXPORT(TAVRIN_FindCloseVideoInInfo, FindHandle, false, TAVRIN_FindCloseVideoInInfo(h), 0),
    EXPORT(TAVRIN_FindVideoOutInfoList, Device, false, TAVRIN_FindVideoOutInfoList(h), 103),
    EXPORT(TAVRIN_FindNextVideoOutInfo, FindHandle, true, TAVRIN_FindNextVideoOutInfo(h, PTR), 5),
    EXPORT(TAVRIN_FindCloseVideoOutInfo, FindHandle, false, TAVRIN_FindCloseVideoOutInfo(h), 0),
    EXPORT(TAVRIN_GetDMCVideoOutCfg, Device, true, TAVRIN_GetDMCVideoOutCfg(h, PTR, PTR), 103),
    EXPORT(TAVRIN_SetDMCVideoOutCfg, Device, true, TAVRIN_SetDMCVideoOutCfg(h, PTR, PTR), 103),
    EXPORT(TAVRIN_GetDMCBaseMapConfigList, Device, true, TAVRIN_GetDMCBaseMapConfigList(h, 1, 1, PTR), 103),
    EXPORT(TAVRIN_CreateDMCBaseMapConfig, Device, true, TAVRIN_CreateDMCBaseMapConfig(h, 1, 1, PTR), 103),
    EXPORT(TAVRIN_ModifyDMCBaseMapConfig, Device, true, TAVRIN_ModifyDMCBaseMapConfig(h, 1, 1, PTR), 103),
    EXPORT(TAVRIN_DeleteDMCBaseMapConfig, Device, false, TAVRIN_DeleteDMCBaseMapConfig(h, 1, 1, 1), 103),
    EXPORT(TAVRIN_UploadDMCBaseMap, Device, true, TAVRIN_UploadDMCBaseMap(h, 1, bNull ? nullptr : "map"), 103),
    EXPORT(TAVRIN_DownloadDMCBaseMap, Device, true, TAVRIN_DownloadDMCBaseMap(h, 1, bNull ? nullptr : "map", 0), 103),
    EXPORT(TAVRIN_GetDMCBaseMapInfoList, Device, true, TAVRIN_GetDMCBaseMapInfoList(h, PTR), 103),
    EXPORT(TAVRIN_SetDMCBaseMapInfoList, Device, true, TAVRIN_SetDMCBaseMapInfoList(h, PTR), 103),
    EXPORT(TAVRIN_StartDMCPlayback, Device, true, TAVRIN_StartDMCPlayback(h, 1, 2, 3, 4, PTR), 103),
    EXPORT(TAVRIN_StopDMCPlayback, PlayHandle, false, TAVRIN_StopDMCPlayback(h), 2003),
    EXPORT(TAVRIN_OperateDMCPlayback, PlayHandle, false, TAVRIN_OperateDMCPlayback(h, TAVRIN_PLAY_CTRL_PAUSE, nullptr),
           2003),
    EXPORT(TAVRIN_XW_GetChannelsNum, Device, true, TAVRIN_XW_GetChannelsNum(h, PTR), 103),
    EXPORT(TAVRIN_XW_GetChannelsInfoList, Device, true, TAVRIN_XW_GetChannelsInfoList(h, PTR), 103),
    EXPORT(TAVRIN_XW_GetCapability, Device, true, TAVRIN_XW_GetCapability(h, PTR), 103),
    EXPORT(TAVRIN_XW_GetLastChange, Device, true, TAVRIN_XW_GetLastChange(h, PTR), 103),
    EXPORT(TAVRIN_XW_DeleteAllCfg, Device, false, TAVRIN_XW_DeleteAllCfg(h), 103),
    EXPORT(TAVRIN_XW_CreateTVWallCfg, Device, true, TAVRIN_XW_CreateTVWallCfg(h, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_GetTVWallCfg, Device, true, TAVRIN_XW_GetTVWallCfg(h, PTR), 103),
    EXPORT(TAVRIN_XW_ModifyTVWallCfg, Device, true, TAVRIN_XW_ModifyTVWallCfg(h, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_DeleteTVWallCfg, Device, true, TAVRIN_XW_DeleteTVWallCfg(h, 1, PTR), 103),
    EXPORT(TAVRIN_XW_FindTVWallCfgList, Device, false, TAVRIN_XW_FindTVWallCfgList(h), 103),
    EXPORT(TAVRIN_XW_FindNextTVWallCfg, FindHandle, true, TAVRIN_XW_FindNextTVWallCfg(h, PTR), 253),
    EXPORT(TAVRIN_XW_FindCloseTVWallCfg, FindHandle, false, TAVRIN_XW_FindCloseTVWallCfg(h), 0),
    EXPORT(TAVRIN_XW_SetScenePlan, Device, true, TAVRIN_XW_SetScenePlan(h, 1, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_GetScenePlan, Device, true, TAVRIN_XW_GetScenePlan(h, 1, PTR), 103),
    EXPORT(TAVRIN_XW_CreateWnd, Device, true, TAVRIN_XW_CreateWnd(h, 1, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_GetWnd, Device, true, TAVRIN_XW_GetWnd(h, 1, PTR), 103),
    EXPORT(TAVRIN_XW_ModifyWnd, Device, true, TAVRIN_XW_ModifyWnd(h, 1, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_DeleteWnd, Device, true, TAVRIN_XW_DeleteWnd(h, 1, 2, PTR), 103),
    EXPORT(TAVRIN_XW_CreateBatchWnd, Device, true, TAVRIN_XW_CreateBatchWnd(h, 1, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_DeleteBatchWnd, Device, true, TAVRIN_XW_DeleteBatchWnd(h, 10, 1, PTR), 103),
    EXPORT(TAVRIN_XW_FindWndList, Device, false, TAVRIN_XW_FindWndList(h, 1), 103),
    EXPORT(TAVRIN_XW_FindNextWnd, FindHandle, true, TAVRIN_XW_FindNextWnd(h, PTR), 253),
    EXPORT(TAVRIN_XW_FindCloseWnd, FindHandle, false, TAVRIN_XW_FindCloseWnd(h), 0),
    EXPORT(TAVRIN_XW_CreateVirtualLED, Device, true, TAVRIN_XW_CreateVirtualLED(h, 1, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_GetVirtualLED, Device, true, TAVRIN_XW_GetVirtualLED(h, 1, PTR), 103),
    EXPORT(TAVRIN_XW_SetVirtualLED, Device, true, TAVRIN_XW_SetVirtualLED(h, 1, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_DeleteOneVirtualLED, Device, true, TAVRIN_XW_DeleteOneVirtualLED(h, 1, 2, PTR), 103),
    EXPORT(TAVRIN_XW_DeleteAllVirtualLED, Device, true, TAVRIN_XW_DeleteAllVirtualLED(h, 1, PTR), 103),
    EXPORT(TAVRIN_XW_FindVirtualLEDList, Device, false, TAVRIN_XW_FindVirtualLEDList(h, 1), 103),
    EXPORT(TAVRIN_XW_FindNextVirtualLED, FindHandle, true, TAVRIN_XW_FindNextVirtualLED(h, PTR), 253),
    EXPORT(TAVRIN_XW_FindCloseVirtualLED, FindHandle, false, TAVRIN_XW_FindCloseVirtualLED(h), 0),
    EXPORT(TAVRIN_XW_CreateSceneInfo, Device, true, TAVRIN_XW_CreateSceneInfo(h, 1, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_ModifySceneInfo, Device, true, TAVRIN_XW_ModifySceneInfo(h, 1, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_DeleteSceneInfo, Device, true, TAVRIN_XW_DeleteSceneInfo(h, 1, 2, PTR), 103),
    EXPORT(TAVRIN_XW_FindSceneCfgList, Device, false, TAVRIN_XW_FindSceneCfgList(h, 1), 103),
    EXPORT(TAVRIN_XW_FindNextSceneCfg, FindHandle, true, TAVRIN_XW_FindNextSceneCfg(h, PTR), 253),
    EXPORT(TAVRIN_XW_FindCloseSceneCfg, FindHandle, false, TAVRIN_XW_FindCloseSceneCfg(h), 0),
    EXPORT(TAVRIN_XW_SetCurrentSceneID, Device, true, TAVRIN_XW_SetCurrentSceneID(h, 1, 2, PTR), 103),
    EXPORT(TAVRIN_XW_GetCurrentSceneID, Device, true, TAVRIN_XW_GetCurrentSceneID(h, 1, PTR), 103),
    EXPORT(TAVRIN_XW_DeleteCurrentSceneInfo, Device, false, TAVRIN_XW_DeleteCurrentSceneInfo(h, 10, 1), 103),
    EXPORT(TAVRIN_XW_SetSplitScreen, Device, true, TAVRIN_XW_SetSplitScreen(h, 1, 2, PTR), 103),
    EXPORT(TAVRIN_XW_ZoomScreen, Device, true, TAVRIN_XW_ZoomScreen(h, 1, 2, PTR), 103),
    EXPORT(TAVRIN_XW_ModifyWndNameDisplay, Device, false, TAVRIN_XW_ModifyWndNameDisplay(h, 1, 2), 103),
    EXPORT(TAVRIN_XW_GetSceenCtrlParam, Device, true, TAVRIN_XW_GetSceenCtrlParam(h, 1, PTR), 103),
    EXPORT(TAVRIN_XW_SetSceenCtrlParam, Device, true, TAVRIN_XW_SetSceenCtrlParam(h, 1, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_ManualSwitchPower, Device, true, TAVRIN_XW_ManualSwitchPower(h, 1, PTR), 103),
    EXPORT(TAVRIN_XW_DelaySwitchPower, Device, true, TAVRIN_XW_DelaySwitchPower(h, 1, PTR), 103),
    EXPORT(TAVRIN_XW_DelDelaySwitchPower, Device, false, TAVRIN_XW_DelDelaySwitchPower(h, 1), 103),
    EXPORT(TAVRIN_XW_GetTimingSwitchPower, Device, true, TAVRIN_XW_GetTimingSwitchPower(h, 1, PTR), 103),
    EXPORT(TAVRIN_XW_SetTimingSwitchPower, Device, true, TAVRIN_XW_SetTimingSwitchPower(h, 1, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_BindBaseMap, Device, true, TAVRIN_XW_BindBaseMap(h, 1, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_UnBindBaseMap, Device, true, TAVRIN_XW_UnBindBaseMap(h, 1, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_ModifyBindedBaseMap, Device, true, TAVRIN_XW_ModifyBindedBaseMap(h, 1, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_GetBindedBaseMap, Device, true, TAVRIN_XW_GetBindedBaseMap(h, 1, PTR), 103),
    EXPORT(TAVRIN_XW_GetBaseMap, Device, true, TAVRIN_XW_GetBaseMap(h, PTR), 103),
    EXPORT(TAVRIN_XW_DeleteBaseMap, Device, false, TAVRIN_XW_DeleteBaseMap(h, 3), 103),
    EXPORT(TAVRIN_XW_UploadBaseMap, Device, true, TAVRIN_XW_UploadBaseMap(h, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_FindBaseMapList, Device, false, TAVRIN_XW_FindBaseMapList(h), 103),
    EXPORT(TAVRIN_XW_FindNextBaseMap, FindHandle, true, TAVRIN_XW_FindNextBaseMap(h, PTR), 253),
    EXPORT(TAVRIN_XW_FindCloseBaseMap, FindHandle, false, TAVRIN_XW_FindCloseBaseMap(h), 0),
    EXPORT(TAVRIN_XW_GetLiveBind, Device, true, TAVRIN_XW_GetLiveBind(h, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_CreateLiveBind, Device, true, TAVRIN_XW_CreateLiveBind(h, PTR, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_DeleteLiveBind, Device, true, TAVRIN_XW_DeleteLiveBind(h, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_FindLiveBindList, Device, false, TAVRIN_XW_FindLiveBindList(h, 1), 103),
    EXPORT(TAVRIN_XW_FindNextLiveBind, FindHandle, true, TAVRIN_XW_FindNextLiveBind(h, PTR), 253),
    EXPORT(TAVRIN_XW_FindCloseLiveBind, FindHandle, false, TAVRIN_XW_FindCloseLiveBind(h), 0),
    EXPORT(TAVRIN_XW_GetSequenceBind, Device, true, TAVRIN_XW_GetSequenceBind(h, 1, PTR), 103),
    EXPORT(TAVRIN_XW_CreateSequenceBind, Device, true, TAVRIN_XW_CreateSequenceBind(h, 1, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_DeleteSequenceBind, Device, true, TAVRIN_XW_DeleteSequenceBind(h, 1, 2, PTR), 103),
    EXPORT(TAVRIN_XW_FindSequenceBindList, Device, false, TAVRIN_XW_FindSequenceBindList(h, 1), 103),
    EXPORT(TAVRIN_XW_FindNextSequenceBind, FindHandle, true, TAVRIN_XW_FindNextSequenceBind(h, PTR), 253),
    EXPORT(TAVRIN_XW_FindCloseSequenceBind, FindHandle, false, TAVRIN_XW_FindCloseSequenceBind(h), 0),
    EXPORT(TAVRIN_XW_ControlSequence, Device, false, TAVRIN_XW_ControlSequence(h, 1, 2, 3), 103),
    EXPORT(TAVRIN_XW_ModifySequenceInterval, Device, false, TAVRIN_XW_ModifySequenceInterval(h, 1, 2, 3), 103),
    EXPORT(TAVRIN_XW_FindSequenceStatusList, Device, false, TAVRIN_XW_FindSequenceStatusList(h, 1), 103),
    EXPORT(TAVRIN_XW_FindNextSequenceStatus, FindHandle, true, TAVRIN_XW_FindNextSequenceStatus(h, PTR), 253),
    EXPORT(TAVRIN_XW_FindCloseSequenceStatus, FindHandle, false, TAVRIN_XW_FindCloseSequenceStatus(h), 0),
    EXPORT(TAVRIN_XW_StartPlayback, Device, true, TAVRIN_XW_StartPlayback(h, PTR, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_StopPlayback, Device, true, TAVRIN_XW_StopPlayback(h, PTR, 7), 103),
    EXPORT(TAVRIN_XW_ControlPlayback, Device, true, TAVRIN_XW_ControlPlayback(h, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_FindStreamList, Device, false, TAVRIN_XW_FindStreamList(h, 1), 103),
    EXPORT(TAVRIN_XW_FindNextStream, FindHandle, true, TAVRIN_XW_FindNextStream(h, PTR), 253),
    EXPORT(TAVRIN_XW_FindCloseStream, FindHandle, false, TAVRIN_XW_FindCloseStream(h), 0),
    EXPORT(TAVRIN_XW_GetSceneInfo, Device, true, TAVRIN_XW_GetSceneInfo(h, 1, PTR), 103),
    EXPORT(TAVRIN_XW_GetCurrentSceneInfo, Device, true, TAVRIN_XW_GetCurrentSceneInfo(h, 1, PTR), 103),
    EXPORT(TAVRIN_XW_GetDecodeInfo, Device, true, TAVRIN_XW_GetDecodeInfo(h, PTR), 103),
    EXPORT(TAVRIN_XW_FindDecodeInfoList, Device, true, TAVRIN_XW_FindDecodeInfoList(h, PTR), 103),
    EXPORT(TAVRIN_XW_FindNextDecodeInfo, FindHandle, true, TAVRIN_XW_FindNextDecodeInfo(h, PTR), 253),
    // TRUE for NULL too: a handle that no device holds is closed already.
    EXPORT(TAVRIN_XW_FindCloseDecodeInfo, Nothing, false, TAVRIN_XW_FindCloseDecodeInfo(h), 0),
    EXPORT(TAVRIN_XW_GetDeviceComList, Device, true, TAVRIN_XW_GetDeviceComList(h, PTR), 103),
    EXPORT(TAVRIN_XW_GetComCfgInfo, Device, true, TAVRIN_XW_GetComCfgInfo(h, PTR), 103),
    EXPORT(TAVRIN_GetNatIP, Device, true, TAVRIN_GetNatIP(h, 16, PTR), 103),
    EXPORT(TAVRIN_XW_StartRealPlay, Device, true, TAVRIN_XW_StartRealPlay(h, PTR, PTR, PTR), 103),
    EXPORT(TAVRIN_XW_StopRealPlay, Device, true, TAVRIN_XW_StopRealPlay(h, PTR, 7), 103),
    EXPORT(TAVRIN_XW_StopRealPlayWithoutTaskNo, Device, true, TAVRIN_XW_StopRealPlayWithoutTaskNo(h, PTR), 103),
    EXPORT(TAVRIN_StartPassiveDecode, Device, true, TAVRIN_StartPassiveDecode(h, PTR, PTR, PTR), 103),
    EXPORT(TAVRIN_SendPassiveData, Device, true, TAVRIN_SendPassiveData(h, 7, PTR), 103),
    EXPORT(TAVRIN_StopPassiveDecode, Device, false, TAVRIN_StopPassiveDecode(h, 7), 103),
    // Live view and the play handle's controls.
    EXPORT(TAVRIN_RealPlay, Device, true, TAVRIN_RealPlay(h, PTR, nullptr, nullptr), 103),
    EXPORT(TAVRIN_RealPlayByUrl, Device, true,
           TAVRIN_RealPlayByUrl(h, bNull ? nullptr : "rtsp://127.0.0.1/", PTR, nullptr, nullptr), 103),
    EXPORT(TAVRIN_FastRealPlayByUrl, Device, true,
           TAVRIN_FastRealPlayByUrl(h, bNull ? nullptr : "rtsp://127.0.0.1/", PTR, nullptr, nullptr), 103),
    EXPORT(TAVRIN_StopRealPlay, PlayHandle, false, TAVRIN_StopRealPlay(h), 2003),
    EXPORT(TAVRIN_GetStreamUrl, Device, true, TAVRIN_GetStreamUrl(h, 1, 0, PTR), 103),
    EXPORT(TAVRIN_SetPictureFluency, PlayHandle, false, TAVRIN_SetPictureFluency(h, 1), 2003),
    EXPORT(TAVRIN_SetDecodeQueueBufferNum, PlayHandle, false, TAVRIN_SetDecodeQueueBufferNum(h, 4), 2003),
    EXPORT(TAVRIN_SaveRealData, PlayHandle, true, TAVRIN_SaveRealData(h, bNull ? nullptr : "rec.mp4", 0), 2003),
    EXPORT(TAVRIN_StopSaveRealData, PlayHandle, false, TAVRIN_StopSaveRealData(h), 2003),
    EXPORT(TAVRIN_OpenSound, PlayHandle, false, TAVRIN_OpenSound(h), 2003),
    EXPORT(TAVRIN_SoundVolumeControl, PlayHandle, false, TAVRIN_SoundVolumeControl(h, 128), 2003),
    EXPORT(TAVRIN_GetSoundVolume, PlayHandle, true, TAVRIN_GetSoundVolume(h, PTR), 2003),
    EXPORT(TAVRIN_CloseSound, PlayHandle, false, TAVRIN_CloseSound(h), 2003),
    EXPORT(TAVRIN_GetBitRate, PlayHandle, true, TAVRIN_GetBitRate(h, PTR), 2003),
    EXPORT(TAVRIN_GetFrameRate, PlayHandle, true, TAVRIN_GetFrameRate(h, PTR), 2003),
    EXPORT(TAVRIN_GetVideoEncodeFmt, PlayHandle, true, TAVRIN_GetVideoEncodeFmt(h, PTR), 2003),
    EXPORT(TAVRIN_GetResolution, PlayHandle, true, TAVRIN_GetResolution(h, PTR, PTR), 2003),
    EXPORT(TAVRIN_GetLostPacketRate, PlayHandle, true, TAVRIN_GetLostPacketRate(h, PTR, PTR), 2003),
    EXPORT(TAVRIN_ResetLostPacketRate, PlayHandle, false, TAVRIN_ResetLostPacketRate(h), 2003),
    EXPORT(TAVRIN_CapturePicture, PlayHandle, true, TAVRIN_CapturePicture(h, bNull ? nullptr : "pic.jpg", 0), 2003),
    EXPORT(TAVRIN_SetRenderScale, PlayHandle, false, TAVRIN_SetRenderScale(h, 1), 2003),
    EXPORT(TAVRIN_SetDigitalZoom, PlayHandle, true, TAVRIN_SetDigitalZoom(h, PTR, nullptr), 2003),
    EXPORT(TAVRIN_GetVideoEffect, PlayHandle, true, TAVRIN_GetVideoEffect(h, PTR), 2003),
    EXPORT(TAVRIN_SetVideoEffect, PlayHandle, true, TAVRIN_SetVideoEffect(h, PTR), 2003),
    EXPORT(TAVRIN_EnableGpuDraw, PlayHandle, false, TAVRIN_EnableGpuDraw(h, 1), 2003),
    EXPORT(TAVRIN_SetIVAEnable, PlayHandle, false, TAVRIN_SetIVAEnable(h, 1), 2003),
    EXPORT(TAVRIN_EnabledGPUDecode, Nothing, false, TAVRIN_EnabledGPUDecode(0), 0),
    EXPORT(TAVRIN_EnabledGPUDecodeEx, Nothing, false, TAVRIN_EnabledGPUDecodeEx(1, nullptr), 0),
    EXPORT(TAVRIN_SetIVAShowParam, Nothing, false, TAVRIN_SetIVAShowParam(1), 0),
    EXPORT(TAVRIN_GetRealPlayMemTable, Nothing, true, TAVRIN_GetRealPlayMemTable(1, PTR), 0),
    EXPORT(TAVRIN_CaptureNoPreview, Device, true, TAVRIN_CaptureNoPreview(h, 1, 0, bNull ? nullptr : "snap", 0), 103),
    EXPORT(TAVRIN_MakeKeyFrame, Device, false, TAVRIN_MakeKeyFrame(h, 1, 0), 103),
    EXPORT(TAVRIN_SetPlayDataCallBack, PlayHandle, false, TAVRIN_SetPlayDataCallBack(h, nullptr, 1, nullptr), 2003),
    EXPORT(TAVRIN_SetPlayParseCB, PlayHandle, false, TAVRIN_SetPlayParseCB(h, nullptr, 1, nullptr), 2003),
    EXPORT(TAVRIN_SetPlayDecodeVideoCB, PlayHandle, false, TAVRIN_SetPlayDecodeVideoCB(h, nullptr, 1, nullptr), 2003),
    EXPORT(TAVRIN_SetPlayParseAudioCB, PlayHandle, false, TAVRIN_SetPlayParseAudioCB(h, nullptr, 1, nullptr), 2003),
    EXPORT(TAVRIN_SetPlayDecodeAudioCB, PlayHandle, false, TAVRIN_SetPlayDecodeAudioCB(h, nullptr, 1, nullptr), 2003),
    EXPORT(TAVRIN_SetPlayDisplayCB, PlayHandle, false, TAVRIN_SetPlayDisplayCB(h, nullptr, nullptr), 2003),
    // Local media files.
    EXPORT(TAVRIN_OpenMediaFile, Registry, true, TAVRIN_OpenMediaFile(bNull ? nullptr : "/nonexistent/a.mp4"), 0),
    EXPORT(TAVRIN_StartPlayMediaFile, PlayHandle, true, TAVRIN_StartPlayMediaFile(h, PTR), 2003),
    EXPORT(TAVRIN_GetMediaFileTime, PlayHandle, true, TAVRIN_GetMediaFileTime(h, PTR), 2003),
    EXPORT(TAVRIN_StopPlayMediaFile, PlayHandle, false, TAVRIN_StopPlayMediaFile(h), 2003),
    // Recordings.
    EXPORT(TAVRIN_FindFile, Device, true, TAVRIN_FindFile(h, PTR), 103),
    EXPORT(TAVRIN_FindFileByEvent, Device, true, TAVRIN_FindFileByEvent(h, PTR), 103),
    EXPORT(TAVRIN_FindFileBySmart, Device, true, TAVRIN_FindFileBySmart(h, PTR), 103),
    EXPORT(TAVRIN_FindNextFile, FindHandle, true, TAVRIN_FindNextFile(h, PTR), 253),
    EXPORT(TAVRIN_FindNextFileByEventOrSmart, FindHandle, true, TAVRIN_FindNextFileByEventOrSmart(h, PTR), 253),
    EXPORT(TAVRIN_FindClose, FindHandle, false, TAVRIN_FindClose(h), 0),
    EXPORT(TAVRIN_GetReplayUrl, Device, true, TAVRIN_GetReplayUrl(h, 1, 0, PTR), 103),
    // PTZ by device and channel, and the play handle's track.
    EXPORT(TAVRIN_PTZControl_Other, Device, false, TAVRIN_PTZControl_Other(h, 1, TAVRIN_PTZ_STOP_ALL, 0), 103),
    EXPORT(TAVRIN_PTZPreset_Other, Device, false, TAVRIN_PTZPreset_Other(h, 1, TAVRIN_PTZ_PRESET_GOTO, nullptr, 1),
           103),
    EXPORT(TAVRIN_PTZHomePosition_Other, Device, false, TAVRIN_PTZHomePosition_Other(h, 1, TAVRIN_PTZ_HOME_GOTO), 103),
    EXPORT(TAVRIN_PTZCruise_Other, Device, true, TAVRIN_PTZCruise_Other(h, 1, TAVRIN_PTZ_CRUISE_STOP, PTR), 103),
    EXPORT(TAVRIN_PTZSelZoomIn_Other, Device, true, TAVRIN_PTZSelZoomIn_Other(h, 1, PTR), 103),
    EXPORT(TAVRIN_PTZAbsoluteMove, Device, true, TAVRIN_PTZAbsoluteMove(h, 1, PTR), 103),
    EXPORT(TAVRIN_PTZGetCruise, Device, true, TAVRIN_PTZGetCruise(h, 1, PTR), 103),
    EXPORT(TAVRIN_PTZGetTrackCruise, Device, true, TAVRIN_PTZGetTrackCruise(h, 1, PTR), 103),
    EXPORT(TAVRIN_PTZTrackCruise, Device, true, TAVRIN_PTZTrackCruise(h, 1, TAVRIN_PTZ_TRACK_RUN_STOP, PTR), 103),
    // Kept for older callers: -1 in any state, the last error left alone.
    EXPORT(TAVRIN_PTZTrack_Other, Nothing, false, TAVRIN_PTZTrack_Other(h, 1, 0), 0),
    EXPORT(TAVRIN_PTZTrack, Nothing, false, TAVRIN_PTZTrack(h, 0), 0),
};

constexpr int kUnset = 0x7e57;

/** The code of a call that fails for want of the library, or 0 when it need not fail. */
int beforeInitCode(const Export& row)
{
    switch (row.eNeeds) {
    case Needs::Nothing:
        return 0;
    case Needs::Registry:
        return TAVRIN_E_NULL_POINT;
    case Needs::Device:
    case Needs::FindHandle:
    case Needs::PlayHandle:
        return row.iUnknownHandle;
    }
    return 0;
}

bool takesHandle(const Export& row)
{
    return row.eNeeds == Needs::Device || row.eNeeds == Needs::FindHandle || row.eNeeds == Needs::PlayHandle;
}

void expectFailure(const Export& row, void* pvHandle, bool bNullPointers, int iCode, const char* pszWhen)
{
    ns_OstrelDEV::setLastError(kUnset); // so that a call that stores nothing shows
    const std::intptr_t result = row.pfCall(pvHandle, bNullPointers);
    EXPECT_EQ(result, 0) << row.pszName << " " << pszWhen;
    EXPECT_EQ(TAVRIN_GetLastError(), iCode) << row.pszName << " " << pszWhen;
}

void expectOutsideTheLibrary(const char* pszWhen)
{
    int iStranger = 0;
    for (const Export& row : gastExports) {
        const int iCode = beforeInitCode(row);
        if (iCode != 0)
            expectFailure(row, &iStranger, false, iCode, pszWhen);
        else
            row.pfCall(&iStranger, false);
        if (row.bHasPointers)
            expectFailure(row, &iStranger, true, TAVRIN_E_INVALID_PARAM, pszWhen);
    }
}

TEST(Contract, BeforeInit)
{
    expectOutsideTheLibrary("before init");
}

TEST(Contract, AfterCleanup)
{
    ASSERT_EQ(TAVRIN_Init(), 1);
    ASSERT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    expectOutsideTheLibrary("after cleanup");
}

class ContractInitialised : public Initialised {};

TEST_F(ContractInitialised, NullStaleAndForeignHandles)
{
    int iForeign = 0;
    logOut();
    void* pvStale = handle();
    for (const Export& row : gastExports) {
        if (row.bHasPointers)
            expectFailure(row, &iForeign, true, TAVRIN_E_INVALID_PARAM, "null pointer");
        if (!takesHandle(row))
            continue;
        expectFailure(row, nullptr, false, TAVRIN_E_INVALID_PARAM, "null handle");
        for (void* pvHandle : {pvStale, static_cast<void*>(&iForeign)}) {
            if (row.iUnknownHandle == 0) {
                EXPECT_NE(row.pfCall(pvHandle, false), 0) << row.pszName;
            } else {
                expectFailure(row, pvHandle, false, row.iUnknownHandle, "unknown handle");
            }
        }
    }
}

} // namespace
