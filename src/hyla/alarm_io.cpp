// The device's output switches: their alarm state, and setting them by hand.
#include "base/bp_log.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kChannelStep = 100; // a switch's ID is its channel times this plus its number

} // namespace

int CHYLAPlus::getOutputSwitchesAlarmStatusList(tagTAVRINOutputSwitchesAlarmStatusList& stList)
{
    const Reply oReply = get("/HYLA/V1.0/IO/OutputSwitches/AlarmStatus",
                             "Http get Output Switches Alarm Status info list fail, retcode: %d, url: %s");
    if (!oReply.ok())
        return oReply.code();
    const cJSON* pArray = nullptr;
    const int iCount = CJsonFunc::GetArray(oReply.data(), "AlarmStatusList", pArray);
    if (iCount < 0)
        return oReply.fail(-1, "getOutputSwitchesAlarmStatusList. Infos Data NULL, url : %s, response : %s");
    if (iCount == 0)
        return oReply.fail(41, "getOutputSwitchesAlarmStatusList. Alarm Status List is empty, url : %s, response : %s");

    // A missing member leaves the entry's old value, which the conversions then work on.
    std::uint32_t uiFilled = 0;
    for (const cJSON* pItem = pArray->child; pItem && uiFilled < TAVRIN_MAX_ALARM_IO_NUM; pItem = pItem->next) {
        tagTAVRINOutputSwitchAlarmStatus& stEntry = stList.astAlarmStatus[uiFilled++];
        CJsonFunc::GetINT32(pItem, "ID", stEntry.dwOutputID);
        CJsonFunc::GetINT32(pItem, "AlarmStatus", stEntry.enAlarmStatus);
        stEntry.enAlarmStatus = stEntry.enAlarmStatus == 0 ? 1 : 0;
        stEntry.dwChannelID = stEntry.dwOutputID >= kChannelStep ? stEntry.dwOutputID / kChannelStep : 0;
    }
    stList.dwSize = uiFilled;
    return 0;
}

int CHYLAPlus::setOutputSwitchesAlarmStatus(const tagTAVRINOutputSwitchesManualAlarmInfo& stInfo)
{
    if (stInfo.iNum < 0 || stInfo.iNum > TAVRIN_MAX_ALARM_IO_NUM) {
        TLOG(4, "Set output switches manual alarm. Invalid param, Num : %d", stInfo.iNum);
        return 5;
    }
    JsonBody oBody;
    oBody.number(oBody.root(), "Num", stInfo.iNum);
    cJSON* pIDs = oBody.array(oBody.root(), "IDs");
    for (int i = 0; i < stInfo.iNum; ++i)
        oBody.number(pIDs, nullptr, stInfo.aiIDs[i]);
    oBody.number(oBody.root(), "AlarmAction", stInfo.iAlarmAction);
    return send(HttpRequest::Method::Put, "/HYLA/V1.0/IO/OutputSwitches/ManualAlarm", oBody,
                "HTTP PUT trigger Manual Alarm fail, retcode: %d, url : %s")
        .code();
}

} // namespace ns_OstrelDEV
