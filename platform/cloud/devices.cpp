// The account's devices: lists and look-ups, registration and renaming, sharing, organisations, channel lists.

#include <cstring>
#include <vector>

#include "platform/cloud/client.h"

using namespace ns_OstrelDEV;

namespace {

using Kind = CCirraList::Kind;

const CCirraField gastDevFields[] = {
    CIRRA_TEXT(tagCIRRADevInfo, szIPAddr, "ip"),
    CIRRA_TEXT(tagCIRRADevInfo, szDevUserName, "devUserName"),
    CIRRA_TEXT(tagCIRRADevInfo, szDevName, "name"),
    CIRRA_TEXT(tagCIRRADevInfo, szDevModel, "model"),
    CIRRA_TEXT(tagCIRRADevInfo, szDevSerialNum, "serial"),
    CIRRA_INT(tagCIRRADevInfo, dwOnline, "online"),
    CIRRA_INT(tagCIRRADevInfo, dwChannelNum, "channels"),
    CIRRA_INT(tagCIRRADevInfo, dwDevType, "type"),
    CIRRA_TEXT(tagCIRRADevInfo, szVersion, "version"),
    CIRRA_INT(tagCIRRADevInfo, dwShared, "shared"),
    CIRRA_INT(tagCIRRADevInfo, dwOrgID, "org"),
    CIRRA_INT(tagCIRRADevInfo, dwStatus, "status"),
    CIRRA_INT64(tagCIRRADevInfo, llAddTime, "addTime"),
    CIRRA_TEXT(tagCIRRADevInfo, szRemark, "remark"),
    CIRRA_INT(tagCIRRADevInfo, dwLiveNum, "liveNum"),
};

const CCirraField gastBaseFields[] = {
    CIRRA_TEXT(tagCIRRADevBaseInfo, szDevUserName, "devUserName"), CIRRA_TEXT(tagCIRRADevBaseInfo, szDevName, "name"),
    CIRRA_TEXT(tagCIRRADevBaseInfo, szDevSerialNum, "serial"),     CIRRA_INT(tagCIRRADevBaseInfo, dwDevType, "type"),
    CIRRA_INT(tagCIRRADevBaseInfo, dwChannelNum, "channels"),
};

const CCirraField gastShareFields[] = {
    CIRRA_INT(tagCIRRADevShareInfo, dwShareState, "state"),
    CIRRA_INT64(tagCIRRADevShareInfo, llShareTime, "time"),
    CIRRA_TEXT(tagCIRRADevShareInfo, szDevUserName, "devUserName"),
    CIRRA_TEXT(tagCIRRADevShareInfo, szDevName, "name"),
};

const CCirraField gastShareEntryFields[] = {
    CIRRA_TEXT(tagCIRRAShareEntry, szAccount, "account"),
    CIRRA_INT(tagCIRRAShareEntry, dwRights, "rights"),
};

const CCirraField gastShareCfgFields[] = {
    CIRRA_INT64(tagCIRRADevShareCfg, llExpireTime, "expire"),
    CIRRA_TEXT(tagCIRRADevShareCfg, szDevUserName, "devUserName"),
    CIRRA_TEXT(tagCIRRADevShareCfg, szDevName, "name"),
    CIRRA_TEXT(tagCIRRADevShareCfg, szRemark, "remark"),
};

const CCirraField gastTargetFields[] = {
    CIRRA_TEXT(tagCIRRAShareTarget, szTarget, "target"),
    CIRRA_INT(tagCIRRAShareTarget, dwTargetValue, "rights"),
};

const CCirraField gastRecordFields[] = {
    CIRRA_INT64(tagCIRRAShareRecord, llRecordTime, "time"),
    CIRRA_TEXT(tagCIRRAShareRecord, szDevSerialNum, "serial"),
    CIRRA_TEXT(tagCIRRAShareRecord, szFromUser, "from"),
    CIRRA_TEXT(tagCIRRAShareRecord, szToUser, "to"),
    CIRRA_TEXT(tagCIRRAShareRecord, szDevUserName, "devUserName"),
    CIRRA_TEXT(tagCIRRAShareRecord, szDevName, "name"),
    CIRRA_TEXT(tagCIRRAShareRecord, szAction, "action"),
    CIRRA_TEXT(tagCIRRAShareRecord, szRemark, "remark"),
};

const CCirraField gastOrgFields[] = {
    CIRRA_INT(tagCIRRAOrgInfo, dwOrgID, "id"),
    CIRRA_INT(tagCIRRAOrgInfo, dwParentID, "parent"),
    CIRRA_TEXT(tagCIRRAOrgInfo, szOrgName, "name"),
};

const CCirraField gastBindFields[] = {
    CIRRA_TEXT(tagCIRRADevBindInfo, szDevUserName, "devUserName"),
    CIRRA_TEXT(tagCIRRADevBindInfo, szDevSerialNum, "serial"),
    CIRRA_INT(tagCIRRADevBindInfo, dwChannelNo, "channel"),
};

const CCirraField gastPopulationFields[] = {
    CIRRA_INT(tagCIRRADevPopulation, dwDeviceNum, "devices"),
    CIRRA_INT(tagCIRRADevPopulation, dwOnlineNum, "online"),
};

const CCirraField gastChannelFields[] = {
    CIRRA_INT(tagCIRRADevChlInfo, dwChannelNo, "channel"), CIRRA_INT(tagCIRRADevChlInfo, dwOnline, "online"),
    CIRRA_TEXT(tagCIRRADevChlInfo, szChannelName, "name"), CIRRA_TEXT(tagCIRRADevChlInfo, szDevSerialNum, "serial"),
    CIRRA_TEXT(tagCIRRADevChlInfo, szChannelID, "id"),
};

constexpr int kMaxShareTargets = 64;

template <typename Record, std::size_t N>
int readZeroed(const cJSON* pItem, Record* pstRecord, CCirraFields<N> fields)
{
    std::memset(pstRecord, 0, sizeof(Record));
    return cirraRead(pItem, pstRecord, fields);
}

int readDevice(const cJSON* pItem, void* pvRecord)
{
    return readZeroed(pItem, static_cast<tagCIRRADevInfo*>(pvRecord), gastDevFields);
}

int readRecord(const cJSON* pItem, void* pvRecord)
{
    return readZeroed(pItem, static_cast<tagCIRRAShareRecord*>(pvRecord), gastRecordFields);
}

int readChannel(const cJSON* pItem, void* pvRecord)
{
    return readZeroed(pItem, static_cast<tagCIRRADevChlInfo*>(pvRecord), gastChannelFields);
}

// A share-device record keeps the caller's entry array and its room; the entries are cut to that room.
int readShare(const cJSON* pItem, void* pvRecord)
{
    tagCIRRADevShareInfo& share = *static_cast<tagCIRRADevShareInfo*>(pvRecord);
    const int iRoom = share.pstEntryList && share.dwEntryNum > 0 ? share.dwEntryNum : 0;
    tagCIRRAShareEntry* pstEntries = share.pstEntryList;
    std::memset(&share, 0, sizeof share);
    share.pstEntryList = pstEntries;
    if (const int iCode = cirraRead(pItem, &share, gastShareFields))
        return iCode;
    const cJSON* pEntries = cJSON_GetObjectItemCaseSensitive(pItem, "entries");
    if (pEntries && !cJSON_IsArray(pEntries))
        return CIRRA_ERR_REPLY;
    const cJSON* pEntry = pEntries ? pEntries->child : nullptr;
    for (; pEntry && share.dwEntryNum < iRoom; pEntry = pEntry->next) {
        tagCIRRAShareEntry& entry = pstEntries[share.dwEntryNum];
        if (const int iCode = readZeroed(pEntry, &entry, gastShareEntryFields))
            return iCode;
        ++share.dwEntryNum;
    }
    return 0;
}

/** Reads the reply member pszMember into a record of the caller only when all of it fits. */
template <typename Record>
int readOut(const CCirraReply& reply, const char* pszMember, int (*pfnRead)(const cJSON*, void*), Record* pstOut)
{
    Record record = *pstOut;
    if (const int iCode = pfnRead(reply.item(pszMember), &record))
        return cirraFail(iCode);
    *pstOut = record;
    return 1;
}

int readBase(const cJSON* pItem, void* pvRecord)
{
    return readZeroed(pItem, static_cast<tagCIRRADevBaseInfo*>(pvRecord), gastBaseFields);
}

int lookUp(void* pAccount, const char* pszOperation, const char* pszKey, const char* pszValue,
           tagCIRRADevInfo* pstDevInfo)
{
    if (!pstDevInfo)
        return cirraFail(CIRRA_ERR_PARAM);
    CCirraReply reply;
    if (!cirraCall(pAccount, pszOperation, {{pszKey, pszValue}}, &reply))
        return 0;
    return readOut(reply, "device", readDevice, pstDevInfo);
}

/** Adds an array of what pfnAdd makes of each index to the body: 0, or pfnAdd's code or CIRRA_ERR_MEMORY. */
template <typename Add>
int addArray(cJSON* pBody, const char* pszKey, int iCount, Add pfnAdd)
{
    cJSON* pArray = cJSON_AddArrayToObject(pBody, pszKey);
    if (!pArray)
        return CIRRA_ERR_MEMORY;
    for (int i = 0; i < iCount; ++i) {
        cJSON* pItem = nullptr;
        if (const int iCode = pfnAdd(i, pItem)) {
            cJSON_Delete(pItem);
            return iCode;
        }
        if (!cJSON_AddItemToArray(pArray, pItem)) {
            cJSON_Delete(pItem);
            return CIRRA_ERR_MEMORY;
        }
    }
    return 0;
}

int postBody(void* pAccount, const char* pszOperation, cJSON* pBody, int iCode, CCirraReply& reply)
{
    if (iCode) {
        cJSON_Delete(pBody);
        return cirraFail(iCode);
    }
    if ((iCode = cirraAccountPost(pAccount, pszOperation, pBody, reply)))
        return cirraFail(iCode);
    return 1;
}

} // namespace

void* CIRRA_FindDevList(void* pAccount)
{
    return cirraOpenList(pAccount, Kind::Device, "device/list", nullptr, "devices");
}

void* CIRRA_FindCloudDevListV3(void* pAccount, const tagCIRRADevPageFindCond* pstCond)
{
    if (!pstCond || !cirraTerminated(pstCond->szDevName, sizeof pstCond->szDevName))
        return cirraFailHandle(CIRRA_ERR_PARAM);
    int iCode = 0;
    cJSON* pBody =
        cirraBody({{"page", pstCond->dwPageIndex}, {"size", pstCond->dwPageSize}, {"name", pstCond->szDevName}}, iCode);
    if (!pBody)
        return cirraFailHandle(iCode);
    return cirraOpenList(pAccount, Kind::Device, "device/list", pBody, "devices");
}

int CIRRA_FindNextDevInfo(void* pList, tagCIRRADevInfo* pstDevInfo)
{
    if (!pstDevInfo)
        return cirraFail(CIRRA_ERR_PARAM);
    return cirraNextItem(pList, Kind::Device, CIRRA_ERR_LIST_END, readDevice, pstDevInfo);
}

int CIRRA_FindCloseDevList(void* pList)
{
    return cirraCloseList(pList, Kind::Device);
}

int CIRRA_GetDevInfoByRegCode(void* pAccount, const char* pszRegCode, tagCIRRADevInfo* pstDevInfo)
{
    return lookUp(pAccount, "device/by-code", "regCode", pszRegCode, pstDevInfo);
}

int CIRRA_GetDevInfoByName(void* pAccount, const char* pszDevName, tagCIRRADevInfo* pstDevInfo)
{
    return lookUp(pAccount, "device/by-name", "name", pszDevName, pstDevInfo);
}

int CIRRA_AddDevice(void* pAccount, const char* pszRegCode, const char* pszDevName, tagCIRRADevBaseInfo* pstDevBase)
{
    if (!pstDevBase)
        return cirraFail(CIRRA_ERR_PARAM);
    CCirraReply reply;
    if (!cirraCall(pAccount, "device/add", {{"regCode", pszRegCode}, {"name", pszDevName}}, &reply))
        return 0;
    return readOut(reply, "device", readBase, pstDevBase);
}

int CIRRA_ModifyDevName(void* pAccount, const char* pszDevUserName, const char* pszDevName)
{
    return cirraCall(pAccount, "device/rename", {{"devUserName", pszDevUserName}, {"name", pszDevName}});
}

int CIRRA_ModifyShareDevName(void* pAccount, const char* pszDevUserName, const char* pszDevName)
{
    return cirraCall(pAccount, "share/rename", {{"devUserName", pszDevUserName}, {"name", pszDevName}});
}

int CIRRA_DeleteDevice(void* pAccount, const char* pszDevUserName)
{
    return cirraCall(pAccount, "device/delete", {{"devUserName", pszDevUserName}});
}

int CIRRA_DeleteBatchCloudDevice(void* pAccount, const tagCIRRABatchDevList* pstList)
{
    if (!pstList || pstList->dwDevNum < 1 || !pstList->ppszDevUserName)
        return cirraFail(CIRRA_ERR_PARAM);
    cJSON* pBody = cJSON_CreateObject();
    int iCode = pBody ? addArray(pBody, "devices", pstList->dwDevNum,
                                 [&](int i, cJSON*& pItem) {
                                     const char* pszName = pstList->ppszDevUserName[i];
                                     if (!pszName)
                                         return static_cast<int>(CIRRA_ERR_PARAM);
                                     pItem = cJSON_CreateString(pszName);
                                     return pItem ? 0 : static_cast<int>(CIRRA_ERR_MEMORY);
                                 })
                      : static_cast<int>(CIRRA_ERR_MEMORY);
    CCirraReply reply;
    return postBody(pAccount, "device/delete-batch", pBody, iCode, reply);
}

void* CIRRA_FindDevShareInfoList(void* pAccount)
{
    return cirraOpenList(pAccount, Kind::ShareDevice, "share/list", nullptr, "shares");
}

int CIRRA_FindNextDevShareInfo(void* pList, tagCIRRADevShareInfo* pstShareInfo)
{
    if (!pstShareInfo)
        return cirraFail(CIRRA_ERR_PARAM);
    return cirraNextItem(pList, Kind::ShareDevice, CIRRA_ERR_LIST_END, readShare, pstShareInfo);
}

int CIRRA_FindCloseDevShareInfoList(void* pList)
{
    return cirraCloseList(pList, Kind::ShareDevice);
}

int CIRRA_GetDevShareInfoByName(void* pAccount, const char* pszDevUserName, tagCIRRADevShareInfo* pstShareInfo)
{
    if (!pstShareInfo)
        return cirraFail(CIRRA_ERR_PARAM);
    CCirraReply reply;
    if (!cirraCall(pAccount, "share/by-name", {{"devUserName", pszDevUserName}}, &reply))
        return 0;
    // The entries go straight into the caller's array, so a failure may leave some written there.
    if (const int iCode = readShare(reply.item("share"), pstShareInfo))
        return cirraFail(iCode);
    return 1;
}

int CIRRA_StartDeviceShare(void* pAccount, tagCIRRADevShareCfg* pstShareCfg)
{
    if (!pstShareCfg || pstShareCfg->dwSize < 1 || pstShareCfg->dwSize > kMaxShareTargets ||
        !pstShareCfg->pstTargetList)
        return cirraFail(CIRRA_ERR_PARAM);
    tagCIRRAShareTarget* pstTargets = pstShareCfg->pstTargetList;
    cJSON* pBody = cJSON_CreateObject();
    int iCode = pBody ? cirraWrite(pBody, pstShareCfg, gastShareCfgFields) : static_cast<int>(CIRRA_ERR_MEMORY);
    if (!iCode)
        iCode = addArray(pBody, "targets", pstShareCfg->dwSize, [&](int i, cJSON*& pItem) {
            pItem = cJSON_CreateObject();
            return pItem ? cirraWrite(pItem, &pstTargets[i], gastTargetFields) : static_cast<int>(CIRRA_ERR_MEMORY);
        });
    CCirraReply reply;
    if (!postBody(pAccount, "share/start", pBody, iCode, reply))
        return 0;

    // The service answers with the rights it granted, target by target in the order sent.
    const cJSON* pGranted = reply.item("targets");
    int i = 0;
    for (const cJSON* pItem = cJSON_IsArray(pGranted) ? pGranted->child : nullptr; pItem && i < pstShareCfg->dwSize;
         pItem = pItem->next, ++i) {
        tagCIRRAShareTarget granted{};
        if (readZeroed(pItem, &granted, gastTargetFields) == 0 &&
            std::strcmp(granted.szTarget, pstTargets[i].szTarget) == 0)
            pstTargets[i].dwTargetValue = granted.dwTargetValue;
    }
    return 1;
}

int CIRRA_StopDeviceShare(void* pAccount, const char* pszDevUserName, int32_t dwShareParam, const char* pszTarget)
{
    return cirraCall(pAccount, "share/stop",
                     {{"devUserName", pszDevUserName}, {"param", dwShareParam}, {"target", pszTarget}});
}

int CIRRA_StopBatchCloudDevShare(void* pAccount, const tagCIRRABatchDevShareList* pstList)
{
    if (!pstList || pstList->dwNum < 1 || !pstList->pstEntries)
        return cirraFail(CIRRA_ERR_PARAM);
    cJSON* pBody = cJSON_CreateObject();
    int iCode = pBody ? addArray(pBody, "shares", pstList->dwNum,
                                 [&](int i, cJSON*& pItem) {
                                     const tagCIRRABatchShareEntry& entry = pstList->pstEntries[i];
                                     if (!cirraTerminated(entry.szDevUserName, sizeof entry.szDevUserName) ||
                                         !cirraTerminated(entry.szTarget, sizeof entry.szTarget))
                                         return static_cast<int>(CIRRA_ERR_PARAM);
                                     int iItemCode = 0;
                                     pItem = cirraBody({{"devUserName", entry.szDevUserName},
                                                        {"target", entry.szTarget},
                                                        {"param", entry.dwShareParam}},
                                                       iItemCode);
                                     return iItemCode;
                                 })
                      : static_cast<int>(CIRRA_ERR_MEMORY);
    CCirraReply reply;
    return postBody(pAccount, "share/stop-batch", pBody, iCode, reply);
}

void* CIRRA_FindDevShareRecordList(void* pAccount)
{
    return cirraOpenList(pAccount, Kind::ShareRecord, "share/records", nullptr, "records");
}

int CIRRA_FindNextDevShareRecordInfo(void* pList, tagCIRRAShareRecord* pstRecord)
{
    if (!pstRecord)
        return cirraFail(CIRRA_ERR_PARAM);
    return cirraNextItem(pList, Kind::ShareRecord, CIRRA_ERR_RECORD_END, readRecord, pstRecord);
}

int CIRRA_FindCloseDevShareRecordList(void* pList)
{
    return cirraCloseList(pList, Kind::ShareRecord);
}

int CIRRA_GetOrgList(void* pAccount, tagCIRRAOrgList* pstOrgList)
{
    if (!pstOrgList)
        return cirraFail(CIRRA_ERR_PARAM);
    CCirraReply reply;
    if (!cirraCall(pAccount, "org/list", {}, &reply))
        return 0;
    const cJSON* pOrgs = reply.item("orgs");
    if (!cJSON_IsArray(pOrgs))
        return cirraFail(CIRRA_ERR_REPLY);
    // Built aside, so that a bad entry leaves the caller's list as it was.
    std::vector<tagCIRRAOrgInfo> vecOrgs;
    for (const cJSON* pItem = pOrgs->child; pItem && vecOrgs.size() < std::size(pstOrgList->astOrg);
         pItem = pItem->next) {
        vecOrgs.emplace_back();
        if (const int iCode = readZeroed(pItem, &vecOrgs.back(), gastOrgFields))
            return cirraFail(iCode);
    }
    std::memset(pstOrgList, 0, sizeof *pstOrgList);
    pstOrgList->dwOrgNum = static_cast<int32_t>(vecOrgs.size());
    std::copy(vecOrgs.begin(), vecOrgs.end(), pstOrgList->astOrg);
    return 1;
}

int CIRRA_AddCloudOrg(void* pAccount, int32_t dwParentID, const char* pszOrgName, int32_t* pdwOrgID)
{
    if (!pdwOrgID)
        return cirraFail(CIRRA_ERR_PARAM);
    CCirraReply reply;
    if (!cirraCall(pAccount, "org/add", {{"parent", dwParentID}, {"name", pszOrgName}}, &reply))
        return 0;
    const cJSON* pID = reply.item("id");
    if (!cJSON_IsNumber(pID))
        return cirraFail(CIRRA_ERR_REPLY);
    *pdwOrgID = pID->valueint;
    return 1;
}

int CIRRA_ModifyCloudOrg(void* pAccount, int32_t dwOrgID, const char* pszOrgName)
{
    return cirraCall(pAccount, "org/rename", {{"id", dwOrgID}, {"name", pszOrgName}});
}

int CIRRA_DeleteCloudOrg(void* pAccount, int32_t dwOrgID, int32_t dwDeleteMode)
{
    return cirraCall(pAccount, "org/delete", {{"id", dwOrgID}, {"mode", dwDeleteMode}});
}

int CIRRA_AddDeviceToOrg(void* pAccount, const tagCIRRADevBindInfo* pstBindInfo, int32_t dwOrgID)
{
    if (!pstBindInfo)
        return cirraFail(CIRRA_ERR_PARAM);
    int iCode = 0;
    cJSON* pBody = cirraBody({{"org", dwOrgID}}, iCode);
    if (pBody)
        iCode = cirraWrite(pBody, pstBindInfo, gastBindFields);
    CCirraReply reply;
    return postBody(pAccount, "org/add-device", pBody, iCode, reply);
}

int CIRRA_GetDevPopulation(void* pAccount, tagCIRRADevPopulation* pstPopulation)
{
    if (!pstPopulation)
        return cirraFail(CIRRA_ERR_PARAM);
    CCirraReply reply;
    if (!cirraCall(pAccount, "device/population", {}, &reply))
        return 0;
    tagCIRRADevPopulation population{};
    if (const int iCode = cirraRead(reply.pRoot.get(), &population, gastPopulationFields))
        return cirraFail(iCode);
    *pstPopulation = population;
    return 1;
}

void* CIRRA_GetDeviceCHLList(void* pAccount, const char* pszDevSerialNum)
{
    int iCode = 0;
    cJSON* pBody = cirraBody({{"serial", pszDevSerialNum}}, iCode);
    if (!pBody)
        return cirraFailHandle(iCode);
    return cirraOpenList(pAccount, Kind::Channel, "device/channels", pBody, "channels");
}

int CIRRA_FindNextDevChlInfo(void* pList, tagCIRRADevChlInfo* pstChlInfo)
{
    if (!pstChlInfo)
        return cirraFail(CIRRA_ERR_PARAM);
    return cirraNextItem(pList, Kind::Channel, CIRRA_ERR_LIST_END, readChannel, pstChlInfo);
}

int CIRRA_FindCloseDevChlList(void* pList)
{
    return cirraCloseList(pList, Kind::Channel);
}
