// Fish-eye pictures and the mouse events that move a corrected view, on the session's player port.

#include <cstdint>

#include "base/bp_log.h"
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
                        "Set fish eye ptz and fix mode");
}

int CNetMediaDEV::getPtzAndFixMode(int& iPtzMode, int& iInstallMode)
{
    return playerResult(TRPlayer_GetPtzAndFixMode(static_cast<unsigned>(m_lPlayerPort), &iPtzMode, &iInstallMode),
                        "Get fish eye ptz and fix mode");
}

int CNetMediaDEV::setMouseMoveMode(int iEvent, unsigned int uiFlags, short sDelta, int iX, int iY)
{
    const unsigned uiPort = static_cast<unsigned>(m_lPlayerPort);
    const std::uint32_t uiPoint = packPoint(iX, iY);
    int iAnswer = 0;
    switch (iEvent) {
    case 0:
        iAnswer = TRPlayer_OnMouseMove(uiPort, uiFlags, uiPoint);
        break;
    case 1:
        iAnswer = TRPlayer_OnLButtonDown(uiPort, uiFlags, uiPoint);
        break;
    case 2:
        iAnswer = TRPlayer_OnLButtonUp(uiPort, uiFlags, uiPoint);
        break;
    case 3:
        iAnswer = TRPlayer_OnMouseWheel(uiPort, uiFlags, sDelta, uiPoint);
        break;
    default:
        // No player call was made, so the player's last error would be another call's.
        return TAVRIN_E_INVALID_PARAM;
    }
    if (iAnswer == 1)
        return 0;
    giLastErrorDEV = static_cast<int>(TRPlayer_GetLastError());
    TLOG(4, "Set mouse move mode fail,retcode : %d,  opreate mode : %d, TRPlayer port : %d, playHandle : %p",
         giLastErrorDEV, iEvent, static_cast<int>(m_lPlayerPort), handle());
    return convertTRPlayerErr(giLastErrorDEV);
}

} // namespace ns_OstrelDEV
