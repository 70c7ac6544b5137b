// The PTZ client: moves, status, presets, home position and auxiliary commands.
#include <algorithm>
#include <cmath>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "onvif/ptz2.h"
#include "onvif/ptz2_wire.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

// A position that the status reports: a number is held to its space's range; one that is no number leaves the field
// as an absent position would, and is logged.
void holdToRange(float& fValue, float fBefore, float fMin, float fMax, const char* pszName, const char* pszUrl)
{
    if (std::isnan(fValue)) {
        TLOG(4, "Get PTZ status, the %s position is no number, url : %s", pszName,
             CCommonFuncDEV::MaskUrl(pszUrl).c_str());
        fValue = fBefore;
        return;
    }
    fValue = std::clamp(fValue, fMin, fMax);
}

} // namespace

int CPTZTwo::absoluteMovePTZ(const std::string& strProfileToken, const COnvifPTZAbsoluteMove& oMove)
{
    return call("Absolute Move PTZ fail", [&](soap* pstSoap, const char* pszUrl) {
        CWireSpeed oPosition(oMove.m_oPosition, EWireSpaces::kWhenGiven);
        CWireSpeed oSpeed(oMove.m_oSpeed, EWireSpaces::kWhenGiven);
        _tptz__AbsoluteMove stRequest;
        stRequest.ProfileToken = strProfileToken;
        stRequest.Position = oPosition.vector();
        // Without a Speed the device moves at the default speed of its configuration.
        stRequest.Speed = oMove.m_bDeviceSpeed ? nullptr : oSpeed.speed();
        _tptz__AbsoluteMoveResponse stResponse;
        soap_call___tptz__AbsoluteMove(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::relativeMovePTZ(const std::string& strProfileToken, const COnvifPTZRelativeMove& oMove)
{
    return call("Relative Move PTZ fail", [&](soap* pstSoap, const char* pszUrl) {
        CWireSpeed oTranslation(oMove.m_oTranslation, EWireSpaces::kAsGiven);
        CWireSpeed oSpeed(oMove.m_oSpeed, EWireSpaces::kAsGiven);
        _tptz__RelativeMove stRequest;
        stRequest.ProfileToken = strProfileToken;
        stRequest.Translation = oTranslation.vector();
        stRequest.Speed = oSpeed.speed();
        _tptz__RelativeMoveResponse stResponse;
        soap_call___tptz__RelativeMove(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::continuousMovePTZ(const std::string& strProfileToken, const COnvifPTZContinuousMove& oMove)
{
    return call("Continuous Move PTZ fail", [&](soap* pstSoap, const char* pszUrl) {
        CWireSpeed oVelocity(oMove.m_oVelocity, EWireSpaces::kNone);
        _tptz__ContinuousMove stRequest;
        stRequest.ProfileToken = strProfileToken;
        stRequest.Velocity = oVelocity.speed();
        _tptz__ContinuousMoveResponse stResponse;
        soap_call___tptz__ContinuousMove(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::stopPTZ(const std::string& strProfileToken, const COnvifPTZStop& oStop)
{
    return call("Stop PTZ fail", [&](soap* pstSoap, const char* pszUrl) {
        bool bPanTilt = oStop.m_iPanTilt != 0;
        bool bZoom = oStop.m_iZoom != 0;
        _tptz__Stop stRequest;
        stRequest.ProfileToken = strProfileToken;
        stRequest.PanTilt = &bPanTilt;
        stRequest.Zoom = &bZoom;
        _tptz__StopResponse stResponse;
        soap_call___tptz__Stop(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::getPTZStatus(const std::string& strProfileToken, COnvifPTZStatus& oStatus)
{
    return call("Get PTZ status fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _tptz__GetStatus stRequest;
        stRequest.ProfileToken = strProfileToken;
        _tptz__GetStatusResponse stResponse;
        if (soap_call___tptz__GetStatus(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        const tt__PTZStatus* pstStatus = stResponse.PTZStatus;
        if (!pstStatus) {
            TLOG(4, "PTZStatus is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        if (pstStatus->Position) {
            // The status reports the generic spaces: pan and tilt from -1 to 1, zoom from 0 to 1. A camera that
            // gives degrees there is held to the space's ends.
            const COnvifVectorSpeed oBefore = oStatus.m_oPosition;
            COnvifVectorSpeed& oPosition = oStatus.m_oPosition;
            readVector(pstStatus->Position->PanTilt, pstStatus->Position->Zoom, oPosition);
            holdToRange(oPosition.m_fPan, oBefore.m_fPan, -1, 1, "pan", pszUrl);
            holdToRange(oPosition.m_fTilt, oBefore.m_fTilt, -1, 1, "tilt", pszUrl);
            holdToRange(oPosition.m_fZoom, oBefore.m_fZoom, 0, 1, "zoom", pszUrl);
        }
        if (const tt__PTZMoveStatus* pstMove = pstStatus->MoveStatus) {
            if (pstMove->PanTilt)
                oStatus.m_oMoveStatus.m_iPanTiltStatus = *pstMove->PanTilt;
            if (pstMove->Zoom)
                oStatus.m_oMoveStatus.m_iZoomStatus = *pstMove->Zoom;
        }
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::setPTZPreset(const std::string& strProfileToken, const std::string& strName, const std::string& strToken,
                          std::string* pstrReplyToken)
{
    return call("Set PTZ preset fail", [&](soap* pstSoap, const char* pszUrl) {
        std::string strPresetName = strName;
        std::string strPresetToken = strToken;
        _tptz__SetPreset stRequest;
        stRequest.ProfileToken = strProfileToken;
        stRequest.PresetName = &strPresetName;
        stRequest.PresetToken = &strPresetToken;
        _tptz__SetPresetResponse stResponse;
        if (soap_call___tptz__SetPreset(pstSoap, pszUrl, nullptr, &stRequest, stResponse) == SOAP_OK &&
            pstrReplyToken && stResponse.PresetToken && !stResponse.PresetToken->empty())
            *pstrReplyToken = *stResponse.PresetToken;
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::createPTZPreset(const std::string& strProfileToken, const std::string& strName, std::string& strNewToken)
{
    return call("Create PTZ preset fail", [&](soap* pstSoap, const char* pszUrl) {
        std::string strPresetName = strName;
        _tptz__SetPreset stRequest;
        stRequest.ProfileToken = strProfileToken;
        stRequest.PresetName = &strPresetName;
        _tptz__SetPresetResponse stResponse;
        if (soap_call___tptz__SetPreset(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.PresetToken || stResponse.PresetToken->empty()) {
            TLOG(4, "Response PresetToken is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        strNewToken = *stResponse.PresetToken;
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::getPTZPresets(const std::string& strProfileToken, COnvifPTZAllPresets& oPresets)
{
    return call("Get PTZ preset fail", [&](soap* pstSoap, const char* pszUrl) {
        _tptz__GetPresets stRequest;
        stRequest.ProfileToken = strProfileToken;
        _tptz__GetPresetsResponse stResponse;
        if (soap_call___tptz__GetPresets(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (stResponse.Preset.empty()) {
            TLOG(4, "Response Preset is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_NO_RESULT;
        }
        oPresets.m_iNum = std::min(static_cast<int>(stResponse.Preset.size()), kPTZPresetMax);
        for (int i = 0; i < oPresets.m_iNum; ++i) {
            const tt__PTZPreset* pstPreset = stResponse.Preset[i];
            if (!pstPreset)
                continue;
            COnvifPTZPreset& oPreset = oPresets.m_aoPresets[i];
            if (pstPreset->token)
                oPreset.m_strToken = *pstPreset->token;
            if (pstPreset->Name)
                oPreset.m_strName = *pstPreset->Name;
            if (pstPreset->PTZPosition)
                readVector(pstPreset->PTZPosition->PanTilt, pstPreset->PTZPosition->Zoom, oPreset.m_oPosition);
        }
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::gotoPTZPreset(const std::string& strProfileToken, const std::string& strToken)
{
    return call("Goto PTZ preset fail", [&](soap* pstSoap, const char* pszUrl) {
        _tptz__GotoPreset stRequest;
        stRequest.ProfileToken = strProfileToken;
        stRequest.PresetToken = strToken;
        _tptz__GotoPresetResponse stResponse;
        soap_call___tptz__GotoPreset(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::removePTZPreset(const std::string& strProfileToken, const std::string& strToken)
{
    return call("Remove PTZ preset fail", [&](soap* pstSoap, const char* pszUrl) {
        _tptz__RemovePreset stRequest;
        stRequest.ProfileToken = strProfileToken;
        stRequest.PresetToken = strToken;
        _tptz__RemovePresetResponse stResponse;
        soap_call___tptz__RemovePreset(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::gotoPTZHomePosition(const std::string& strProfileToken, const COnvifVectorSpeed& oSpeed)
{
    return call("Goto HomePosition fail", [&](soap* pstSoap, const char* pszUrl) {
        CWireSpeed oWireSpeed(oSpeed, EWireSpaces::kAsGiven);
        _tptz__GotoHomePosition stRequest;
        stRequest.ProfileToken = strProfileToken;
        stRequest.Speed = oWireSpeed.speed();
        _tptz__GotoHomePositionResponse stResponse;
        soap_call___tptz__GotoHomePosition(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::setPTZHomePosition(const std::string& strProfileToken)
{
    return call("Set Home Position fail", [&](soap* pstSoap, const char* pszUrl) {
        _tptz__SetHomePosition stRequest;
        stRequest.ProfileToken = strProfileToken;
        _tptz__SetHomePositionResponse stResponse;
        soap_call___tptz__SetHomePosition(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::sendPTZAuxiliaryCommond(const std::string& strProfileToken, const std::string& strCommand)
{
    return call("Send Auxiliary Command fail", [&](soap* pstSoap, const char* pszUrl) {
        _tptz__SendAuxiliaryCommand stRequest;
        stRequest.ProfileToken = strProfileToken;
        stRequest.AuxiliaryData = strCommand;
        _tptz__SendAuxiliaryCommandResponse stResponse;
        soap_call___tptz__SendAuxiliaryCommand(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
