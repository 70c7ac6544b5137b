#include <cstring>

#include "base/bp_log.h"
#include "device/VavUzeice.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kGridColumns = 22;
constexpr int kGridRows = 18;
constexpr int kMaxTypes = 128;

bool isRecorder(int iDevType)
{
    return iDevType == TAVRIN_DEVICE_NVR || iDevType == TAVRIN_DEVICE_HYLA_NVR;
}

} // namespace

int CVavUzeice::videoSourceToken(int iChannel, SourceLine eLine, std::string& strToken)
{
    JReadAutoLock guard(m_oVideoInLock);
    const CVideoIn* pVideoIn = getChnVideoIn(iChannel);
    if (!pVideoIn)
        return missingChannelCode();
    if (pVideoIn->m_strVideoSourceToken.empty()) {
        const char* pszAddr = m_strAddr.c_str();
        void* pvThis = handle();
        switch (eLine) {
        case SourceLine::kRecordings:
            TLOG(4,
                 "Find Recordings file. Can not find the res, video source token is empty, IP : %s, channel ID : %d, "
                 "stream type : %d, userID : %p",
                 pszAddr, iChannel, 0, pvThis);
            break;
        case SourceLine::kEventType:
            TLOG(4,
                 "Can not find the res, video source token is empty, IP : %s, chl : %d, stream type : %d, userID : %p",
                 pszAddr, iChannel, 0, pvThis);
            break;
        case SourceLine::kByEvent:
            TLOG(4,
                 "Find file by event. Can not find the res, video source token is empty, IP : %s, chl : %d, stream "
                 "type : %d, userID : %p",
                 pszAddr, iChannel, 0, pvThis);
            break;
        case SourceLine::kBySmart:
            TLOG(4,
                 "Find file by smart. Can not find the res, video source token is empty, IP : %s, chl : %d, stream "
                 "type : %d, userID : %p",
                 pszAddr, iChannel, 0, pvThis);
            break;
        }
        return missingChannelCode();
    }
    strToken = pVideoIn->m_strVideoSourceToken;
    return TAVRIN_E_SUCCEED;
}

void CVavUzeice::endSearchByType(const std::string& strSearchToken)
{
    if (isRecorder(m_iDevType))
        m_oOnvif.endRecordingSearch(strSearchToken);
    else
        m_oOnvif.endFind(strSearchToken);
}

void CVavUzeice::saveFirstRecordingToken(int iChannel, const CRecordQryList& oList)
{
    if (!oList.empty())
        saveRecordingToken(iChannel, oList.records().front().m_strRecordingToken);
}

int CVavUzeice::getRecordFileList(const tagTAVRINFindCond& stCond, CRecordQryList& oList)
{
    const int iChannel = stCond.dwChannelID;
    std::string strExtraToken;
    int iRet = findEventsAndResult(iChannel, stCond, oList, strExtraToken);
    if (!strExtraToken.empty())
        endSearchByType(strExtraToken);
    if (iRet == TAVRIN_E_SUCCEED)
        return TAVRIN_E_SUCCEED;
    void* pvThis = handle();
    TLOG(4, "FindEvents failed, retcode : %d, IP : %s, channel ID : %d, userID : %p", iRet, m_strAddr.c_str(), iChannel,
         pvThis);
    if (!isRecorder(m_iDevType))
        return iRet;
    CRecordParam stDropped;
    while (oList.pop(stDropped)) {
    }
    iRet = findRecordingsAndResult(iChannel, stCond, oList);
    if (iRet != TAVRIN_E_SUCCEED)
        TLOG(4, "FindRecordings failed, retcode : %d, IP : %s, channel ID : %d, userID : %p", iRet, m_strAddr.c_str(),
             iChannel, pvThis);
    return iRet;
}

int CVavUzeice::findEventsAndResult(int iChannel, const tagTAVRINFindCond& stCond, CRecordQryList& oList,
                                    std::string& strSearchToken)
{
    std::string strSource;
    int iRet = videoSourceToken(iChannel, SourceLine::kRecordings, strSource);
    if (iRet != TAVRIN_E_SUCCEED)
        return iRet;
    void* pvThis = handle();
    std::string strToken;
    iRet = m_oOnvif.findEvents(strSource, stCond.beginTime, stCond.endTime, strToken);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Find events fail, retcode : %d, IP : %s, channel ID : %d, userID : %p", iRet, m_strAddr.c_str(),
             iChannel, pvThis);
        return iRet;
    }
    iRet = m_oOnvif.getEventSearchResult(strToken, oList);
    endSearchByType(strToken);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Find file list. Get event search result fail, retcode : %d, IP : %s, channel ID : %d, userID : %p",
             iRet, m_strAddr.c_str(), iChannel, pvThis);
        return iRet;
    }
    if (m_iDevType != TAVRIN_DEVICE_IPC) {
        saveFirstRecordingToken(iChannel, oList);
        return TAVRIN_E_SUCCEED;
    }
    // A camera names its recording by the token of a recording search, which is what replay asks for.
    std::string strRecordings;
    iRet = m_oOnvif.findRecordings(strSource, stCond.beginTime, stCond.endTime, strRecordings);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Find Recordings fail, retcode : %d, IP : %s, channel ID : %d, userID : %p", iRet, m_strAddr.c_str(),
             iChannel, pvThis);
        return iRet;
    }
    strSearchToken = strRecordings;
    saveRecordingToken(iChannel, strRecordings);
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::findRecordingsAndResult(int iChannel, const tagTAVRINFindCond& stCond, CRecordQryList& oList)
{
    std::string strSource;
    int iRet = videoSourceToken(iChannel, SourceLine::kRecordings, strSource);
    if (iRet != TAVRIN_E_SUCCEED)
        return iRet;
    void* pvThis = handle();
    std::string strToken;
    iRet = m_oOnvif.findRecordings(strSource, stCond.beginTime, stCond.endTime, strToken);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Find Recordings fail, retcode : %d, IP : %s, channel ID : %d, userID : %p", iRet, m_strAddr.c_str(),
             iChannel, pvThis);
        return iRet;
    }
    iRet = m_oOnvif.findRecordingsResult(strToken, oList);
    endSearchByType(strToken);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Find file list. Get recording search result fail, retcode : %d, IP : %s, channel ID : %d, userID : %p",
             iRet, m_strAddr.c_str(), iChannel, pvThis);
        return iRet;
    }
    saveFirstRecordingToken(iChannel, oList);
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::getRecordFileListByEventType(const tagTAVRINFindCond& stCond, CRecordQryList& oList)
{
    const int iChannel = stCond.dwChannelID;
    void* pvThis = handle();
    std::string strToken;
    int iRet = findByEventType(iChannel, stCond, strToken);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Get search token by event type fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet,
             m_strAddr.c_str(), iChannel, pvThis);
        return searchFailure(iRet);
    }
    iRet = findEventFileList(iChannel, strToken, oList);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Get search file list by event type fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet,
             m_strAddr.c_str(), iChannel, pvThis);
        return searchFailure(iRet);
    }
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::findByEventType(int iChannel, const tagTAVRINFindCond& stCond, std::string& strSearchToken)
{
    std::string strSource;
    const int iRet = videoSourceToken(iChannel, SourceLine::kEventType, strSource);
    if (iRet != TAVRIN_E_SUCCEED)
        return iRet;
    // These three types are asked for under the codes 2, 3 and 5.
    tagTAVRINFindCond stSent = stCond;
    switch (stCond.dwFileType) {
    case 4:
        stSent.dwFileType = 2;
        break;
    case 5:
        stSent.dwFileType = 3;
        break;
    case 7:
        stSent.dwFileType = 5;
        break;
    default:
        break;
    }
    return m_oOnvif.startRecordingSearch(strSource, stSent, strSearchToken);
}

int CVavUzeice::findEventFileList(int iChannel, const std::string& strSearchToken, CRecordQryList& oList)
{
    {
        JReadAutoLock guard(m_oVideoInLock);
        if (!getChnVideoIn(iChannel))
            return TAVRIN_E_INVALID_PARAM;
    }
    const int iRet = m_oOnvif.getRecordingSearchResults(strSearchToken, oList);
    endSearchByType(strSearchToken);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Get recording search result fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet,
             m_strAddr.c_str(), iChannel, handle());
        return iRet;
    }
    saveFirstRecordingToken(iChannel, oList);
    return TAVRIN_E_SUCCEED;
}

int CVavUzeice::findFileByEvent(const tagTAVRINEventFindCond& stCond, std::string& strSearchToken)
{
    const int iChannel = stCond.dwChannelID;
    std::string strSource;
    const int iRet = videoSourceToken(iChannel, SourceLine::kByEvent, strSource);
    if (iRet != TAVRIN_E_SUCCEED)
        return iRet;
    if (stCond.dwTypeNum < 0 || stCond.dwTypeNum > kMaxTypes) {
        TLOG(4, "Find file by event. Invalid param, dwTypeNum : %d", stCond.dwTypeNum);
        return TAVRIN_E_INVALID_PARAM;
    }
    COnvifFindSmartCond stSmart;
    stSmart.m_strRelation = stCond.dwRelation == 0 ? "And" : "Or";
    stSmart.m_tBeginTime = stCond.beginTime;
    stSmart.m_tEndTime = stCond.endTime;
    for (int i = 0; i < stCond.dwTypeNum; ++i) {
        const char* pszName = recordTypeName(stCond.adwRecordType[i]);
        if (!pszName) {
            TLOG(4, "Start smart search fail, dwDecordType : %d, IP : %s, chl : %d, userID : %p",
                 stCond.adwRecordType[i], m_strAddr.c_str(), iChannel, handle());
            return TAVRIN_E_FAILED;
        }
        stSmart.m_lstRecordType.push_back(ConvifRecordType{pszName});
    }
    return m_oOnvif.startSmartSearch(strSource, stSmart, strSearchToken);
}

int CVavUzeice::findFileBySmart(const tagTAVRINSmartFindCond& stCond, std::string& strSearchToken)
{
    std::string strSource;
    const int iRet = videoSourceToken(stCond.dwChannelID, SourceLine::kBySmart, strSource);
    if (iRet != TAVRIN_E_SUCCEED)
        return iRet;
    if (stCond.dwSensitivity < 1 || stCond.dwSensitivity > 8) {
        TLOG(4, "The value of Sensitivity is invalid, the value range is 1-8.");
        return TAVRIN_E_INVALID_PARAM;
    }
    std::uint8_t abyGrid[kGridRows * kGridColumns];
    std::memcpy(abyGrid, stCond.abySmartBlock, sizeof abyGrid);
    for (const std::uint8_t byCell : abyGrid) {
        if (byCell > 1) {
            TLOG(4, "The value of SmartBlock is invalid, the value range is 0-1.");
            return TAVRIN_E_INVALID_PARAM;
        }
    }
    COnvifFindSmartCond stSmart;
    stSmart.m_strRelation = "And";
    stSmart.m_tBeginTime = stCond.beginTime;
    stSmart.m_tEndTime = stCond.endTime;
    stSmart.m_iColumns = kGridColumns;
    stSmart.m_iRows = kGridRows;
    stSmart.m_iSensitivity = stCond.dwSensitivity;
    stSmart.m_pbyGrid = abyGrid;
    stSmart.m_lstRecordType.push_back(ConvifRecordType{"Smart"});
    return m_oOnvif.startSmartSearch(strSource, stSmart, strSearchToken);
}

int CVavUzeice::getReplayUrl(int iChannel, std::string& strUrl)
{
    std::string strToken;
    {
        JReadAutoLock guard(m_oRecordingTokenLock);
        const CRecordingToken* pToken = getChnRecordingToken(iChannel);
        if (!pToken)
            return TAVRIN_E_INVALID_PARAM;
        strToken = pToken->m_strRecordingToken;
    }
    if (strToken.empty()) {
        TLOG(4,
             "Get replay Url. Can not find the res, recording source token is empty, IP : %s, chl : %d, stream type : "
             "%d, userID : %p",
             m_strAddr.c_str(), iChannel, 0, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    return getReplayUrlByToken(strToken, strUrl);
}

int CVavUzeice::getReplayUrlByToken(const std::string& strRecordingToken, std::string& strUrl)
{
    return m_oOnvif.getRePlayUri(strRecordingToken, 2, 0, strUrl);
}

} // namespace ns_OstrelDEV
