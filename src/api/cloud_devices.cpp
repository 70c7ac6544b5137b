// The devices of a cloud account: the lists and look-ups, and registering, renaming and deleting devices.
#include <cstring>
#include <functional>
#include <type_traits>

#include "api/cloud.h"
#include "base/bp_log.h"
#include "base/last_error.h"
#include "platform/cloud/cirra.h"
#include "tavrin/cloud.h"
#include "tavrin/errors.h"

using namespace ns_OstrelDEV;

namespace {

// One text of the cloud's device record into its public field; false, logged with 26, when it does not fit.
template <std::size_t N>
bool copyDevText(const char* pszName, const char* pszWords, const char* pszSource, std::size_t uiSourceSize,
                 char (&szField)[N])
{
    const std::size_t uiLength = strnlen(pszSource, uiSourceSize);
    if (uiLength >= N) {
        TLOG(4, "%s. The array length of the saved %s is small, Array size : %d, IP length : %d", pszName, pszWords,
             static_cast<int>(N), static_cast<int>(uiLength));
        setLastError(TAVRIN_E_STRING_TOO_LONG);
        return false;
    }
    std::memcpy(szField, pszSource, uiLength);
    szField[uiLength] = '\0';
    return true;
}
#define DEV_TEXT(words, field) copyDevText(pszName, words, stSource.field, sizeof stSource.field, stRecord.field)

/** Fills any of the three public device records in field order; the fields before a refused text keep theirs. */
template <class Record>
bool copyDevice(const char* pszName, const tagCIRRADevInfo& stSource, Record& stRecord)
{
    if (!DEV_TEXT("IP address", szIPAddr) || !DEV_TEXT("device user name", szDevUserName) ||
        !DEV_TEXT("device name", szDevName) || !DEV_TEXT("device model", szDevModel) ||
        !DEV_TEXT("device serial number", szDevSerialNum))
        return false;
    stRecord.dwDevValue1 = stSource.dwOnline;
    stRecord.dwDevValue2 = stSource.dwChannelNum;
    if constexpr (std::is_same_v<Record, tagTAVRINCloudDevBasicInfo>) {
        stRecord.dwDevValue3 = stSource.dwDevType;
        if (!copyDevText(pszName, "device serial number", stSource.szVersion, sizeof stSource.szVersion,
                         stRecord.szDevText1))
            return false;
        stRecord.dwDevValue4 = stSource.dwShared;
        stRecord.dwDevValue5 = stSource.dwOrgID;
        stRecord.dwDevValue6 = stSource.dwStatus;
        stRecord.dwDevValue7 = static_cast<std::int32_t>(static_cast<std::uint32_t>(stSource.llAddTime));
        if (!copyDevText(pszName, "device serial number", stSource.szRemark, sizeof stSource.szRemark,
                         stRecord.szDevText2))
            return false;
        stRecord.dwDevValue8 = stSource.dwLiveNum;
    }
    return true;
}
#undef DEV_TEXT

// How a next call reports that the cloud gave no record.
enum class NextEnd { Converted, Fixed };

template <class Record>
int32_t findNextDevice(const char* pszName, NextEnd eEnd, void* lpFindHandle, Record* pstDevInfo)
{
    return cloudCall<std::int32_t>(pszName, {ARG(lpFindHandle), ARG(pstDevInfo)}, TAVRIN_FALSE, [&]() -> std::int32_t {
        tagCIRRADevInfo stSource{};
        if (CIRRA_FindNextDevInfo(lpFindHandle, &stSource) != 1) {
            if (eEnd == NextEnd::Converted) {
                storeCloudFailure([&](int iCloud, int iError) {
                    TLOG(4, "%s. Find next cloud device failed, find handle : %p, CloudError : %d, LastError : %d",
                         pszName, lpFindHandle, iCloud, iError);
                });
            } else {
                setLastError(TAVRIN_E_CLOUD_LIST_END);
                TLOG(4, "%s. Find next cloud device failed, find handle : %p", pszName, lpFindHandle);
            }
            return TAVRIN_FALSE;
        }
        return copyDevice(pszName, stSource, *pstDevInfo) ? TAVRIN_TRUE : TAVRIN_FALSE;
    });
}

enum class LookUp { ByRegCode, ByName };

template <class Record>
int32_t getDevice(const char* pszName, LookUp eBy, void* lpUserID, const char* pszKey, Record* pstDevInfo,
                  bool bSuccessLine)
{
    const Arg key = eBy == LookUp::ByRegCode ? Arg("pszRegisterCode", pszKey) : Arg("pszDevName", pszKey);
    return cloudCall<std::int32_t>(pszName, {ARG(lpUserID), key, ARG(pstDevInfo)}, TAVRIN_FALSE, [&]() -> std::int32_t {
        tagCIRRADevInfo stSource{};
        const bool bCode = eBy == LookUp::ByRegCode;
        const int iResult = bCode ? CIRRA_GetDevInfoByRegCode(lpUserID, pszKey, &stSource)
                                  : CIRRA_GetDevInfoByName(lpUserID, pszKey, &stSource);
        if (iResult != 1) {
            storeCloudFailure([&](int iCloud, int iError) {
                if (bCode)
                    TLOG(4,
                         "%s. Get cloud device info by regcode fail, user id : %p, register code : %s, CloudError : "
                         "%d, LastError : %d",
                         pszName, lpUserID, maskCode(pszKey).c_str(), iCloud, iError);
                else
                    TLOG(4,
                         "%s. Get cloud device info by name fail, user id : %p, device name : %s, CloudError : %d, "
                         "LastError : %d",
                         pszName, lpUserID, pszKey, iCloud, iError);
            });
            return TAVRIN_FALSE;
        }
        if (!copyDevice(pszName, stSource, *pstDevInfo))
            return TAVRIN_FALSE;
        if (bSuccessLine && bCode)
            TLOG(4,
                 "TAVRIN_GetCloudDevInfoByRegCode. Get cloud device info by regcode success, register code : %s, "
                 "device user name : %s",
                 maskCode(pszKey).c_str(), stSource.szDevUserName);
        else if (bSuccessLine)
            TLOG(4,
                 "TAVRIN_GetCloudDevInfoByName. Get cloud device info by name success, device name : %s, device user "
                 "name : %s",
                 pszKey, stSource.szDevUserName);
        return TAVRIN_TRUE;
    });
}

// The list-opening lines of the three find functions: failure (handle, cloud code, code) and success (handle).
struct OpenLines {
    std::function<void(void*, int, int)> fnFail;
    std::function<void(void*)> fnSucceed;
};

// `bPage`: the V3 form, whose condition is checked and copied.
void* openDeviceList(const char* pszName, const OpenLines& stLines, void* lpUserID, bool bPage,
                     const tagTAVRINCloudDevPageFindCond* pstCond)
{
    const Frame frame(pszName);
    const std::initializer_list<Arg> args = {ARG(lpUserID)};
    const std::initializer_list<Arg> pageArgs = {ARG(lpUserID), Arg("pstPageFindCond", pstCond)};
    return cloudCall<void*>(frame, bPage ? pageArgs : args, nullptr, [&]() -> void* {
        void* pList = nullptr;
        if (bPage) {
            static_assert(sizeof(tagCIRRADevPageFindCond) == sizeof(tagTAVRINCloudDevPageFindCond));
            tagCIRRADevPageFindCond stCond{};
            std::memcpy(&stCond, pstCond, sizeof stCond);
            pList = CIRRA_FindCloudDevListV3(lpUserID, &stCond);
        } else {
            pList = CIRRA_FindDevList(lpUserID);
        }
        if (!pList) {
            storeCloudFailure([&](int iCloud, int iError) { stLines.fnFail(lpUserID, iCloud, iError); });
            return nullptr;
        }
        if (stLines.fnSucceed)
            stLines.fnSucceed(lpUserID);
        return pList;
    });
}

int32_t closeDeviceList(const char* pszName, void* lpFindHandle)
{
    return cloudCall<std::int32_t>(pszName, {ARG(lpFindHandle)}, TAVRIN_FALSE,
                                   [&]() -> std::int32_t { return CIRRA_FindCloseDevList(lpFindHandle); });
}

} // namespace

void* TAVRIN_FindCloudDevList(void* lpUserID)
{
    const OpenLines stLines = {[](void* pvUser, int iCloud, int iError) {
                                   TLOG(4, "Find cloud device list fail, user id : %p, CloudError : %d, LastError : %d",
                                        pvUser, iCloud, iError);
                               },
                               [](void* pvUser) { TLOG(4, "Find cloud device list success, user id : %p", pvUser); }};
    return openDeviceList(__func__, stLines, lpUserID, false, nullptr);
}

void* TAVRIN_FindCloudDevListEx(void* lpUserID)
{
    const OpenLines stLines = {
        [](void* pvUser, int iCloud, int iError) {
            TLOG(4,
                 "TAVRIN_FindCloudDevListEx, Find cloud device list fail, user id : %p, CloudError : %d, LastError : "
                 "%d",
                 pvUser, iCloud, iError);
        },
        [](void* pvUser) {
            TLOG(4, "TAVRIN_FindCloudDevListEx, Find cloud device list success, user id : %p", pvUser);
        }};
    return openDeviceList(__func__, stLines, lpUserID, false, nullptr);
}

void* TAVRIN_FindCloudDevListV3(void* lpUserID, const tagTAVRINCloudDevPageFindCond* pstPageFindCond)
{
    const OpenLines stLines = {[](void* pvUser, int iCloud, int iError) {
                                   TLOG(4,
                                        "TAVRIN_FindCloudDevListV3, Find cloud device list fail, user id : "
                                        "%p,CloudError : %d, LastError : %d",
                                        pvUser, iCloud, iError);
                               },
                               nullptr};
    return openDeviceList(__func__, stLines, lpUserID, true, pstPageFindCond);
}

int32_t TAVRIN_FindNextCloudDevInfo(void* lpFindHandle, tagTAVRINCloudDevInfo* pstDevInfo)
{
    return findNextDevice(__func__, NextEnd::Converted, lpFindHandle, pstDevInfo);
}

int32_t TAVRIN_FindNextCloudDevInfoEx(void* lpFindHandle, tagTAVRINCloudDevInfoEx* pstDevInfo)
{
    return findNextDevice(__func__, NextEnd::Fixed, lpFindHandle, pstDevInfo);
}

int32_t TAVRIN_FindNextCloudDevInfoV3(void* lpFindHandle, tagTAVRINCloudDevBasicInfo* pstDevInfo)
{
    return findNextDevice(__func__, NextEnd::Fixed, lpFindHandle, pstDevInfo);
}

int32_t TAVRIN_FindCloseCloudDevList(void* lpFindHandle)
{
    return closeDeviceList(__func__, lpFindHandle);
}

int32_t TAVRIN_FindCloseCloudDevListEx(void* lpFindHandle)
{
    return closeDeviceList(__func__, lpFindHandle);
}

int32_t TAVRIN_GetCloudDevInfoByRegCode(void* lpUserID, const char* pszRegisterCode, tagTAVRINCloudDevInfo* pstDevInfo)
{
    return getDevice(__func__, LookUp::ByRegCode, lpUserID, pszRegisterCode, pstDevInfo, true);
}

int32_t TAVRIN_GetCloudDevInfoByRegCodeEx(void* lpUserID, const char* pszRegisterCode,
                                          tagTAVRINCloudDevInfoEx* pstDevInfo)
{
    return getDevice(__func__, LookUp::ByRegCode, lpUserID, pszRegisterCode, pstDevInfo, false);
}

int32_t TAVRIN_GetCloudDevBasicInfoByRegCode(void* lpUserID, const char* pszRegisterCode,
                                             tagTAVRINCloudDevBasicInfo* pstDevInfo)
{
    return getDevice(__func__, LookUp::ByRegCode, lpUserID, pszRegisterCode, pstDevInfo, false);
}

int32_t TAVRIN_GetCloudDevInfoByName(void* lpUserID, const char* pszDevName, tagTAVRINCloudDevInfo* pstDevInfo)
{
    return getDevice(__func__, LookUp::ByName, lpUserID, pszDevName, pstDevInfo, true);
}

int32_t TAVRIN_GetCloudDevInfoByNameEx(void* lpUserID, const char* pszDevName, tagTAVRINCloudDevInfoEx* pstDevInfo)
{
    return getDevice(__func__, LookUp::ByName, lpUserID, pszDevName, pstDevInfo, false);
}

int32_t TAVRIN_GetCloudDevBasicInfoByName(void* lpUserID, const char* pszDevName,
                                          tagTAVRINCloudDevBasicInfo* pstDevInfo)
{
    return getDevice(__func__, LookUp::ByName, lpUserID, pszDevName, pstDevInfo, false);
}

int32_t TAVRIN_AddCloudDevice(void* lpUserID, const char* pszDevRegisterCode, const char* pszDevName,
                              tagTAVRINCloudDevBaseInfo* pstDevBase)
{
    static_assert(sizeof(tagCIRRADevBaseInfo) == sizeof(tagTAVRINCloudDevBaseInfo));
    const std::string strCode = maskCode(pszDevRegisterCode);
    return cloudAction(
        __func__, {ARG(lpUserID), ARG(pszDevRegisterCode), ARG(pszDevName), ARG(pstDevBase)},
        [&](int iCloud, int iError) {
            TLOG(4,
                 "TAVRIN_AddCloudDevice, Add cloud device fail, user id : %p, register code : %s, CloudError : %d, "
                 "LastError : "
                 "%d",
                 lpUserID, strCode.c_str(), iCloud, iError);
        },
        [&] {
            tagCIRRADevBaseInfo stBase{};
            const int iResult = CIRRA_AddDevice(lpUserID, pszDevRegisterCode, pszDevName, &stBase);
            if (iResult == 1)
                std::memcpy(pstDevBase, &stBase, sizeof stBase);
            return iResult;
        });
}

int32_t TAVRIN_ModifyCloudDevName(void* lpUserID, const char* pszDevUserName, const char* pszDevName)
{
    return cloudAction(
        __func__, {ARG(lpUserID), ARG(pszDevUserName), ARG(pszDevName)},
        [&](int iCloud, int iError) {
            TLOG(4,
                 "TAVRIN_ModifyCloudDevName, modify cloud device name fail, user id : %p, device user name : %s, "
                 "CloudError : %d, LastError : %d",
                 lpUserID, pszDevUserName, iCloud, iError);
        },
        [&] { return CIRRA_ModifyDevName(lpUserID, pszDevUserName, pszDevName); });
}

int32_t TAVRIN_ModifyCloudShareDevName(void* lpUserID, const char* pszDevUserName, const char* pszDevName)
{
    return cloudAction(
        __func__, {ARG(lpUserID), ARG(pszDevUserName), ARG(pszDevName)},
        [&](int iCloud, int iError) {
            TLOG(4,
                 "TAVRIN_ModifyCloudShareDevName, modify cloud device name fail, user id : %p, device user name "
                 ": %s, CloudError : %d, LastError : %d",
                 lpUserID, pszDevUserName, iCloud, iError);
        },
        [&] { return CIRRA_ModifyShareDevName(lpUserID, pszDevUserName, pszDevName); });
}

int32_t TAVRIN_DeleteCloudDevice(void* lpUserID, const char* pszDevUserName)
{
    return cloudAction(
        __func__, {ARG(lpUserID), ARG(pszDevUserName)},
        [&](int iCloud, int iError) {
            TLOG(4,
                 "TAVRIN_DeleteCloudDevice, delete cloud device fail, user id : %p, device user name : %s, "
                 "CloudError : %d, LastError : %d",
                 lpUserID, pszDevUserName, iCloud, iError);
        },
        [&] { return CIRRA_DeleteDevice(lpUserID, pszDevUserName); });
}

int32_t TAVRIN_DeleteBatchCloudDevice(void* lpUserID, const tagTAVRINCloudBatchDevList* pstBatchDevList)
{
    return cloudAction(
        __func__, {ARG(lpUserID), ARG(pstBatchDevList)},
        [&](int iCloud, int iError) {
            TLOG(4,
                 "TAVRIN_DeleteBatchCloudDevice, batch delete cloud device fail, user id : %p, CloudError : %d, "
                 "LastError : %d",
                 lpUserID, iCloud, iError);
        },
        [&] {
            const tagCIRRABatchDevList stList = {pstBatchDevList->dwDevNum, pstBatchDevList->ppszDevUserName};
            return CIRRA_DeleteBatchCloudDevice(lpUserID, &stList);
        });
}
