// The sources of a controller window's panes: their live addresses both ways, and the window's source sequence.
#include <cstring>
#include <string>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/text_copy.h"
#include "device/VavUzeice.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

constexpr char kRtspScheme[] = "rtsp://";

template <std::size_t N>
std::string fieldText(const char (&szField)[N])
{
    return std::string(szField, strnlen(szField, N));
}

bool hasControl(const std::string& strText)
{
    for (const char c : strText)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

/**
 * The live address of a source, or false when a part would change what the controller fetches: "@" or "/" in the
 * address, or a control character anywhere. The other bytes go out as they are; an IPv6 address is bracketed.
 */
bool buildLiveUrl(const tagTAVRINDMCWndResInfo& stSource, std::string& strUrl)
{
    const tagTAVRINDMCLiveInfo& stLive = stSource.stLiveInfo;
    const std::string strUser = fieldText(stLive.szUserName);
    const std::string strPassword = fieldText(stLive.szPassword);
    std::string strHost = fieldText(stLive.szIPAddr);
    if (strHost.find_first_of("@/") != std::string::npos || hasControl(strUser) || hasControl(strPassword) ||
        hasControl(strHost))
        return false;
    if (strHost.find(':') != std::string::npos)
        strHost = "[" + strHost + "]";
    strUrl = kRtspScheme + strUser + ":" + strPassword + "@" + strHost + ":" + std::to_string(stLive.dwPort) + "/c" +
             std::to_string(stLive.dwChannelID) + "/media/video" + std::to_string(stSource.dwVideoStreamType);
    return true;
}

} // namespace

/**
 * Splits a live address into its parts. The credentials end at the last "@" (without one there are none) and the
 * user name at their first ":"; the port follows the host's last ":" (or a bracketed IPv6 host); the channel
 * follows "/c". Parts that the address lacks stay empty or 0, and every text is cut to its field.
 */
static void _getLiveInfo_(std::string strUrl, tagTAVRINDMCLiveInfo& stLive)
{
    const std::size_t uiScheme = strUrl.find("://");
    std::string strRest = uiScheme == std::string::npos ? strUrl : strUrl.substr(uiScheme + 3);
    std::string strUser;
    std::string strPassword;
    const std::size_t uiAt = strRest.rfind('@');
    if (uiAt != std::string::npos) {
        const std::string strCredentials = strRest.substr(0, uiAt);
        const std::size_t uiColon = strCredentials.find(':');
        strUser = strCredentials.substr(0, uiColon);
        if (uiColon != std::string::npos)
            strPassword = strCredentials.substr(uiColon + 1);
        strRest = strRest.substr(uiAt + 1);
    }
    const std::size_t uiPath = strRest.find('/');
    const std::string strHostPort = strRest.substr(0, uiPath);
    const std::string strPath = uiPath == std::string::npos ? std::string() : strRest.substr(uiPath);
    std::string strHost = strHostPort;
    std::string strPort;
    if (!strHostPort.empty() && strHostPort[0] == '[') {
        const std::size_t uiClose = strHostPort.find(']');
        strHost = strHostPort.substr(1, uiClose == std::string::npos ? std::string::npos : uiClose - 1);
        if (uiClose != std::string::npos && strHostPort.compare(uiClose + 1, 1, ":") == 0)
            strPort = strHostPort.substr(uiClose + 2);
    } else if (const std::size_t uiColon = strHostPort.rfind(':'); uiColon != std::string::npos) {
        strHost = strHostPort.substr(0, uiColon);
        strPort = strHostPort.substr(uiColon + 1);
    }
    stLive.dwPort = CCommonFuncDEV::StrToInt(strPort.c_str());
    stLive.dwChannelID = strPath.compare(0, 2, "/c") == 0 ? CCommonFuncDEV::StrToInt(strPath.c_str() + 2) : 0;
    copyText(stLive.szUserName, strUser.c_str());
    copyText(stLive.szPassword, strPassword.c_str());
    copyText(stLive.szIPAddr, strHost.c_str());
}

int CVavUzeice::getSceneWndResList(int iSceneID, int iVideoWallID, int iWndID, CDMCSenceWndSrvQryList& oList)
{
    std::vector<COnvifDMCWndResInfo> vecSources;
    const int iRet =
        m_oOnvif.getSenceWndResList(getStrByInt(iSceneID), getStrByInt(iVideoWallID), getStrByInt(iWndID), vecSources);
    if (iRet != 0) {
        TLOG(4, "Get scene window srv list fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(),
             handle());
        return iRet;
    }
    for (const COnvifDMCWndResInfo& stSource : vecSources) {
        tagTAVRINDMCWndResInfo stInfo{};
        stInfo.dwVideoSourceType = stSource.m_iVideoSourceType;
        stInfo.dwVideoSourceID = stSource.m_iVideoSourceID;
        stInfo.bEnablePreset = stSource.m_iEnablePreset;
        stInfo.dwPresetID = CCommonFuncDEV::StrToInt(stSource.m_strPresetToken.c_str());
        stInfo.bEnableOSD = stSource.m_iEnableOSD;
        stInfo.dwVideoStreamType = stSource.m_iVideoStreamType;
        copyText(stInfo.szOSD, stSource.m_strOSD.c_str());
        copyText(stInfo.szMAC, stSource.m_strMac.c_str());
        copyText(stInfo.szSerialNumber, stSource.m_strSerialNumber.c_str());
        _getLiveInfo_(stSource.m_strLiveURL, stInfo.stLiveInfo);
        oList.push(stInfo);
    }
    return 0;
}

int CVavUzeice::setWndVideoSource(int iSceneID, int iVideoWallID, int iWndID, const tagTAVRINDMCWndResInfos& stSources)
{
    if (stSources.dwSize < 0 || stSources.dwSize > TAVRIN_DMC_MAX_WND_SOURCE_NUM) {
        TLOG(4, "Invalid param, dwSize : %d", stSources.dwSize);
        return TAVRIN_E_INVALID_PARAM;
    }
    std::vector<COnvifDMCWndResInfo> vecSources;
    for (int32_t i = 0; i < stSources.dwSize; ++i) {
        const tagTAVRINDMCWndResInfo& stFrom = stSources.astWndResInfo[i];
        COnvifDMCWndResInfo stSource;
        if (!buildLiveUrl(stFrom, stSource.m_strLiveURL)) {
            TLOG(4, "Invalid param, live address of source [%d]", i);
            return TAVRIN_E_INVALID_PARAM;
        }
        stSource.m_iVideoSourceType = stFrom.dwVideoSourceType;
        stSource.m_iVideoSourceID = stFrom.dwVideoSourceID;
        stSource.m_iVideoStreamType = stFrom.dwVideoStreamType;
        stSource.m_strSerialNumber = fieldText(stFrom.szSerialNumber);
        stSource.m_strMac = fieldText(stFrom.szMAC);
        stSource.m_iEnableOSD = stFrom.bEnableOSD;
        stSource.m_strOSD = fieldText(stFrom.szOSD);
        stSource.m_iEnablePreset = stFrom.bEnablePreset;
        stSource.m_strPresetToken = getStrByInt(stFrom.dwPresetID);
        vecSources.push_back(std::move(stSource));
    }
    return m_oOnvif.setDMCSceneWndVideoSource(getStrByInt(iSceneID), getStrByInt(iVideoWallID), getStrByInt(iWndID),
                                              vecSources);
}

int CVavUzeice::ctrlScenePaneSrv(int iSceneID, int iVideoWallID, int iWndID, int iCtrlCmd)
{
    static const char* const s_apszCommands[] = {"Start", "Stop", "Page Up", "Page Down"};
    const unsigned int uiCommand = static_cast<unsigned int>(iCtrlCmd);
    const std::string strCommand = uiCommand < 4 ? s_apszCommands[uiCommand] : "";
    return m_oOnvif.operateDMCWndSequence(getStrByInt(iSceneID), getStrByInt(iVideoWallID), getStrByInt(iWndID),
                                          strCommand);
}

} // namespace ns_OstrelDEV
