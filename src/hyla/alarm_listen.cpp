#include <cjson/cJSON.h>

#include <cstring>

#include "base/bp_log.h"
#include "base/json_func.h"
#include "hyla/hylaplus.h"

namespace ns_OstrelDEV {

namespace {

struct CAlarmTypeInfo {
    std::int32_t iCode;
    const char* pszName;
};

// Searched in this order; the first equal name wins.
constexpr CAlarmTypeInfo gastAlarmTypeInfo[] = {
    {1, "MotionAlarmOn"},
    {1001, "MotionAlarmOff"},
    {2, "VideoLossAlarmOn"},
    {1002, "VideoLossAlarmOff"},
    {3, "MaskImageAlarmOn"},
    {1003, "MaskImageAlarmOff"},
    {4, "InputAlarmOn"},
    {1004, "InputAlarmOff"},
    {7, "AbnormalAudioOn"},
    {1007, "AbnormalAudioOff"},
    {503, "LineDetectorCrossed"},
    {505, "ObjectIsRecognized"},
    {504, "FieldDetectorObjectsInside"},
    {506, "ImageTooBlurryOn"},
    {1506, "ImageTooBlurryOff"},
    {507, "GlobalSceneChange"},
    {508, "AutoTrackingOn"},
    {8, "DiskAbnormal"},
    {9, "DiskOffline"},
    {502, "IllegalLogin"},
    {10, "DiskOnline"},
    {1508, "AutoTrackingOff"},
};
constexpr std::int32_t kUnknownListenAlarm = 0xFFFF;

} // namespace

int CHYLAPlus::parseAlarmResponse(const char* pszText, cJSON*& pAlarmInfo, cJSON*& pRoot)
{
    const char* pszStart = std::strchr(pszText, '{');
    cJSON* pDocument = pszStart && std::strchr(pszStart, '}') ? cJSON_Parse(pszStart) : nullptr;
    if (!pDocument) {
        TLOG(4, "Parse alarm response msg fail, return buf : %s", pszText);
        return -1;
    }
    cJSON* pInfo = cJSON_GetObjectItemCaseSensitive(pDocument, "AlarmInfo");
    if (!cJSON_IsObject(pInfo)) {
        TLOG(4, "Get alarm Data fail, return buf : %s", pszText);
        cJSON_Delete(pDocument);
        return -1;
    }
    pAlarmInfo = pInfo;
    pRoot = pDocument;
    return 0;
}

int CHYLAPlus::getAlarmListenInfo(const char* pszText, tagTAVRINAlarmListenInfo& stInfo)
{
    cJSON* pAlarmInfo = nullptr;
    cJSON* pRoot = nullptr;
    const int iResult = parseAlarmResponse(pszText, pAlarmInfo, pRoot);
    if (iResult != 0) {
        TLOG(4, "Parse responce fail, retcode : %d, response : %s", iResult, pszText);
        return 0;
    }
    const cJSON* pType = cJSON_GetObjectItemCaseSensitive(pAlarmInfo, "AlarmType");
    if (!cJSON_IsString(pType) || !pType->valuestring) {
        cJSON_Delete(pRoot);
        TLOG(4, "Parse responce fail, retcode : %d, response : %s", 0, pszText);
        return 0;
    }
    CJsonFunc::GetINT32(pAlarmInfo, "AlarmSrcType", stInfo.dwAlarmSrcType);
    CJsonFunc::GetINT32(pAlarmInfo, "AlarmSrcID", stInfo.dwAlarmSrcID);
    CJsonFunc::GetINT64(pAlarmInfo, "TimeStamp", stInfo.tTimeStamp);
    stInfo.dwAlarmType = kUnknownListenAlarm;
    for (const CAlarmTypeInfo& stRow : gastAlarmTypeInfo) {
        if (std::strcmp(stRow.pszName, pType->valuestring) == 0) {
            stInfo.dwAlarmType = stRow.iCode;
            break;
        }
    }
    cJSON_Delete(pRoot);
    return 1;
}

} // namespace ns_OstrelDEV
