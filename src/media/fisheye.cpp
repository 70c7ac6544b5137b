// Fish-eye pictures and the mouse events that move a corrected view, on the session's player port.

#include <cstdint>

#include "media/NetMedia.h"
#include "platform/player/trplayer.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

// x in the low 16 bits, y in the high ones, as the player takes a point.
std::uint32_t packPoint(int iX, int iY)
{
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(iX)) |
           (static_cast<std::uint32_t>(static_cast<std::uint16_t>(iY)) << 16);
}

} // namespace

int CNetMediaDEV::isFishEyeStream(int& iFishEye)
{
    iFishEye = TRPlayer_IsFishEyeStream(static_cast<unsigned>(m_lPlayerPort));
    return 0;
}

int CNetMediaDEV::getFishEyeParam(int iX, int iY, unsigned int& uiRadius, void* pExtra)
{
    return playerResult(
        TRPlayer_GetFishEyeParam(static_cast<unsigned>(m_lPlayerPort), packPoint(iX, iY), &uiRadius, pExtra),
        "Get fish eye param");
}

int CNetMediaDEV::setPtzAndFixMode(int iPtzMode, int iInstallMode)
{
    return playerResult(TRPlayer_SetPtzAndFixMode(static_cast<unsigned>(m_lPlayerPort), iPtzMode, iInstallMode),
                        "Set ptz and fix mode");
}

int CNetMediaDEV::getPtzAndFixMode(int& iPtzMode, int& iInstallMode)
{
    return playerResult(TRPlayer_GetPtzAndFixMode(static_cast<unsigned>(m_lPlayerPort), &iPtzMode, &iInstallMode),
                        "Get ptz and fix mode");
}

int CNetMediaDEV::setMouseMoveMode(int iEvent, unsigned int uiFlags, short sDelta, int iX, int iY)
{
    const unsigned uiPort = static_cast<unsigned>(m_lPlayerPort);
    const std::uint32_t uiPoint = packPoint(iX, iY);
    switch (iEvent) {
    case 0:
        return playerResult(TRPlayer_OnMouseMove(uiPort, uiFlags, uiPoint), "Mouse move");
    case 1:
        return playerResult(TRPlayer_OnLButtonDown(uiPort, uiFlags, uiPoint), "Left button down");
    case 2:
        return playerResult(TRPlayer_OnLButtonUp(uiPort, uiFlags, uiPoint), "Left button up");
    case 3:
        return playerResult(TRPlayer_OnMouseWheel(uiPort, uiFlags, sDelta, uiPoint), "Mouse wheel");
    default:
        // No player call was made, so the player's last error would be another call's.
        return TAVRIN_E_INVALID_PARAM;
    }
}

} // namespace ns_OstrelDEV
