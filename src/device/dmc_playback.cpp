// The address of a controller's replay of a source device's recording into one of its panes.
#include <cstring>
#include <string>

#include "base/common_func.h"
#include "device/VavUzeice.h"

namespace ns_OstrelDEV {

namespace {

template <std::size_t N>
std::string fieldText(const char (&szField)[N])
{
    return std::string(szField, strnlen(szField, N));
}

/**
 * A value of the query as the controller reads it: "&", "#", blanks and control characters would end the value or
 * the address, and go as "%" and two hexadecimal digits; every other byte goes as it is.
 */
std::string queryValue(const std::string& strText)
{
    static const char s_szHex[] = "0123456789ABCDEF";
    std::string strOut;
    strOut.reserve(strText.size());
    for (const char c : strText) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '&' || byte == '#' || byte <= ' ' || byte == 0x7f) {
            strOut += '%';
            strOut += s_szHex[byte >> 4];
            strOut += s_szHex[byte & 0x0f];
        } else {
            strOut += c;
        }
    }
    return strOut;
}

/** An IPv6 host (`bIPv6`, or any host holding a ":") in brackets, unless it has them. */
std::string bracketed(const std::string& strHost, bool bIPv6 = false)
{
    const bool bBracket = (bIPv6 || strHost.find(':') != std::string::npos) && strHost.rfind('[', 0) != 0;
    return bBracket ? "[" + strHost + "]" : strHost;
}

} // namespace

std::string CVavUzeice::getDMCReplayUrl(int iSceneID, int iVideoWallID, int iWndID, int iPaneID,
                                        const tagTAVRINDMCPlaybackInfo& stInfo) const
{
    std::string strUrl = "rtsp://" + bracketed(getAddr(), getAddrType() == 1) + ":" + getStrByInt(getRtspPort());
    strUrl += "/replay/dmc?type=" + getStrByInt(stInfo.dwType);
    strUrl += "&paneID=" + getStrByInt(iSceneID) + "/" + getStrByInt(iVideoWallID) + "/" + getStrByInt(iWndID) + "/" +
              getStrByInt(iPaneID);
    strUrl += "&url=rtsp://" + queryValue(bracketed(fieldText(stInfo.szIPAddr))) + ":" + getStrByInt(stInfo.dwPort);
    strUrl += "/c1/replay&username=" + queryValue(fieldText(stInfo.szUserName));
    strUrl += "&passwd=" + queryValue(fieldText(stInfo.szPassword));
    strUrl += "&B=" + getStrByInt(stInfo.tBeginTime) + "&E=" + getStrByInt(stInfo.tEndTime);
    // The login's credentials go in as into every other stream address.
    CCommonFuncDEV::Replace2RtspUrl(getUsername(), getPasswd(), strUrl);
    return strUrl;
}

} // namespace ns_OstrelDEV
