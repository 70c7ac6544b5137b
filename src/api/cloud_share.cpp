// Sharing the devices of a cloud account: the shared devices, starting and stopping shares, the history.
#include <cstring>
#include <memory>
#include <new>

#include "api/cloud.h"
#include "base/bp_log.h"
#include "base/last_error.h"
#include "base/text_copy.h"
#include "platform/cloud/cirra.h"
#include "tavrin/cloud.h"
#include "tavrin/errors.h"

using namespace ns_OstrelDEV;

namespace {

// The accounts that one shared device may name on our side; the cloud's count is cut to it.
constexpr std::int32_t kShareEntries = 16;

// False, with 26 and no line, when the text does not fit the field.
template <std::size_t N>
bool copyFitting(char (&szField)[N], const char* pszText, std::size_t uiTextSize)
{
    const std::size_t uiLength = strnlen(pszText, uiTextSize);
    if (uiLength >= N) {
        setLastError(TAVRIN_E_STRING_TOO_LONG);
        return false;
    }
    std::memcpy(szField, pszText, uiLength);
    szField[uiLength] = '\0';
    return true;
}

// Asks `fnCall` for a share-device record into an array of our own and copies it into the caller's record.
template <class Call>
int readShareInfo(tagTAVRINCloudDevShareInfo& stShare, Call&& fnCall)
{
    tagCIRRAShareEntry astEntries[kShareEntries] = {};
    tagCIRRADevShareInfo stSource{};
    stSource.dwEntryNum = kShareEntries;
    stSource.pstEntryList = astEntries;
    const int iResult = fnCall(stSource);
    if (iResult != 1)
        return iResult;
    stShare.dwShareValue1 = stSource.dwShareState;
    stShare.llShareValue2 = stSource.llShareTime;
    if (!copyFitting(stShare.szShareText1, stSource.szDevUserName, sizeof stSource.szDevUserName) ||
        !copyFitting(stShare.szShareText2, stSource.szDevName, sizeof stSource.szDevName))
        return -2;
    const std::int32_t dwFilled = std::max<std::int32_t>(0, std::min(stSource.dwEntryNum, kShareEntries));
    const std::int32_t dwRoom = std::max<std::int32_t>(0, stShare.dwEntryNum);
    stShare.dwEntryNum = std::min(dwRoom, dwFilled);
    if (stShare.pszEntryList)
        for (std::int32_t i = 0; i < stShare.dwEntryNum; ++i)
            copyText(stShare.pszEntryList[i], astEntries[i].szAccount);
    return 1;
}

template <class Call>
int32_t shareInfoCall(const Frame& frame, std::initializer_list<Arg> args, tagTAVRINCloudDevShareInfo* pstShare,
                      const std::function<void()>& fnFailure, Call&& fnCall)
{
    return cloudCall<std::int32_t>(frame, args, TAVRIN_FALSE, [&]() -> std::int32_t {
        const int iResult = readShareInfo(*pstShare, fnCall);
        if (iResult == 1)
            return TAVRIN_TRUE;
        if (iResult != -2) // a text that did not fit has stored its 26
            fnFailure();
        return TAVRIN_FALSE;
    });
}

void* openList(const Frame& frame, void* lpUserID, const std::function<void(int, int)>& fnLine, void* (*pfOpen)(void*))
{
    return cloudCall<void*>(frame, {ARG(lpUserID)}, nullptr, [&]() -> void* {
        void* pList = pfOpen(lpUserID);
        if (!pList)
            storeCloudFailure(fnLine);
        return pList;
    });
}

int32_t closeList(const Frame& frame, void* lpFindHandle, int (*pfClose)(void*))
{
    return cloudCall<std::int32_t>(frame, {ARG(lpFindHandle)}, TAVRIN_FALSE,
                                   [&]() -> std::int32_t { return pfClose(lpFindHandle); });
}

} // namespace

void* TAVRIN_FindShareDevInfoList(void* lpUserID)
{
    const auto fnLine = [&](int iCloud, int iError) {
        TLOG(4,
             "TAVRIN_FindShareDevInfoList, find cloud share device list fail, user id : %p, CloudError : %d, "
             "LastError : %d",
             lpUserID, iCloud, iError);
    };
    return openList(Frame(__func__).prefix("TAVRIN_FindCloudDevShareInfoList"), lpUserID, fnLine,
                    CIRRA_FindDevShareInfoList);
}

int32_t TAVRIN_FindNextShareDevInfo(void* lpFindHandle, tagTAVRINCloudDevShareInfo* pstDevShare)
{
    const auto fnFailure = [&] {
        setLastError(TAVRIN_E_CLOUD_LIST_END);
        TLOG(4, "TAVRIN_FindNextShareDevInfo. Find next cloud share device failed, find handle : %p", lpFindHandle);
    };
    return shareInfoCall(
        Frame(__func__).prefix("TAVRIN_FindNextCloudDevShareInfo"), {ARG(lpFindHandle), ARG(pstDevShare)}, pstDevShare,
        fnFailure, [&](tagCIRRADevShareInfo& stInfo) { return CIRRA_FindNextDevShareInfo(lpFindHandle, &stInfo); });
}

int32_t TAVRIN_FindCloseShareDevInfoList(void* lpFindHandle)
{
    return closeList(Frame(__func__).prefix("TAVRIN_FindCloseCloudDevShareInfoList"), lpFindHandle,
                     CIRRA_FindCloseDevShareInfoList);
}

int32_t TAVRIN_GetShareDevInfoByName(void* lpUserID, const char* pszDevUserName,
                                     tagTAVRINCloudDevShareInfo* pstDevShare)
{
    const auto fnFailure = [&] {
        storeCloudFailure([&](int iCloud, int iError) {
            TLOG(4,
                 "TAVRIN_GetShareDevInfoByName. Get Share cloud device by name failed, user id : %p, device user name "
                 ": %s, CloudError : %d, LastError : %d",
                 lpUserID, pszDevUserName, iCloud, iError);
        });
    };
    return shareInfoCall(
        Frame(__func__).prefix("TAVRIN_GetCloudDevShareInfoByName"),
        {ARG(lpUserID), ARG(pszDevUserName), ARG(pstDevShare)}, pstDevShare, fnFailure,
        [&](tagCIRRADevShareInfo& stInfo) { return CIRRA_GetDevShareInfoByName(lpUserID, pszDevUserName, &stInfo); });
}

int32_t TAVRIN_StartCloudDevShare(void* lpUserID, tagTAVRINCloudDevShareCfg* pstDevShareCfg)
{
    const Frame frame = Frame(__func__).prefix("TAVRIN_StartCloudDeviceShare");
    return cloudCall<std::int32_t>(frame, {ARG(lpUserID), ARG(pstDevShareCfg)}, TAVRIN_FALSE, [&]() -> std::int32_t {
        tagTAVRINCloudDevShareCfg& stCfg = *pstDevShareCfg;
        if (stCfg.dwSize <= 0 || !stCfg.pstTargetList) {
            TLOG(4, "TAVRIN_StartCloudDeviceShare. Invalid param, dwSize : %d", stCfg.dwSize);
            setLastError(TAVRIN_E_INVALID_PARAM);
            return TAVRIN_FALSE;
        }
        const std::unique_ptr<tagCIRRAShareTarget[]> pTargets(new (std::nothrow) tagCIRRAShareTarget[stCfg.dwSize]());
        if (!pTargets) {
            TLOG(5, "malloc memory failed");
            setLastError(TAVRIN_E_NO_MEMORY);
            return TAVRIN_FALSE;
        }
        tagCIRRADevShareCfg stSource{};
        stSource.llExpireTime = stCfg.llShareCfgValue;
        stSource.dwSize = stCfg.dwSize;
        stSource.pstTargetList = pTargets.get();
        for (std::int32_t i = 0; i < stCfg.dwSize; ++i) {
            if (!copyFitting(pTargets[i].szTarget, stCfg.pstTargetList[i].szTarget,
                             sizeof stCfg.pstTargetList[i].szTarget))
                return TAVRIN_FALSE;
            pTargets[i].dwTargetValue = stCfg.pstTargetList[i].dwTargetValue;
        }
        if (!copyFitting(stSource.szDevUserName, stCfg.szShareCfgText1, sizeof stCfg.szShareCfgText1) ||
            !copyFitting(stSource.szDevName, stCfg.szShareCfgText2, sizeof stCfg.szShareCfgText2) ||
            !copyFitting(stSource.szRemark, stCfg.szShareCfgText3, sizeof stCfg.szShareCfgText3))
            return TAVRIN_FALSE;
        if (CIRRA_StartDeviceShare(lpUserID, &stSource) != 1) {
            storeCloudFailure([&](int iCloud, int iError) {
                TLOG(4,
                     "TAVRIN_StartCloudDevShare, start cloud device share fail, user id : %p, CloudError : %d, "
                     "LastError : %d",
                     lpUserID, iCloud, iError);
            });
            return TAVRIN_FALSE;
        }
        for (std::int32_t i = 0; i < stCfg.dwSize; ++i)
            if (std::strcmp(pTargets[i].szTarget, stCfg.pstTargetList[i].szTarget) == 0)
                stCfg.pstTargetList[i].dwTargetValue = pTargets[i].dwTargetValue;
        return TAVRIN_TRUE;
    });
}

int32_t TAVRIN_StopCloudDevShare(void* lpUserID, const char* pszDevUserName, int32_t dwShareParam,
                                 const char* pszTarget)
{
    return cloudAction(
        Frame(__func__).prefix("TAVRIN_StopCloudDeviceShare"), {ARG(lpUserID), ARG(pszDevUserName), ARG(pszTarget)},
        [&](int iCloud, int iError) {
            TLOG(4,
                 "TAVRIN_StopCloudDevShare, stop cloud device share fail! user id : %p, device user name : %s, "
                 "CloudError : %d, LastError : %d",
                 lpUserID, pszDevUserName, iCloud, iError);
        },
        [&] { return CIRRA_StopDeviceShare(lpUserID, pszDevUserName, dwShareParam, pszTarget); });
}

int32_t TAVRIN_StopBatchCloudDevShare(void* lpUserID, const tagTAVRINCloudBatchDevShareList* pstBatchDevShareList)
{
    static_assert(sizeof(tagCIRRABatchShareEntry) == sizeof(tagTAVRINCloudBatchShareEntry));
    return cloudAction(
        __func__, {ARG(lpUserID), ARG(pstBatchDevShareList)},
        [&](int iCloud, int iError) {
            TLOG(4, "Batch stop cloud device share fail, userID : %p, CloudError : %d, LastError : %d", lpUserID,
                 iCloud, iError);
        },
        [&] {
            // The public entries have the cloud client's layout.
            const tagCIRRABatchDevShareList stList = {
                pstBatchDevShareList->dwNum,
                reinterpret_cast<const tagCIRRABatchShareEntry*>(pstBatchDevShareList->pstEntries)};
            return CIRRA_StopBatchCloudDevShare(lpUserID, &stList);
        });
}

void* TAVRIN_FindShareRecordList(void* lpUserID)
{
    const auto fnLine = [&](int iCloud, int iError) {
        TLOG(4,
             "TAVRIN_FindShareRecordList, find share record list fail, user id : %p, CloudError : %d, LastError : %d",
             lpUserID, iCloud, iError);
    };
    return openList(Frame(__func__).prefix("TAVRIN_FindCloudDevShareRecordList"), lpUserID, fnLine,
                    CIRRA_FindDevShareRecordList);
}

int32_t TAVRIN_FindNextShareRecordInfo(void* lpFindHandle, tagTAVRINCloudShareRecord* pstShareRecord)
{
    const Frame frame = Frame(__func__).prefix("TAVRIN_FindNextCloudDevShareRecordInfo");
    return cloudCall<std::int32_t>(
        frame, {ARG(lpFindHandle), ARG(pstShareRecord)}, TAVRIN_FALSE, [&]() -> std::int32_t {
            tagCIRRAShareRecord stSource{};
            if (CIRRA_FindNextDevShareRecordInfo(lpFindHandle, &stSource) != 1) {
                setLastError(TAVRIN_E_CLOUD_RECORD_END);
                TLOG(4, "TAVRIN_FindNextShareRecordInfo, find next share record info fail, find handler : %p",
                     lpFindHandle);
                return TAVRIN_FALSE;
            }
            tagTAVRINCloudShareRecord& stRecord = *pstShareRecord;
            stRecord.llRecordValue = stSource.llRecordTime;
            copyText(stRecord.szRecordText1, stSource.szDevSerialNum);
            copyText(stRecord.szRecordText2, stSource.szFromUser);
            copyText(stRecord.szRecordText3, stSource.szToUser);
            copyText(stRecord.szRecordText4, stSource.szDevUserName);
            copyText(stRecord.szRecordText5, stSource.szDevName);
            copyText(stRecord.szRecordText6, stSource.szAction);
            copyText(stRecord.szRecordText7, stSource.szRemark);
            return TAVRIN_TRUE;
        });
}

int32_t TAVRIN_FindCloseShareRecordList(void* lpFindHandle)
{
    return closeList(Frame(__func__).prefix("TAVRIN_FindCloseCloudDevShareRecordList"), lpFindHandle,
                     CIRRA_FindCloseDevShareRecordList);
}
