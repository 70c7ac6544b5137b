// How a TV wall shows its windows (pane zoom, window zoom, window names), how its screens are controlled, and its
// base maps, for which no protocol is known.
#include <string>

#include "base/bp_log.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

const HylaField<tagTAVRINSplitScreenInfo> kSplitScreenFields[] = {
    field<&tagTAVRINSplitScreenInfo::dwOperatedMode>("OperatedMode"),
    field<&tagTAVRINSplitScreenInfo::dwSplitScreenIndex>("SplitScreenIndex"),
};

const HylaField<tagTAVRINXWScreenZoomInfo> kScreenZoomFields[] = {
    field<&tagTAVRINXWScreenZoomInfo::udwOperatedType>("OperatedType"),
    field<&tagTAVRINXWScreenZoomInfo::udwOperatedMode>("OperatedMode"),
    field<&tagTAVRINXWScreenZoomInfo::udwSplitScreenIndex>("SplitScreenIndex"),
};

// In the device's order, which is the record's.
const HylaField<tagTAVRINXWScreenCtrlParamInfo> kScreenCtrlFields[] = {
    field<&tagTAVRINXWScreenCtrlParamInfo::udwControlType>("ControlType"),
    field<&tagTAVRINXWScreenCtrlParamInfo::udwAddressType>("AddressType"),
    field<&tagTAVRINXWScreenCtrlParamInfo::szIPAddress>("IPAddress"),
    field<&tagTAVRINXWScreenCtrlParamInfo::szIPv6Address>("IPv6Address"),
    field<&tagTAVRINXWScreenCtrlParamInfo::szDomainName>("DomainName"),
    field<&tagTAVRINXWScreenCtrlParamInfo::udwPort>("Port"),
    field<&tagTAVRINXWScreenCtrlParamInfo::udwComID>("ComID"),
    field<&tagTAVRINXWScreenCtrlParamInfo::udwProtocol>("Protocol"),
};

std::string windowPath(std::uint32_t udwTVWallID, std::uint32_t udwWndID, const char* pszLeaf)
{
    return xwWallPath(udwTVWallID, "Scenes/Windows/" + std::to_string(udwWndID) + "/" + pszLeaf);
}

} // namespace

int CHYLAPlus::setXWSplitScreen(std::uint32_t udwTVWallID, std::uint32_t udwWndID,
                                const tagTAVRINSplitScreenInfo& stInfo)
{
    JsonBody oBody;
    if (!writeXWBody(oBody, stInfo, kSplitScreenFields))
        return 7;
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Put;
    stCall.strPath = windowPath(udwTVWallID, udwWndID, "SplitScreenZoom");
    stCall.eBody = HylaBody::Compact;
    stCall.pJson = oBody.root();
    stCall.pszFirstFail = "HTTP PUT set Split Screen fail, retcode: %d, url : %s";
    return request(stCall).code();
}

int CHYLAPlus::zoomXWScreen(std::uint32_t udwTVWallID, std::uint32_t udwWndID, const tagTAVRINXWScreenZoomInfo& stInfo)
{
    JsonBody oBody;
    if (!writeXWBody(oBody, stInfo, kScreenZoomFields))
        return 7;
    return xwRequest(HttpRequest::Method::Put, windowPath(udwTVWallID, udwWndID, "ScreenZoom"), &oBody,
                     "Http Zoom Screen fail, retcode: %d, url: %s")
        .code();
}

int CHYLAPlus::modifyXWWndNameDisplay(std::uint32_t udwTVWallID, std::uint32_t udwDisplayType)
{
    JsonBody oBody;
    oBody.number(oBody.root(), "DisplayType", udwDisplayType);
    if (!oBody.ok()) {
        TLOG(4, "malloc memory failed");
        return 7;
    }
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Put;
    stCall.strPath = xwWallPath(udwTVWallID, "CurrentScene/WindowsNameDisplay");
    stCall.eBody = HylaBody::Compact;
    stCall.pJson = oBody.root();
    stCall.pszFirstFail = "Http modify window name display fail, retcode: %d, url: %s";
    return request(stCall).code();
}

int CHYLAPlus::getXWSceenCtrlParam(std::uint32_t udwTVWallID, tagTAVRINXWScreenCtrlParamInfo& stParam)
{
    const Reply oReply = xwRequest(HttpRequest::Method::Get, xwWallPath(udwTVWallID, "SceenControl"), nullptr,
                                   "get XW Sceen Control Param Info fail, retcode: %d, url : %s");
    return oReply.ok() ? oReply.read(stParam, kScreenCtrlFields) : oReply.code();
}

int CHYLAPlus::setXWSceenCtrlParam(std::uint32_t udwTVWallID, const tagTAVRINXWScreenCtrlParamInfo& stParam,
                                   std::uint32_t& udwLastChange)
{
    JsonBody oBody;
    if (!writeXWBody(oBody, stParam, kScreenCtrlFields))
        return 7;
    return xwWrite(HttpRequest::Method::Put, xwWallPath(udwTVWallID, "SceenControl"), &oBody,
                   "Http set XW Sceen Control Param fail, retcode: %d, url: %s", udwLastChange);
}

// ---- Base maps: nothing is sent and nothing is touched ----------------------------------------------------------

int CHYLAPlus::bindXWBaseMap(std::uint32_t, const tagTAVRINXWScreenBaseMapInfo&, std::uint32_t&) const
{
    return 0;
}

int CHYLAPlus::unbindXWBaseMap(std::uint32_t, const tagTAVRINXWScreenBaseMapInfo&, std::uint32_t&) const
{
    return 0;
}

int CHYLAPlus::modifybindXWedBaseMap(std::uint32_t, const tagTAVRINXWScreenBaseMapInfo&, std::uint32_t&) const
{
    return 0;
}

int CHYLAPlus::getbindXWedBaseMap(std::uint32_t, tagTAVRINXWScreenBaseMapInfo&) const
{
    return 0;
}

int CHYLAPlus::getXWBaseMap(tagTAVRINXWBaseMapInfo&) const
{
    return 0;
}

int CHYLAPlus::deleteXWBaseMap(std::int32_t) const
{
    return 0;
}

int CHYLAPlus::findXWBaseMapList(CBaseMapInfoList&) const
{
    return 0;
}

int CHYLAPlus::uploadXWBaseMap(const tagTAVRINXWBaseMapInfo&, const void*) const
{
    return 0;
}

} // namespace ns_OstrelDEV
