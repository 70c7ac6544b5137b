// What an open play handle does on its player port: recording, sound, statistics, snapshots, zoom and the picture.

#include <algorithm>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "media/NetMedia.h"
#include "platform/media/zemp_rm.h"
#include "platform/player/trplayer.h"

namespace ns_OstrelDEV {

namespace {

// Public value to the player's range: clamped, then scaled with truncation.
int toPlayer(int iValue, int iPublicMax, int iPlayerMax)
{
    if (iValue < 0)
        return 0;
    if (iValue > iPublicMax)
        return iPlayerMax;
    return iValue * iPlayerMax / iPublicMax;
}

// The player's value to the public range, rounded half up.
int fromPlayer(int iValue, unsigned uiPublicScale, unsigned uiPlayerMax)
{
    return CCommonFuncDEV::RoundingNumbers(
        static_cast<int>(static_cast<unsigned>(iValue) * uiPublicScale / uiPlayerMax));
}

} // namespace

int CNetMediaDEV::startRecord(const char* pszFileName, int iFormat)
{
    const unsigned uiPort = static_cast<unsigned>(m_lPlayerPort);
    const int iResult = playerResult(TRPlayer_StartRecord(uiPort, pszFileName, iFormat, nullptr), "Start record");
    if (iResult == 0)
        TLOG(4, "Start record succeed, TRPlayer port : %d, playHandle : %p", static_cast<int>(uiPort), handle());
    return iResult;
}

int CNetMediaDEV::stopRecord()
{
    const unsigned uiPort = static_cast<unsigned>(m_lPlayerPort);
    const int iResult = playerResult(TRPlayer_StopRecord(uiPort), "Stop record");
    if (iResult == 0)
        TLOG(4, "Stop record succeed, TRPlayer port : %d, playHandle : %p", static_cast<int>(uiPort), handle());
    return iResult;
}

int CNetMediaDEV::openSound()
{
    const unsigned uiPort = static_cast<unsigned>(m_lPlayerPort);
    const int iResult = playerResult(TRPlayer_OpenSound(uiPort), "Open sound");
    if (iResult != 0)
        return iResult;
    return playerResult(TRPlayer_SetSoundVolume(uiPort, 255), "Open sound set sound volume");
}

int CNetMediaDEV::setSoundVolume(int iVolume)
{
    return playerResult(TRPlayer_SetSoundVolume(static_cast<unsigned>(m_lPlayerPort), iVolume), "Set sound volume");
}

int CNetMediaDEV::getSoundVolume(int& iVolume)
{
    return playerResult(TRPlayer_GetSoundVolume(static_cast<unsigned>(m_lPlayerPort), &iVolume), "Get sound volume");
}

int CNetMediaDEV::closeSound()
{
    return playerResult(TRPlayer_CloseSound(static_cast<unsigned>(m_lPlayerPort)), "Close sound");
}

int CNetMediaDEV::getBitRate(int& iBitRate)
{
    return playerResult(TRPlayer_GetBitRate(static_cast<unsigned>(m_lPlayerPort), &iBitRate), "Get bit rate");
}

int CNetMediaDEV::getFrameRate(int& iFrameRate)
{
    return playerResult(TRPlayer_GetFrameRate(static_cast<unsigned>(m_lPlayerPort), &iFrameRate), "Get frame rate");
}

int CNetMediaDEV::getVideoCode(int& iFormat)
{
    int iPlayerCode = 0;
    const int iResult = playerResult(TRPlayer_GetEncodeType(static_cast<unsigned>(m_lPlayerPort), &iPlayerCode),
                                     "Get video encode type");
    if (iResult == 0)
        iFormat = convertVideoCode(iPlayerCode);
    return iResult;
}

int CNetMediaDEV::getPicSize(int& iWidth, int& iHeight)
{
    return playerResult(TRPlayer_GetPictureSize(static_cast<unsigned>(m_lPlayerPort), &iWidth, &iHeight),
                        "Get resolution");
}

int CNetMediaDEV::getLostPacketRate(unsigned long& ulReceived, unsigned long& ulLost)
{
    return playerResult(TRPlayer_GetLostPacketRate(static_cast<unsigned>(m_lPlayerPort), &ulReceived, &ulLost),
                        "Get lost packet rate");
}

int CNetMediaDEV::resetLostPacketRate()
{
    return playerResult(TRPlayer_ResetLostPacketRate(static_cast<unsigned>(m_lPlayerPort)), "Reset lost packet rate");
}

int CNetMediaDEV::capturePicture(const char* pszFileName, int iCaptureMode)
{
    return playerResult(TRPlayer_SnatchOnce(static_cast<unsigned>(m_lPlayerPort), pszFileName, iCaptureMode, nullptr),
                        "SnatchOnce");
}

int CNetMediaDEV::renderScale(int iScale)
{
    return playerResult(TRPlayer_SetRenderScale(static_cast<unsigned>(m_lPlayerPort), m_hPlayWnd, iScale),
                        "Render scale");
}

int CNetMediaDEV::setDigitalZoom(void* hWnd, const tagTAVRINRect& stArea)
{
    const tagPlayerRect stRect = {stArea.dwLeft, stArea.dwTop, stArea.dwRight, stArea.dwBottom};
    return playerResult(TRPlayer_SetDigitalZoom(static_cast<unsigned>(m_lPlayerPort), hWnd, &stRect),
                        "Set Digital Zoom");
}

int CNetMediaDEV::closeDigitalZoom(void* hWnd)
{
    return playerResult(TRPlayer_SetDigitalZoom(static_cast<unsigned>(m_lPlayerPort), hWnd, nullptr),
                        "Close digital zoom");
}

int CNetMediaDEV::getVideoEffect(tagTAVRINVideoEffect& stEffect)
{
    tagPlayerAdjust stAdjust = {};
    const int iResult =
        playerResult(TRPlayer_GetAdjust(static_cast<unsigned>(m_lPlayerPort), &stAdjust), "Get video adjust");
    if (iResult != 0)
        return iResult;
    // The third public value is the player's fourth field (hue) and the fourth its third (saturation).
    stEffect.dwAdjust1 = fromPlayer(stAdjust.iBrightness, 2550, 199);
    stEffect.dwAdjust2 = fromPlayer(stAdjust.iContrast, 2550, 199);
    stEffect.dwAdjust3 = fromPlayer(stAdjust.iHue, 2550, 359);
    stEffect.dwAdjust4 = fromPlayer(stAdjust.iSaturation, 2550, 359);
    stEffect.dwAdjust5 = fromPlayer(stAdjust.iGamma, 100, 99);
    return 0;
}

int CNetMediaDEV::setVideoEffect(const tagTAVRINVideoEffect& stEffect)
{
    tagPlayerAdjust stAdjust = {};
    stAdjust.iBrightness = toPlayer(stEffect.dwAdjust1, 255, 199);
    stAdjust.iContrast = toPlayer(stEffect.dwAdjust2, 255, 199);
    stAdjust.iHue = toPlayer(stEffect.dwAdjust3, 255, 359);
    stAdjust.iSaturation = toPlayer(stEffect.dwAdjust4, 255, 359);
    stAdjust.iGamma = toPlayer(stEffect.dwAdjust5, 10, 99);
    return playerResult(TRPlayer_SetAdjust(static_cast<unsigned>(m_lPlayerPort), 1, &stAdjust), "set video adjust");
}

int CNetMediaDEV::enableGpuDraw(int)
{
    return -1;
}

int CNetMediaDEV::setIVAEnable(int)
{
    return -1;
}

int CNetMediaDEV::enabledGPUDecode(int iEnable)
{
    if (TRPlayer_AbleGpuDecode(iEnable) == 1) {
        TLOG(4, "Enabled GPU succeed");
        return 0;
    }
    TLOG(4, "Enabled GPU failed");
    return -1;
}

int CNetMediaDEV::setIVAShowParam(int)
{
    return -1;
}

int CNetMediaDEV::getTotalVirtualSize(std::uint32_t uiKind, tagTAVRINMemTable& stTable)
{
    constexpr unsigned kPlayerEntries = 42;
    constexpr unsigned kTableEntries = sizeof stTable.astMallocInfo / sizeof stTable.astMallocInfo[0];
    tagPlayerMemInfo astInfo[kPlayerEntries] = {};
    unsigned uiCount = kPlayerEntries;
    if (TRPlayer_GetTotalVirtualSize(&uiCount, astInfo) != 1) {
        giLastErrorDEV = static_cast<int>(TRPlayer_GetLastError());
        TLOG(4, "Get Total Virtual Size fail, retcode : %d, udwMallocNum : %u, &stMallocInfo : %p", giLastErrorDEV,
             uiCount, static_cast<void*>(astInfo));
        return convertTRPlayerErr(giLastErrorDEV);
    }
    unsigned uiCopied = 0;
    for (unsigned i = 0; i < std::min(uiCount, kPlayerEntries); ++i) {
        if (astInfo[i].uiKind != uiKind)
            continue;
        if (uiCopied == kTableEntries) {
            TLOG(4, "Get Total Virtual Size failed Total Virtual Size > MAXSIZE, Size : %u, MAXSIZE : %u",
                 kTableEntries, kTableEntries);
            return -1;
        }
        stTable.astMallocInfo[uiCopied++] = {astInfo[i].uiValue1, astInfo[i].uiValue2, astInfo[i].uiValue3};
    }
    stTable.udwMallocNum = uiCopied;
    if (uiCopied == 0) {
        TLOG(4, "Get Total Virtual Size failed , Malloc Num : %u", uiCopied);
        return -1;
    }
    TLOG(4, "Get Total Virtual Size succeed, Malloc Num : %u", uiCopied);
    return 0;
}

int CNetMediaDEV::setDynamicPasswd(const std::string& strPasswd)
{
    if (m_iStreamMode != 0)
        return 0;
    const int iResult = ZEMP_RM_SetPassword(m_ulSessionID, strPasswd.c_str());
    if (iResult == 0)
        return 0;
    TLOG(4, "RM set password fail, retcode : %d, RM sessionID : %lu", iResult, m_ulSessionID);
    return 5;
}

} // namespace ns_OstrelDEV
