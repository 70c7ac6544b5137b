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
