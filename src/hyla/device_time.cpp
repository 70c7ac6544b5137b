// The device's daylight-saving rule.
#include "base/bp_log.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

constexpr char kDSTPath[] = "/HYLA/V1.0/System/Time/DST";

// The device counts Sunday as 7, the record as 0.
constexpr std::int32_t kDeviceSunday = 7;

void writeDSTTime(JsonBody& oBody, const char* pszKey, const tagTAVRINDSTTime& stTime)
{
    cJSON* pTime = oBody.object(oBody.root(), pszKey);
    oBody.number(pTime, "Month", stTime.iMonth);
    oBody.number(pTime, "WeekNum", stTime.iWeekNum);
    oBody.number(pTime, "WeekDay", stTime.iWeekDay == 0 ? kDeviceSunday : stTime.iWeekDay);
    oBody.number(pTime, "Hour", stTime.iHour);
}

void readDSTTime(const cJSON* pTime, tagTAVRINDSTTime& stTime)
{
    CJsonFunc::GetINT32(pTime, "Month", stTime.iMonth);
    CJsonFunc::GetINT32(pTime, "WeekNum", stTime.iWeekNum);
    CJsonFunc::GetINT32(pTime, "WeekDay", stTime.iWeekDay);
    CJsonFunc::GetINT32(pTime, "Hour", stTime.iHour);
    if (stTime.iWeekDay == kDeviceSunday)
        stTime.iWeekDay = 0;
}

} // namespace

int CHYLAPlus::setDSTCfgInfo(const tagTAVRINDSTCfgInfo& stInfo)
{
    JsonBody oBody;
    oBody.number(oBody.root(), "Enabled", stInfo.bEnabled);
    writeDSTTime(oBody, "BeginTime", stInfo.stBeginTime);
    writeDSTTime(oBody, "EndTime", stInfo.stEndTime);
    oBody.number(oBody.root(), "DSTBias", stInfo.iDSTBias);
    return send(HttpRequest::Method::Put, kDSTPath, oBody, "HTTP PUT update device fail, retcode: %d, url : %s", true)
        .code();
}

int CHYLAPlus::getDSTCfgInfo(tagTAVRINDSTCfgInfo& stInfo)
{
    const Reply oReply = get(kDSTPath, "Http Get DST config info fail, retcode: %d, url : %s");
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetBool(oReply.data(), "Enabled", stInfo.bEnabled);
    const cJSON* pBegin = cJSON_GetObjectItem(oReply.data(), "BeginTime");
    if (!cJSON_IsObject(pBegin)) {
        TLOG(4, "Parse BeginTime info fail, msg: %s", maskSecrets(oReply.text()).c_str());
        return 40;
    }
    readDSTTime(pBegin, stInfo.stBeginTime);
    const cJSON* pEnd = cJSON_GetObjectItem(oReply.data(), "EndTime");
    if (!cJSON_IsObject(pEnd)) {
        TLOG(4, "Parse EndTime info fail, msg: %s", maskSecrets(oReply.text()).c_str());
        return 40;
    }
    readDSTTime(pEnd, stInfo.stEndTime);
    CJsonFunc::GetINT32(oReply.data(), "DSTBias", stInfo.iDSTBias);
    return 0;
}

} // namespace ns_OstrelDEV
