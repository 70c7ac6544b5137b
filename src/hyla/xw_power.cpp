// The power of a TV wall's screens: switched at once, once after a delay that can be cancelled, or at set times.
#include <string>

#include "base/bp_log.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

// "OperateTYPE" is the device's spelling.
const HylaField<tagTAVRINXWManualSwitchPower> kManualFields[] = {
    field<&tagTAVRINXWManualSwitchPower::udwOperateType>("OperateTYPE"),
};

const HylaField<tagTAVRINXWDelaySwitchPower> kDelayFields[] = {
    field<&tagTAVRINXWDelaySwitchPower::udwOperateType>("OperateTYPE"),
    field<&tagTAVRINXWDelaySwitchPower::udwDelayTime>("DelayTime"),
};

const HylaField<tagTAVRINXWTimingSwitchPower> kTimingFields[] = {
    flag<&tagTAVRINXWTimingSwitchPower::bPowerOnEnabled>("PowerOnEnabled"),
    flag<&tagTAVRINXWTimingSwitchPower::bPowerOffEnabled>("PowerOffEnabled"),
    field<&tagTAVRINXWTimingSwitchPower::szPowerOnTime>("PowerOnTime"),
    field<&tagTAVRINXWTimingSwitchPower::szPowerOffTime>("PowerOffTime"),
};

/** A PUT of the record's fields that reads nothing of the reply. */
template <class Record, std::size_t N>
int putPower(const CHYLAPlus& oHyla, const std::string& strPath, const Record& stRecord,
             const HylaField<Record> (&astFields)[N], const char* pszFailure)
{
    JsonBody oBody;
    if (!writeXWBody(oBody, stRecord, astFields))
        return 7;
    return oHyla.xwRequest(HttpRequest::Method::Put, strPath, &oBody, pszFailure).code();
}

} // namespace

int CHYLAPlus::manualXWSwitchPower(std::uint32_t udwTVWallID, const tagTAVRINXWManualSwitchPower& stPower)
{
    return putPower(*this, xwWallPath(udwTVWallID, "ManualSwitchPower"), stPower, kManualFields,
                    "Http manual XW Switch Power fail, retcode: %d, url: %s");
}

int CHYLAPlus::delayXWSwitchPower(std::uint32_t udwTVWallID, const tagTAVRINXWDelaySwitchPower& stPower)
{
    return putPower(*this, xwWallPath(udwTVWallID, "DelaySwitchPower"), stPower, kDelayFields,
                    "Http delay XW Switch Power fail, retcode: %d, url: %s");
}

int CHYLAPlus::delDelayXWSwitchPower(std::uint32_t udwTVWallID)
{
    return xwRequest(HttpRequest::Method::Delete, xwWallPath(udwTVWallID, "DelaySwitchPower"), nullptr,
                     "Http del Delay XW Switch Power fail,url : %s")
        .code();
}

int CHYLAPlus::getXWTimingSwitchPower(std::uint32_t udwTVWallID, tagTAVRINXWTimingSwitchPower& stPower)
{
    const Reply oReply = xwRequest(HttpRequest::Method::Get, xwWallPath(udwTVWallID, "TimingSwitchPower"), nullptr,
                                   "HTTP get XW Timing Switch Power fail, retcode: %d, url : %s");
    return oReply.ok() ? oReply.read(stPower, kTimingFields) : oReply.code();
}

int CHYLAPlus::setXWTimingSwitchPower(std::uint32_t udwTVWallID, const tagTAVRINXWTimingSwitchPower& stPower,
                                      std::uint32_t& udwLastChange)
{
    JsonBody oBody;
    if (!writeXWBody(oBody, stPower, kTimingFields))
        return 7;
    return xwWrite(HttpRequest::Method::Put, xwWallPath(udwTVWallID, "TimingSwitchPower"), &oBody,
                   "Http set XW Timing Switch Power fail, retcode: %d, url: %s", udwLastChange);
}

} // namespace ns_OstrelDEV
