// Recording search and replay addresses.

#include "tavrin/record.h"

#include <algorithm>
#include <cstring>

#include "api/find.h"
#include "base/common_func.h"

using namespace ns_OstrelDEV;

namespace {

// The caller's address buffer, the terminating zero included.
constexpr std::size_t kUrlSize = 260;
constexpr std::size_t kMaxTypes = 128;

// Cuts the token to what the field holds.
template <std::size_t N>
void copyName(const std::string& strFrom, char (&szTo)[N])
{
    const std::size_t uiLength = std::min(strFrom.size(), N - 1);
    std::memcpy(szTo, strFrom.data(), uiLength);
    std::memset(szTo + uiLength, 0, N - uiLength);
}

void intoFindData(const CRecordParam& stFrom, tagTAVRINFindData& stTo)
{
    copyName(stFrom.m_strRecordingToken, stTo.szFileName);
    stTo.beginTime = stFrom.m_tBeginTime;
    stTo.endTime = stFrom.m_tEndTime;
}

void intoEventFindData(const CRecordParam& stFrom, tagTAVRINEventFindData& stTo)
{
    std::memset(stTo.adwRecordType, 0, sizeof stTo.adwRecordType);
    std::size_t uiCount = 0;
    for (const std::int32_t iType : stFrom.m_lstRecordType) {
        if (uiCount == kMaxTypes)
            break;
        stTo.adwRecordType[uiCount++] = iType;
    }
    stTo.dwTypeNum = static_cast<int32_t>(uiCount);
    stTo.beginTime = stFrom.m_tBeginTime;
    stTo.endTime = stFrom.m_tEndTime;
    copyName(stFrom.m_strRecordingToken, stTo.szFileName);
}

// The three searches share their lists; FindClose and either FindNext take any of them.
const FindFamily<CRecordQryList> gstRecords = [] {
    FindFamily<CRecordQryList> family{"pRecordQryList", nullptr, nullptr,
                                      "TAVRIN_FindClose. Close find record file succeed, find handle"};
    family.bEndNamesHandle = true;
    return family;
}();

const FindFamily<CRecordQryList> gstSmartRecords = [] {
    FindFamily<CRecordQryList> family = gstRecords;
    family.pszNoList = "pCRecordQryList";
    return family;
}();

// A plus search by record types or by motion: start it, then collect it into the list. Starting fails with 254, or
// with 8 where the device has no such search.
template <class Start>
OpResult startAndCollect(CVavUzeice& device, int iChannel, CRecordQryList& oList, Start&& fnStart,
                         const char* pszStartFail, const char* pszCollectFail)
{
    std::string strToken;
    int iRet = fnStart(strToken);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "%s fail, retcode : %d, userID : %p, chl : %d", pszStartFail, iRet, device.handle(), iChannel);
        return OpResult::logged(searchFailure(iRet));
    }
    iRet = device.findEventFileList(iChannel, strToken, oList);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "%s fail, retcode : %d, userID : %p, chl : %d", pszCollectFail, iRet, device.handle(), iChannel);
        return OpResult::logged(iRet);
    }
    return 0;
}

} // namespace

void* TAVRIN_FindFile(void* lpUserID, tagTAVRINFindCond* pstFindCond)
{
    void* pvHandle = findCall(__func__, gstRecords, {ARG(lpUserID), ARG(pstFindCond)},
                              [&](CVavUzeice& device, CRecordQryList& oList) -> OpResult {
                                  const tagTAVRINFindCond& stCond = *pstFindCond;
                                  if (stCond.dwFileType == 0 && stCond.dwStreamType != 2) {
                                      const int iRet = device.getRecordFileList(stCond, oList);
                                      if (iRet == TAVRIN_E_SUCCEED)
                                          return 0;
                                      TLOG(4,
                                           "TAVRIN_FindFile. Get record file list fail, retcode : %d, userID : %p, "
                                           "chl : %d",
                                           iRet, lpUserID, stCond.dwChannelID);
                                      return OpResult::logged(searchFailure(iRet));
                                  }
                                  if (stCond.dwFileType < 1 || stCond.dwFileType > 12) {
                                      TLOG(4, "TAVRIN_FindFile. Invalid param, dwFileType : %d", stCond.dwFileType);
                                      return OpResult::logged(TAVRIN_E_INVALID_PARAM);
                                  }
                                  const int iRet = device.getRecordFileListByEventType(stCond, oList);
                                  if (iRet == TAVRIN_E_SUCCEED)
                                      return 0;
                                  TLOG(4,
                                       "TAVRIN_FindFile. Get record file list by event type fail, retcode : %d, "
                                       "userID : %p, chl : %d, event type : %d",
                                       iRet, lpUserID, stCond.dwChannelID, stCond.dwFileType);
                                  return OpResult::logged(iRet);
                              });
    if (pvHandle)
        TLOG(4, "TAVRIN_FindFile. find file succeed, userID : %p, chl : %d, find handle :%p", lpUserID,
             pstFindCond->dwChannelID, pvHandle);
    return pvHandle;
}

void* TAVRIN_FindFileByEvent(void* lpUserID, tagTAVRINEventFindCond* pstEventFileCond)
{
    void* pvHandle =
        findCall(Frame(__func__), gstRecords,
                 {ARG_LINE(lpUserID, "TAVRIN_FindFileByEvent Invalid param, lpUserID : "), ARG(pstEventFileCond)},
                 [&](CVavUzeice& device, CRecordQryList& oList) {
                     return startAndCollect(
                         device, pstEventFileCond->dwChannelID, oList,
                         [&](std::string& strToken) { return device.findFileByEvent(*pstEventFileCond, strToken); },
                         "TAVRIN_FindFileByEvent. Get records", "TAVRIN_FindFileByEvent. Find event file");
                 });
    if (pvHandle)
        TLOG(4, "TAVRIN_FindFileByEvent. find file by event succeed, userID : %p, chl : %d, find handle :%p", lpUserID,
             pstEventFileCond->dwChannelID, pvHandle);
    return pvHandle;
}

void* TAVRIN_FindFileBySmart(void* lpUserID, tagTAVRINSmartFindCond* pstSmartFindCond)
{
    void* pvHandle =
        findCall(__func__, gstSmartRecords, {ARG(lpUserID), ARG(pstSmartFindCond)},
                 [&](CVavUzeice& device, CRecordQryList& oList) {
                     return startAndCollect(
                         device, pstSmartFindCond->dwChannelID, oList,
                         [&](std::string& strToken) { return device.findFileBySmart(*pstSmartFindCond, strToken); },
                         "TAVRIN_FindFileBySmart. Get records", "TAVRIN_FindFileBySmart. Find event file");
                 });
    if (pvHandle)
        TLOG(4, "TAVRIN_FindFileBySmart. Find file by smart succeed, userID : %p, chl :%d, find handle :%p", lpUserID,
             pstSmartFindCond->dwChannelID, pvHandle);
    return pvHandle;
}

int32_t TAVRIN_FindNextFile(void* lpFindHandle, tagTAVRINFindData* pstFindData)
{
    return findNextInto(__func__, gstRecords, {ARG(lpFindHandle), ARG(pstFindData)}, lpFindHandle, pstFindData,
                        intoFindData);
}

int32_t TAVRIN_FindNextFileByEventOrSmart(void* lpFindHandle, tagTAVRINEventFindData* pstFindData)
{
    return findNextInto(__func__, gstRecords, {ARG(lpFindHandle), ARG(pstFindData)}, lpFindHandle, pstFindData,
                        intoEventFindData);
}

int32_t TAVRIN_FindClose(void* lpFindHandle)
{
    return findClose(__func__, gstRecords, {ARG(lpFindHandle)}, lpFindHandle);
}

int32_t TAVRIN_GetReplayUrl(void* lpUserID, int32_t dwChannelID, int32_t dwStreamType, char* pszReplayUrl)
{
    Frame frame(__func__);
    frame.failLine([=](int iCode) {
        TLOG(4, "TAVRIN_GetReplayUrl. Get Replay Url fail, retcode : %d, userID : %p, chl : %d, stream type : %d",
             iCode, lpUserID, dwChannelID, dwStreamType);
    });
    return deviceCall(frame, {ARG(lpUserID), ARG(pszReplayUrl)}, nullptr, [&](CVavUzeice& device) {
        std::string strUrl;
        const int iRet = device.getReplayUrl(dwChannelID, strUrl);
        if (iRet != TAVRIN_E_SUCCEED)
            return iRet;
        const int iMode = device.getNetWorkMode();
        if (iMode >= 2 && iMode <= 4)
            strUrl = CCommonFuncDEV::ReplaceUrl(strUrl, device.getAddr(), device.getAddrType(), device.getRtspPort());
        // An address cut short would name another recording, or none.
        if (strUrl.size() >= kUrlSize)
            return static_cast<int>(TAVRIN_E_BUFFER_TOO_SMALL);
        std::memcpy(pszReplayUrl, strUrl.c_str(), strUrl.size() + 1);
        return static_cast<int>(TAVRIN_E_SUCCEED);
    });
}
