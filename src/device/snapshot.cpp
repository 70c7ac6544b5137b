// Alarm snapshots: the search with its address rewrite, and the download from the login address.
#include <strings.h>

#include <string>
#include <vector>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/text_copy.h"
#include "device/VavUzeice.h"

namespace ns_OstrelDEV {

namespace {

constexpr char kScheme[] = "http://";
constexpr std::size_t kSchemeLength = sizeof kScheme - 1;

bool hasControl(const std::string& strText)
{
    for (const char c : strText)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

} // namespace

int CVavUzeice::getAlarmSnapShotURL(const tagTAVRINAlarmSnapShotCond& stCond, CAlarmPicQryList& oList)
{
    const int iResult = stCond.iAlarmType == TAVRIN_SNAPSHOT_ALARM_INPUT
                            ? m_oHylaPlus.getAlarmInputSnapShotURL(stCond, oList)
                            : m_oHylaPlus.getAlarmSnapShotURL(stCond, oList);
    if (iResult != 0) {
        TLOG(4, "Get Alarm SnapShot URLs fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(),
             handle());
        return iResult;
    }
    if (m_iNetWorkMode == 0)
        return 0;
    // Reached through a cloud account: the device's own addresses are not reachable from here.
    std::vector<tagTAVRINAlarmSnapShotPicInfo> vecPictures;
    tagTAVRINAlarmSnapShotPicInfo stPicture;
    while (oList.pop(stPicture))
        vecPictures.push_back(stPicture);
    for (tagTAVRINAlarmSnapShotPicInfo& stEntry : vecPictures) {
        const std::string strUrl = CCommonFuncDEV::ReplaceUrl(stEntry.szURL, m_strAddr, m_iAddrType, m_usPort);
        copyText(stEntry.szURL, strUrl.c_str());
        oList.push(stEntry);
    }
    return 0;
}

int CVavUzeice::SaveSnapShotFile(tagTAVRINSnapShotFileInfo& stInfo)
{
    const std::string strGiven(stInfo.szURL, strnlen(stInfo.szURL, sizeof stInfo.szURL));
    if (strGiven.size() == sizeof stInfo.szURL || strGiven.size() < kSchemeLength ||
        strncasecmp(strGiven.c_str(), kScheme, kSchemeLength) != 0 || hasControl(strGiven)) {
        TLOG(4, "Save snapshot file. Invalid param, snapshot url : %s", CCommonFuncDEV::MaskUrl(strGiven).c_str());
        return 5;
    }
    // Always from the address that the login reached, whatever host the device put into the address.
    const std::size_t pathStart = strGiven.find_first_of("/?#", kSchemeLength);
    std::string strUri = pathStart == std::string::npos ? "/" : strGiven.substr(pathStart);
    if (strUri[0] != '/')
        strUri.insert(0, "/");
    const CLoginInfoHYLAEx stLogin = m_oHylaPlus.loginInfo();
    std::string strHost = stLogin.m_strDeviceIP;
    if (strHost.find(':') != std::string::npos && strHost.front() != '[')
        strHost = "[" + strHost + "]";
    const unsigned uPort = m_usPort != 0 ? m_usPort : stLogin.m_usPort;
    const std::string strUrl = kScheme + strHost + ":" + std::to_string(uPort) + strUri;
    if (strUrl.size() >= sizeof stInfo.szURL) {
        TLOG(4, "Save snapshot file. Invalid param, url length : %zu", strUrl.size());
        return 5;
    }
    copyText(stInfo.szURL, strUrl.c_str());
    return m_oHylaPlus.saveSnapShotFile(stInfo, strUrl, strUri);
}

} // namespace ns_OstrelDEV
