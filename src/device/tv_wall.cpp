// The video outputs of a decoder: profiles, pane count and standard of an output, and the receivers behind its
// panes, over the device-I/O, display and receiver services. Then passive decoding, which feeds a pane of an XW
// wall from this host.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/text_copy.h"
#include "device/VavUzeice.h"
#include "events/xml_parse.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

// The replay span of a recorded play fits in this.
constexpr int kReplayConfigSize = 1024;

// The address of a play record; false when the field holds no terminator, so that no cut address is used.
template <std::size_t N>
bool urlOf(const char (&szUrl)[N], std::string& strUrl)
{
    const std::size_t uiLength = strnlen(szUrl, N);
    if (uiLength == N)
        return false;
    strUrl.assign(szUrl, uiLength);
    return true;
}

} // namespace

int CVavUzeice::videoOutToken(int iOutput, std::string& strToken)
{
    // The table only grows, so an entry found stays where it is.
    const CVideoOut* pOutput = getChnVideoOut(iOutput);
    if (!pOutput)
        return TAVRIN_E_INVALID_PARAM;
    JReadAutoLock oGuard(m_oVideoOutLock);
    strToken = pOutput->m_strToken;
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::getDCProfiles(tagTAVRINVideoOutALLprofiles& stProfiles)
{
    std::vector<std::string> vecTokens;
    std::vector<std::string> vecDocuments;
    int iRet = m_oOnvif.getVideoOutput(vecTokens, vecDocuments);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Get vide output fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    const std::size_t uiCapacity = stProfiles.iNum > 0 ? static_cast<std::size_t>(stProfiles.iNum) : 0;
    for (std::size_t k = 0; k < vecDocuments.size() && k < uiCapacity; ++k) {
        iRet = CXmlParse::parseDCProfiles(vecDocuments[k].c_str(), stProfiles.pstChlProfiles[k]);
        if (iRet != TAVRIN_E_SUCCEED) {
            TLOG(4, "Get DC Profiles XML fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
            return iRet;
        }
    }
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::getTVWallLayout(int iOutput, int& iPaneNum)
{
    std::string strToken;
    int iRet = videoOutToken(iOutput, strToken);
    if (iRet != TAVRIN_E_SUCCEED)
        return iRet;
    COnvifLayoutInfo oLayout;
    iRet = m_oOnvif.getLayout(strToken, oLayout);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Get TVWall layout fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet, m_strAddr.c_str(),
             iOutput, handle());
        return iRet;
    }
    iPaneNum = static_cast<int>(oLayout.m_vecPaneLayout.size());
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::setTVWallLayout(int iOutput, int& iPaneNum)
{
    std::string strToken;
    const int iRet = videoOutToken(iOutput, strToken);
    if (iRet != TAVRIN_E_SUCCEED)
        return iRet;
    COnvifLayoutInfo oLayout;
    if (iPaneNum > 0)
        oLayout.m_vecPaneLayout.resize(static_cast<std::size_t>(iPaneNum));
    return m_oOnvif.setLayout(strToken, oLayout);
}

int CVavUzeice::getChlVideoFormat(int iOutput, int& iStandard)
{
    std::string strToken;
    int iRet = videoOutToken(iOutput, strToken);
    if (iRet != TAVRIN_E_SUCCEED)
        return iRet;
    std::string strText;
    iRet = m_oOnvif.getVideoOutputCfg(strToken, strText);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Get channel video output cfg fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet,
             m_strAddr.c_str(), iOutput, handle());
        return iRet;
    }
    const std::size_t uiOpen = strText.find('>');
    const std::size_t uiClose = strText.rfind('<');
    if (strText.empty() || uiOpen == std::string::npos || uiClose == std::string::npos || uiClose <= uiOpen) {
        TLOG(4, "Get channel video output format. Resolution is invalid, IP : %s, chl : %d, userID : %p",
             m_strAddr.c_str(), iOutput, handle());
        return TAVRIN_E_FAILED;
    }
    iStandard = CCommonFuncDEV::StrToInt(strText.substr(uiOpen + 1, uiClose - uiOpen - 1).c_str());
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::setChlVideoFormat(int iOutput, int iStandard)
{
    std::string strToken;
    const int iRet = videoOutToken(iOutput, strToken);
    if (iRet != TAVRIN_E_SUCCEED)
        return iRet;
    char szText[64] = {};
    std::snprintf(szText, sizeof szText, "<tt:SupportStandard>%d</tt:SupportStandard>", iStandard);
    return m_oOnvif.setVideoOutputCfg(strToken, szText);
}

int CVavUzeice::playToTVWall(std::uint16_t usOutput, std::uint16_t usPane, COnvifReceiverInfo& oReceiver)
{
    std::string strToken;
    int iRet = videoOutToken(usOutput, strToken);
    if (iRet != TAVRIN_E_SUCCEED)
        return iRet;
    COnvifLayoutInfo oLayout;
    iRet = m_oOnvif.getLayout(strToken, oLayout);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Play to TVWall. Get layout fail, retcode : %d, IP : %s, chl : %d, pane index : %d, userID : %p", iRet,
             m_strAddr.c_str(), usOutput, usPane, handle());
        return iRet;
    }
    const int iPaneNum = static_cast<int>(oLayout.m_vecPaneLayout.size());
    if (usPane < 1 || usPane > iPaneNum) {
        TLOG(4, "Play to TVWall. Invalid param, Pane Num : %d > %d, IP : %s, chl : %d, pane index : %d, userID : %p",
             usPane, iPaneNum, m_strAddr.c_str(), usOutput, usPane, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    COnvifPaneCfgInfo oPane;
    iRet = m_oOnvif.getPaneCfg(strToken, oLayout.m_vecPaneLayout[usPane - 1U].m_strPaneToken, oPane);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Play to TVWall. Get pane cfg fail, retcode : %d, IP : %s, chl : %d, pane index : %d, userID : %p",
             iRet, m_strAddr.c_str(), usOutput, usPane, handle());
        return iRet;
    }
    oReceiver.m_strToken = oPane.m_strReceiverToken;
    return m_oOnvif.getReceiver(oReceiver);
}

int CVavUzeice::playReceiverToTVWall(std::uint16_t usOutput, std::uint16_t usPane, int iStreamType, const char* pszUrl,
                                     int iTransProtocol, const std::string& strExtension, const char* pszWords)
{
    COnvifReceiverInfo oReceiver;
    int iRet = playToTVWall(usOutput, usPane, oReceiver);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "%s fail, retcode : %d, IP : %s, chl : %d, pane index : %d, userID : %p", pszWords, iRet,
             m_strAddr.c_str(), usOutput, usPane, handle());
        return iRet;
    }
    // The mode stays as the device had it.
    oReceiver.m_iStreamType = iStreamType;
    oReceiver.m_strMediaUri = pszUrl;
    oReceiver.m_iTransportProtocol = iTransProtocol;
    oReceiver.m_strExtension = strExtension;
    iRet = m_oOnvif.setReceiverCfg(oReceiver);
    if (iRet != TAVRIN_E_SUCCEED) {
        if (strExtension.empty())
            TLOG(4,
                 "Real play to TVWall. Set receiver cfg fail, retcode : %d, IP : %s, chl : %d, pane index : %d, "
                 "userID : %p",
                 iRet, m_strAddr.c_str(), usOutput, usPane, handle());
        else
            TLOG(4,
                 "Play back to TVWall. Set receiver cfg fail, retcode : %d, IP : %s, chl : %d, pane index : %d, "
                 "userID : %p",
                 iRet, m_strAddr.c_str(), usOutput, usPane, handle());
        return iRet;
    }
    saveTaskToken(usOutput, usPane, oReceiver.m_strToken);
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::realPlayToTVWall(const tagTAVRINPriviewTVWallInfo& stInfo)
{
    std::string strUrl;
    if (!urlOf(stInfo.szUrl, strUrl)) {
        TLOG(4, "Real play to TVWall. Invalid param, url without end, userID : %p", handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    return playReceiverToTVWall(stInfo.usChlID, stInfo.usPaneIndex, stInfo.iStreamType, strUrl.c_str(),
                                stInfo.iTransProtocol, std::string(), "Real play to TVWall");
}

int CVavUzeice::playBackToTVWall(const tagTAVRINReplayTVWallInfo& stInfo)
{
    std::string strUrl;
    if (!urlOf(stInfo.szUrl, strUrl)) {
        TLOG(4, "Play back to TVWall. Invalid param, url without end, userID : %p", handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    char szReplay[kReplayConfigSize] = {};
    CXmlParse::playbackToTVWall(stInfo.tBeginTime, stInfo.tEndTime, kReplayConfigSize, szReplay);
    return playReceiverToTVWall(stInfo.usChlID, stInfo.usPaneIndex, stInfo.iStreamType, strUrl.c_str(),
                                stInfo.iTransProtocol, szReplay, "Play back to TVWall");
}

int CVavUzeice::getReceiverInfoList(std::uint16_t usOutput, tagTAVRINReceiverInfoList* pstList)
{
    std::string strToken;
    int iRet = videoOutToken(usOutput, strToken);
    if (iRet != TAVRIN_E_SUCCEED)
        return iRet;
    COnvifLayoutInfo oLayout;
    iRet = m_oOnvif.getLayout(strToken, oLayout);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Get Receiver Info List. Get layout fail, retcode: %d, IP: %s, chl : %d, userID: %p", iRet,
             m_strAddr.c_str(), usOutput, handle());
        return iRet;
    }
    const std::size_t uiPaneNum = std::min<std::size_t>(oLayout.m_vecPaneLayout.size(), TAVRIN_MAX_RECEIVER_NUM);
    pstList->iNum = static_cast<std::int32_t>(uiPaneNum);
    COnvifReceiverInfo oReceiver;
    for (std::size_t i = 0; i < uiPaneNum; ++i) {
        const auto usPane = static_cast<std::uint16_t>(i + 1);
        COnvifPaneCfgInfo oPane;
        iRet = m_oOnvif.getPaneCfg(strToken, oLayout.m_vecPaneLayout[i].m_strPaneToken, oPane);
        if (iRet != TAVRIN_E_SUCCEED) {
            TLOG(4,
                 "Get Receiver Info List. Get pane cfg fail, retcode: %d, IP: %s, chl : %d, pane index: %d, "
                 "userID: %p",
                 iRet, m_strAddr.c_str(), usOutput, usPane, handle());
            return iRet;
        }
        oReceiver.m_strToken = oPane.m_strReceiverToken;
        iRet = m_oOnvif.getReceiver(oReceiver);
        if (iRet != TAVRIN_E_SUCCEED) {
            TLOG(4,
                 "Get Receiver Info List. Get receiver fail, retcode: %d, IP: %s, chl : %d, pane index: %d, "
                 "userID: %p",
                 iRet, m_strAddr.c_str(), usOutput, usPane, handle());
            return iRet;
        }
        saveTaskToken(usOutput, usPane, oReceiver.m_strToken);
        tagTAVRINReceiverInfo& stEntry = pstList->astReceiverInfo[i];
        stEntry.usPaneIndex = usPane;
        stEntry.iMode = oReceiver.m_iMode;
        stEntry.iStreamType = oReceiver.m_iStreamType;
        stEntry.iTransProtocol = oReceiver.m_iTransportProtocol;
        copyText(stEntry.szUrl, oReceiver.m_strMediaUri.c_str());
    }
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::stopPlayToTVWall(std::uint16_t usOutput, std::uint16_t usPane)
{
    std::string strToken;
    if (!getTaskToken(usOutput, usPane, strToken)) {
        TLOG(4, "Stop Play to TVWall fail, not find the result, IP: %s, ChannelID: %d, PaneIndex: %d, userID: %p",
             m_strAddr.c_str(), usOutput, usPane, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    const int iRet = m_oOnvif.deleteReceiver(strToken);
    if (iRet != TAVRIN_E_SUCCEED)
        return iRet; // still kept, so that the stop can be tried again
    // Forgotten only when no play has put another receiver there meanwhile.
    JWriteAutoLock oGuard(m_oTaskTokenLock);
    const auto found = m_mapTaskToken.find(convertToDCServiceKey(usOutput, usPane));
    if (found != m_mapTaskToken.end() && found->second == strToken)
        m_mapTaskToken.erase(found);
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::startPassiveDecode(const tagTAVRINXWDisplayerID& stPane, const tagTAVRINXWVideoSource& stSource,
                                   std::uint32_t& udwTaskNo)
{
    // The address is checked before the device is asked, so that a refusal leaves no task behind.
    std::string strUrl;
    if (!urlOf(stSource.szURL, strUrl)) {
        TLOG(4, "Start passive decode. Invalid param, url without end, userID : %p", handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    int iPort = 0;
    int iRet = CHYLAPlus::readXWSourcePort(strUrl, iPort);
    if (iRet != TAVRIN_E_SUCCEED)
        return iRet;

    iRet = m_oHylaPlus.startXWRealPlay(stPane, stSource, udwTaskNo);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "start XW RealPlay fail, retcode : %d, IP : %s", iRet, m_strAddr.c_str());
        return iRet;
    }
    const std::uint32_t udwTask = udwTaskNo;
    bool bPaneAdded = false;
    {
        JWriteAutoLock oGuard(m_oDisplayerLock);
        bPaneAdded = m_mapDisplayer.emplace(udwTask, stPane).second;
    }
    {
        JReadAutoLock oGuard(m_oPassiveDecodeLock);
        if (m_mapPassiveDecode.count(udwTask) != 0)
            return TAVRIN_E_SUCCEED; // the task has its connection already
    }

    CPassiveSocket stSocket{0, iPort};
    iRet = CCommonFuncDEV::createSocket(m_strAddr.c_str(), iPort, static_cast<int>(stSource.udwTransMode),
                                        stSocket.uiSocket);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "create socket fail, retcode : %d, IP : %s", iRet, m_strAddr.c_str());
        // A task without its connection is of no use: the device stops it, and it is forgotten here.
        const int iStop = m_oHylaPlus.stopXWRealPlay(stPane, udwTask);
        if (iStop != TAVRIN_E_SUCCEED)
            TLOG(4, "Start passive decode. Stop XW RealPlay fail, retcode : %d, IP : %s, taskno : %u", iStop,
                 m_strAddr.c_str(), udwTask);
        if (bPaneAdded) {
            JWriteAutoLock oGuard(m_oDisplayerLock);
            m_mapDisplayer.erase(udwTask);
        }
        return iRet;
    }
    bool bAdded = false;
    {
        JWriteAutoLock oGuard(m_oPassiveDecodeLock);
        bAdded = m_mapPassiveDecode.emplace(udwTask, stSocket).second;
    }
    if (!bAdded) // another start of the same task connected first; its connection stays
        CCommonFuncDEV::closeSocket(stSocket.uiSocket);
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::sendPassiveData(std::uint32_t udwTaskNo, const tagTAVRINPassiveDecodeSend& stSend)
{
    CPassiveSocket stSocket{};
    {
        JReadAutoLock oGuard(m_oPassiveDecodeLock);
        const auto found = m_mapPassiveDecode.find(udwTaskNo);
        if (found == m_mapPassiveDecode.end())
            return TAVRIN_E_FAILED;
        stSocket = found->second;
    }
    const int iRet = CCommonFuncDEV::sendDate(stSocket.uiSocket, m_strAddr.c_str(), stSocket.iPort,
                                              stSend.udwSendParam1, stSend.udwSendParam2, stSend.pszData);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Send data fail, retcode : %d, IP : %s", iRet, m_strAddr.c_str());
        return iRet;
    }
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::stopPassiveDecode(std::uint32_t udwTaskNo)
{
    tagTAVRINXWDisplayerID stPane{};
    {
        JReadAutoLock oGuard(m_oDisplayerLock);
        const auto found = m_mapDisplayer.find(udwTaskNo);
        if (found == m_mapDisplayer.end()) {
            TLOG(4, "Stop passive decode fail, taskno:%d", static_cast<int>(udwTaskNo));
            return TAVRIN_E_FAILED;
        }
        stPane = found->second;
    }
    const int iRet = m_oHylaPlus.stopXWRealPlay(stPane, udwTaskNo);
    if (iRet != TAVRIN_E_SUCCEED)
        return iRet; // the task runs on and stays, so that the stop can be tried again
    {
        JWriteAutoLock oGuard(m_oDisplayerLock);
        m_mapDisplayer.erase(udwTaskNo);
    }
    CPassiveSocket stSocket{};
    {
        JWriteAutoLock oGuard(m_oPassiveDecodeLock);
        const auto found = m_mapPassiveDecode.find(udwTaskNo);
        if (found == m_mapPassiveDecode.end()) {
            TLOG(4, "Stop passive decode fail, taskno:%d", static_cast<int>(udwTaskNo));
            return TAVRIN_E_FAILED;
        }
        stSocket = found->second;
        m_mapPassiveDecode.erase(found);
    }
    CCommonFuncDEV::closeSocket(stSocket.uiSocket);
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::getPassiveDecodeStatus(std::uint32_t)
{
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::ctrlPassiveDecode(int, tagTAVRIN_PASSIVEDECODE_CONTROL)
{
    return TAVRIN_E_SUCCEED;
}

} // namespace ns_OstrelDEV
