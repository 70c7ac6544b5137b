// The addresses that the play functions need from a device: live streams, snapshots, and key frames.

#include <strings.h>

#include <cstring>
#include <string>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/http.h"
#include "device/VavUzeice.h"

namespace ns_OstrelDEV {

namespace {

constexpr std::size_t kMaxPath = 259;

} // namespace

bool CVavUzeice::isOwnHost(const std::string& strHost) const
{
    if (strHost.empty())
        return false;
    // A device logged in by a name is reached by that name too, although the login goes to what it resolves to.
    return strcasecmp(strHost.c_str(), getAddr().c_str()) == 0 ||
           strcasecmp(strHost.c_str(), m_strLoginHost.c_str()) == 0 || m_oOnvif.namesHost(strHost);
}

void CVavUzeice::addStreamCredentials(std::string& strUrl) const
{
    // The login's credentials go only to the device's own host; the stream source gives them only when the server
    // asks, and by Digest where it is offered. A stream on another host is opened without any.
    if (isOwnHost(CCommonFuncDEV::HostOf(strUrl))) {
        CCommonFuncDEV::Replace2RtspUrl(getUsername(), getPasswd(), strUrl);
        return;
    }
    TLOG(4, "The stream address names another host than the device's, it is opened without credentials : %s",
         CCommonFuncDEV::MaskUrl(strUrl).c_str());
}

int CVavUzeice::getStreamUrl(int iChannel, int iStreamType, std::string& strUrl)
{
    std::string strToken;
    const int iResult = getProfileToken(iChannel, iStreamType, strToken);
    if (iResult != 0) {
        TLOG(4, "Get stream url. Get profile token fail.");
        return iResult;
    }
    return m_oOnvif.getStreamUrl(strToken, 0, 1, strUrl);
}

int CVavUzeice::getSnapShotUrl(int iChannel, int iStreamType, std::string& strUrl)
{
    std::string strToken;
    const int iResult = getProfileToken(iChannel, iStreamType, strToken);
    if (iResult != 0) {
        TLOG(4, "Get snapshot url. Get profile token fail.");
        return iResult;
    }
    return m_oOnvif.getSnapshotUrl(strToken, strUrl);
}

int CVavUzeice::makeKeyFrame(int iChannel, int iStreamType)
{
    std::string strToken;
    const int iResult = getProfileToken(iChannel, iStreamType, strToken);
    if (iResult != 0) {
        TLOG(4, "Make key frame. Get profile token fail.");
        return iResult;
    }
    return m_oOnvif.makeKeyFrame(strToken);
}

int CVavUzeice::saveSnapShotFile(const std::string& strUrl, const char* pszFileName, int)
{
    const std::string strPath = std::string(pszFileName) + ".jpg";
    // A longer path would be cut and another file written.
    if (strPath.size() > kMaxPath) {
        TLOG(4, "Save snapshot file. Invalid param, file path too long : %zu, userID : %p", strPath.size(), handle());
        return 5;
    }
    CCommonFuncDEV::CreateDirectory(strPath.c_str());
    // The login's credentials go only to the device's own host, and only when it asks for them: a snapshot address
    // on another host is fetched without them.
    const bool bOwnHost = isOwnHost(CCommonFuncDEV::HostOf(strUrl));
    const std::string strPasswd = bOwnHost ? getPasswd() : std::string();
    const int iResult = CHttp::httpGetFileOnChallenge(
        strUrl, strPath.c_str(), bOwnHost ? m_strUsername.c_str() : nullptr, bOwnHost ? strPasswd.c_str() : nullptr);
    if (iResult != 0) {
        TLOG(4,
             "Save snapshot file. Http Get snapshot file fail, retcode : %d, IP : %s, snapshot url : %s, userID : %p",
             iResult, m_strAddr.c_str(), CCommonFuncDEV::MaskUrl(strUrl).c_str(), handle());
        return iResult;
    }
    return 0;
}

} // namespace ns_OstrelDEV
