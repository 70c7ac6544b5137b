// The device object's forwards for how a TV wall shows its windows, how its screens are controlled and powered,
// and its base maps.
#include "device/VavUzeice.h"

namespace ns_OstrelDEV {

int CVavUzeice::setXWSplitScreen(std::uint32_t udwTVWallID, std::uint32_t udwWndID,
                                 const tagTAVRINSplitScreenInfo& stInfo)
{
    return m_oHylaPlus.setXWSplitScreen(udwTVWallID, udwWndID, stInfo);
}

int CVavUzeice::modifyXWWndNameDisplay(std::uint32_t udwTVWallID, std::uint32_t udwDisplayType)
{
    return m_oHylaPlus.modifyXWWndNameDisplay(udwTVWallID, udwDisplayType);
}

int CVavUzeice::zoomXWScreen(std::uint32_t udwTVWallID, std::uint32_t udwWndID, const tagTAVRINXWScreenZoomInfo& stInfo)
{
    return m_oHylaPlus.zoomXWScreen(udwTVWallID, udwWndID, stInfo);
}

int CVavUzeice::getXWSceenCtrlParam(std::uint32_t udwTVWallID, tagTAVRINXWScreenCtrlParamInfo& stParam)
{
    return m_oHylaPlus.getXWSceenCtrlParam(udwTVWallID, stParam);
}

int CVavUzeice::setXWSceenCtrlParam(std::uint32_t udwTVWallID, const tagTAVRINXWScreenCtrlParamInfo& stParam,
                                    std::uint32_t& udwLastChange)
{
    return m_oHylaPlus.setXWSceenCtrlParam(udwTVWallID, stParam, udwLastChange);
}

int CVavUzeice::manualXWSwitchPower(std::uint32_t udwTVWallID, const tagTAVRINXWManualSwitchPower& stPower)
{
    return m_oHylaPlus.manualXWSwitchPower(udwTVWallID, stPower);
}

int CVavUzeice::delayXWSwitchPower(std::uint32_t udwTVWallID, const tagTAVRINXWDelaySwitchPower& stPower)
{
    return m_oHylaPlus.delayXWSwitchPower(udwTVWallID, stPower);
}

int CVavUzeice::delDelayXWSwitchPower(std::uint32_t udwTVWallID)
{
    return m_oHylaPlus.delDelayXWSwitchPower(udwTVWallID);
}

int CVavUzeice::getXWTimingSwitchPower(std::uint32_t udwTVWallID, tagTAVRINXWTimingSwitchPower& stPower)
{
    return m_oHylaPlus.getXWTimingSwitchPower(udwTVWallID, stPower);
}

int CVavUzeice::setXWTimingSwitchPower(std::uint32_t udwTVWallID, const tagTAVRINXWTimingSwitchPower& stPower,
                                       std::uint32_t& udwLastChange)
{
    return m_oHylaPlus.setXWTimingSwitchPower(udwTVWallID, stPower, udwLastChange);
}

int CVavUzeice::bindXWBaseMap(std::uint32_t udwTVWallID, const tagTAVRINXWScreenBaseMapInfo& stInfo,
                              std::uint32_t& udwLastChange)
{
    return m_oHylaPlus.bindXWBaseMap(udwTVWallID, stInfo, udwLastChange);
}

int CVavUzeice::unbindXWBaseMap(std::uint32_t udwTVWallID, const tagTAVRINXWScreenBaseMapInfo& stInfo,
                                std::uint32_t& udwLastChange)
{
    return m_oHylaPlus.unbindXWBaseMap(udwTVWallID, stInfo, udwLastChange);
}

int CVavUzeice::modifybindXWedBaseMap(std::uint32_t udwTVWallID, const tagTAVRINXWScreenBaseMapInfo& stInfo,
                                      std::uint32_t& udwLastChange)
{
    return m_oHylaPlus.modifybindXWedBaseMap(udwTVWallID, stInfo, udwLastChange);
}

int CVavUzeice::getbindXWedBaseMap(std::uint32_t udwTVWallID, tagTAVRINXWScreenBaseMapInfo& stInfo)
{
    return m_oHylaPlus.getbindXWedBaseMap(udwTVWallID, stInfo);
}

int CVavUzeice::getXWBaseMap(tagTAVRINXWBaseMapInfo& stInfo)
{
    return m_oHylaPlus.getXWBaseMap(stInfo);
}

int CVavUzeice::deleteXWBaseMap(std::int32_t iBaseMapID)
{
    return m_oHylaPlus.deleteXWBaseMap(iBaseMapID);
}

int CVavUzeice::findXWBaseMapList(CBaseMapInfoList& oList)
{
    return m_oHylaPlus.findXWBaseMapList(oList);
}

int CVavUzeice::uploadXWBaseMap(const tagTAVRINXWBaseMapInfo& stInfo, const void* pvData)
{
    return m_oHylaPlus.uploadXWBaseMap(stInfo, pvData);
}

} // namespace ns_OstrelDEV
