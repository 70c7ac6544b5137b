// The decoder's serial ports, read over ONVIF and named by IDs that the device object hands out, and the address
// from which the device sees this host.
#include <algorithm>
#include <mutex>

#include "base/bp_log.h"
#include "base/text_copy.h"
#include "device/VavUzeice.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

int CVavUzeice::getXWDeviceComList(tagTAVRINXDeviceComList& stComList)
{
    std::vector<std::string> vecTokens;
    const int iResult = m_oOnvif.getComList(vecTokens);
    if (iResult != TAVRIN_E_SUCCEED) {
        TLOG(4, "get XW Device Com List fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(),
             handle());
        return iResult;
    }
    const std::size_t uiPorts = std::min<std::size_t>(vecTokens.size(), TAVRIN_XW_MAX_COMS);
    {
        // An ID keeps the port that its first listing gave it.
        JWriteAutoLock guard(m_oXWComLock);
        for (std::size_t i = 0; i < uiPorts; ++i)
            m_mapXWCom.emplace(static_cast<int>(i), vecTokens[i]);
    }
    JReadAutoLock guard(m_oXWComLock);
    std::size_t uiEntry = 0;
    for (auto it = m_mapXWCom.begin(); it != m_mapXWCom.end() && uiEntry < TAVRIN_XW_MAX_COMS; ++it, ++uiEntry)
        stComList.astComInfo[uiEntry].dwComID = it->first;
    stComList.udwNum = static_cast<std::uint32_t>(uiPorts);
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::getXWComCfgInfo(tagTAVRINXWComCfgInfo& stComCfgInfo)
{
    const int iComID = static_cast<int>(stComCfgInfo.udwComID);
    std::string strToken;
    {
        JReadAutoLock guard(m_oXWComLock);
        const auto found = m_mapXWCom.find(iComID);
        if (found == m_mapXWCom.end()) {
            TLOG(4, "Can not find the COM ID res, IP : %s, userID : %p, COMID : %d", m_strAddr.c_str(), handle(),
                 iComID);
            return TAVRIN_E_FAILED;
        }
        strToken = found->second;
    }
    unsigned int uiType = 0;
    const int iResult = m_oOnvif.getComCfgInfo(strToken, uiType);
    if (iResult != TAVRIN_E_SUCCEED) {
        TLOG(4, "get XW Com Cfg fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(), handle());
        return iResult;
    }
    stComCfgInfo.udwComType = uiType;
    TLOG(4, "getXWComCfgInfo success, IP : %s, userID : %p, udwComD : %d, strComToken : %s", m_strAddr.c_str(),
         handle(), iComID, strToken.c_str());
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::getXWNatIPAddr(int iSize, char* pszNatIP)
{
    std::string strAddr;
    int iResult = m_oHylaPlus.getNatIPAddr(strAddr);
    // A reply that names no address has not told the address.
    if (iResult == TAVRIN_E_SUCCEED && strAddr.empty())
        iResult = TAVRIN_E_FAILED;
    if (iResult != TAVRIN_E_SUCCEED) {
        TLOG(4, "Get Nat IP fail, retcode : %d, userID : %p", iResult, handle());
        return iResult;
    }
    if (pszNatIP && iSize > 0)
        copyText(pszNatIP, static_cast<std::size_t>(iSize), strAddr.c_str());
    return TAVRIN_E_SUCCEED;
}

void CVavUzeice::setNatInfo(const std::string& strReportIP, std::int16_t sNatPort)
{
    {
        std::lock_guard<std::mutex> guard(m_oCloudMutex);
        m_strCloudSvrIP = strReportIP;
    }
    m_sNatPort = sNatPort;
}

} // namespace ns_OstrelDEV
