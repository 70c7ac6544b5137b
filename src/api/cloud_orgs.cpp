// The organisations of a cloud account, its population, and the channel lists of its devices.
#include <cstring>
#include <memory>

#include "api/cloud.h"
#include "base/bp_log.h"
#include "base/last_error.h"
#include "platform/cloud/cirra.h"
#include "session/sigleObject.h"
#include "tavrin/cloud.h"
#include "tavrin/errors.h"

using namespace ns_OstrelDEV;

namespace {

constexpr std::int32_t kOrgRoom = 64;

// The Ex form differs in its room and in its lines: failure (handle, cloud code, code), a name too long (room,
// length), success (handle).
struct OrgLines {
    void (*pfnFail)(void* pvUser, int iCloud, int iError);
    void (*pfnTooLong)(int iRoom, int iLength);
    void (*pfnSucceed)(void* pvUser);
};

template <class List>
int32_t getOrgList(const char* pszName, const OrgLines& stLines, void* lpUserID, List* pstOrgList)
{
    return cloudCall<std::int32_t>(pszName, {ARG(lpUserID), ARG(pstOrgList)}, TAVRIN_FALSE, [&]() -> std::int32_t {
        const auto pSource = std::make_unique<tagCIRRAOrgList>();
        if (CIRRA_GetOrgList(lpUserID, pSource.get()) != 1) {
            storeCloudFailure([&](int iCloud, int iError) { stLines.pfnFail(lpUserID, iCloud, iError); });
            return TAVRIN_FALSE;
        }
        // The count is the cloud's; only what fits the list is read.
        const std::int32_t dwCount = std::max<std::int32_t>(0, std::min(pSource->dwOrgNum, kOrgRoom));
        pstOrgList->dwOrgNum = dwCount;
        constexpr std::size_t uiRoom = sizeof pstOrgList->astOrgInfo[0].szOrgName;
        for (std::int32_t i = 0; i < dwCount; ++i) {
            const tagCIRRAOrgInfo& stOrg = pSource->astOrg[i];
            const std::size_t uiLength = strnlen(stOrg.szOrgName, sizeof stOrg.szOrgName);
            if (uiLength >= uiRoom) {
                setLastError(TAVRIN_E_STRING_TOO_LONG);
                stLines.pfnTooLong(static_cast<int>(uiRoom), static_cast<int>(uiLength));
                return TAVRIN_FALSE;
            }
            auto& stInfo = pstOrgList->astOrgInfo[i];
            std::memcpy(stInfo.szOrgName, stOrg.szOrgName, uiLength);
            stInfo.szOrgName[uiLength] = '\0';
            stInfo.dwOrgID = stOrg.dwOrgID;
            stInfo.dwOrgValue = stOrg.dwParentID;
        }
        stLines.pfnSucceed(lpUserID);
        return TAVRIN_TRUE;
    });
}

// A call that stores a fixed code on failure, without asking the cloud for its own.
template <class Call>
int32_t fixedCodeCall(const Frame& frame, std::initializer_list<Arg> args, int iCode,
                      const std::function<void()>& fnLine, Call&& fnCall)
{
    return cloudCall<std::int32_t>(frame, args, TAVRIN_FALSE, [&]() -> std::int32_t {
        if (fnCall() == 1)
            return TAVRIN_TRUE;
        setLastError(iCode);
        fnLine();
        return TAVRIN_FALSE;
    });
}

} // namespace

int32_t TAVRIN_GetCloudOrgList(void* lpUserID, tagTAVRINCloudOrgList* pstOrgList)
{
    const OrgLines stLines = {
        [](void* pvUser, int iCloud, int iError) {
            TLOG(4, "TAVRIN_GetCloudOrgList. get cloud org list failed , user id : %p, CloudError : %d, LastError : %d",
                 pvUser, iCloud, iError);
        },
        [](int iRoom, int iLength) {
            TLOG(4,
                 "TAVRIN_GetCloudOrgList. The array length of the saved org name is too small, Array size : %d, org "
                 "name len : %d",
                 iRoom, iLength);
        },
        [](void* pvUser) { TLOG(4, "TAVRIN_GetCloudOrgList. get cloud org list success , user id : %p", pvUser); }};
    return getOrgList(__func__, stLines, lpUserID, pstOrgList);
}

int32_t TAVRIN_GetCloudOrgListEx(void* lpUserID, tagTAVRINCloudOrgListEx* pstOrgList)
{
    const OrgLines stLines = {
        [](void* pvUser, int iCloud, int iError) {
            TLOG(4,
                 "TAVRIN_GetCloudOrgListEx. get cloud org list failed , user id : %p, CloudError : %d, LastError : %d",
                 pvUser, iCloud, iError);
        },
        [](int iRoom, int iLength) {
            TLOG(4,
                 "TAVRIN_GetCloudOrgListEx. The array length of the saved org name is too small, Array size : %d, org "
                 "name len : %d",
                 iRoom, iLength);
        },
        [](void* pvUser) { TLOG(4, "TAVRIN_GetCloudOrgListEx. get cloud org list success , user id : %p", pvUser); }};
    return getOrgList(__func__, stLines, lpUserID, pstOrgList);
}

int32_t TAVRIN_AddCloudOrg(void* lpUserID, int32_t dwOrgID, const char* pszOrgName, int32_t* pdwOrgID)
{
    return fixedCodeCall(
        __func__, {ARG(lpUserID), ARG(pszOrgName), ARG(pdwOrgID)}, TAVRIN_E_CLOUD_ADD_ORG,
        [&] {
            TLOG(4, "TAVRIN_AddCloudOrg, add cloud org fail, user id : %p, org id : %d, org name : %s", lpUserID,
                 dwOrgID, pszOrgName);
        },
        [&] { return CIRRA_AddCloudOrg(lpUserID, dwOrgID, pszOrgName, pdwOrgID); });
}

int32_t TAVRIN_ModifyCloudOrg(void* lpUserID, int32_t dwOrgID, const char* pszOrgName)
{
    return fixedCodeCall(
        __func__, {ARG(lpUserID), ARG(pszOrgName)}, TAVRIN_E_CLOUD_MODIFY_ORG,
        [&] {
            TLOG(4, "TAVRIN_ModifyCloudOrg, modify cloud org fail, user id : %p, org id : %d, org name : %s", lpUserID,
                 dwOrgID, pszOrgName);
        },
        [&] { return CIRRA_ModifyCloudOrg(lpUserID, dwOrgID, pszOrgName); });
}

int32_t TAVRIN_DeleteCloudOrg(void* lpUserID, int32_t dwOrgID, int32_t dwDeleteMode)
{
    return fixedCodeCall(
        __func__, {ARG(lpUserID)}, TAVRIN_E_CLOUD_DELETE_ORG,
        [&] {
            TLOG(4, "TAVRIN_DeleteCloudOrg, delete cloud org fail, user id : %p, org id : %d, delete mode : %d",
                 lpUserID, dwOrgID, dwDeleteMode);
        },
        [&] { return CIRRA_DeleteCloudOrg(lpUserID, dwOrgID, dwDeleteMode); });
}

int32_t TAVRIN_AddDevice2Org(void* lpUserID, const tagTAVRINCloudDevBindInfo* pstCloudDevBindInfo, int32_t dwOrgID)
{
    static_assert(sizeof(tagCIRRADevBindInfo) == sizeof(tagTAVRINCloudDevBindInfo));
    return fixedCodeCall(
        __func__, {ARG(lpUserID), ARG(pstCloudDevBindInfo)}, TAVRIN_E_CLOUD_BIND_DEVICE,
        [&] { TLOG(4, "Add device to Org fail, cloud count userID : %p ", lpUserID); },
        [&] {
            tagCIRRADevBindInfo stBind{};
            std::memcpy(&stBind, pstCloudDevBindInfo, sizeof stBind);
            return CIRRA_AddDeviceToOrg(lpUserID, &stBind, dwOrgID);
        });
}

int32_t TAVRIN_GetCloudDevPopulation(void* lpUserID, tagTAVRINCloudDevPopulInfo* pstCloudDevPopulInfo)
{
    return fixedCodeCall(
        __func__, {ARG(lpUserID), ARG(pstCloudDevPopulInfo)}, TAVRIN_E_CLOUD_POPULATION,
        [&] { TLOG(4, "Get cloud device population fail, cloud count userID : %p ", lpUserID); },
        [&] {
            tagCIRRADevPopulation stPopulation{};
            const int iResult = CIRRA_GetDevPopulation(lpUserID, &stPopulation);
            if (iResult == 1) {
                pstCloudDevPopulInfo->dwPopulValue1 = stPopulation.dwDeviceNum;
                pstCloudDevPopulInfo->dwPopulValue2 = stPopulation.dwOnlineNum;
            }
            return iResult;
        });
}

void* TAVRIN_FindCloudDevChlList(void* lpUserID, const char* pszDeviceSN)
{
    return cloudCall<void*>(__func__, {ARG(lpUserID), ARG(pszDeviceSN)}, nullptr, [&]() -> void* {
        const auto fail = [&]() -> void* {
            setLastError(TAVRIN_E_CLOUD_CHANNEL_LIST);
            TLOG(4, "TAVRIN_FindCloudDevChlList. Find cloud device channel list fail, user id : %p", lpUserID);
            return nullptr;
        };
        const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
        if (!registry)
            return fail();
        // The cloud's list is read whole into one of ours, which the account owns, and closed at once.
        void* pCloudList = CIRRA_GetDeviceCHLList(lpUserID, pszDeviceSN);
        if (!pCloudList)
            return fail();
        auto pList = std::make_unique<CCloudDevChlQryList>();
        tagCIRRADevChlInfo stChannel{};
        while (CIRRA_FindNextDevChlInfo(pCloudList, &stChannel) == 1) {
            pList->push(stChannel);
            stChannel = tagCIRRADevChlInfo{};
        }
        CIRRA_FindCloseDevChlList(pCloudList);
        void* pHandle = registry->cloudAccounts().addChannelList(lpUserID, pList.get());
        if (!pHandle)
            return fail();
        pList.release();
        return pHandle;
    });
}

int32_t TAVRIN_FindNextCloudDevChlInfo(void* lpFindHandle, tagTAVRINCloudDevChlInfo* pstCloudDevChlInfo)
{
    static_assert(sizeof(tagCIRRADevChlInfo) == sizeof(tagTAVRINCloudDevChlInfo));
    return cloudCall<std::int32_t>(
        __func__, {ARG(lpFindHandle), ARG(pstCloudDevChlInfo)}, TAVRIN_FALSE, [&]() -> std::int32_t {
            const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
            tagCIRRADevChlInfo stChannel{};
            const int iResult = registry ? registry->cloudAccounts().nextChannel(lpFindHandle, stChannel)
                                         : static_cast<int>(TAVRIN_E_FIND_HANDLE_NOT_FOUND);
            if (iResult == TAVRIN_E_FIND_HANDLE_NOT_FOUND) {
                TLOG(4, "TAVRIN_FindNextCloudDevChlInfo. Find handle not exist : %p", lpFindHandle);
                setLastError(iResult);
                return TAVRIN_FALSE;
            }
            if (iResult != 0) {
                TLOG(4, "TAVRIN_FindNextCloudDevChlInfo. Find end, list size : %d", 0);
                setLastError(iResult);
                return TAVRIN_FALSE;
            }
            std::memcpy(pstCloudDevChlInfo, &stChannel, sizeof stChannel);
            return TAVRIN_TRUE;
        });
}

int32_t TAVRIN_FindCloseCloudDevChlList(void* lpFindHandle)
{
    return cloudCall<std::int32_t>(__func__, {ARG(lpFindHandle)}, TAVRIN_FALSE, [&]() -> std::int32_t {
        const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
        if (registry && registry->cloudAccounts().closeChannelList(lpFindHandle))
            TLOG(4, "Close find cloud device channel list succeed, find handle : %p", lpFindHandle);
        return TAVRIN_TRUE;
    });
}
