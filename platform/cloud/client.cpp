// The cloud client's frame: handle tables, last error, settings, the request frame, field copying, lists, login.

#include "platform/cloud/client.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <vector>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/http.h"

namespace ns_OstrelDEV {

static_assert(sizeof(tagCIRRALoginNatInfo) == 2808 && offsetof(tagCIRRALoginNatInfo, dwHttpPort) == 1020 &&
              offsetof(tagCIRRALoginNatInfo, dwSdkPort) == 1028 && offsetof(tagCIRRALoginNatInfo, dwLivePort) == 1044 &&
              offsetof(tagCIRRALoginNatInfo, szLoginUserName) == 2072 &&
              offsetof(tagCIRRALoginNatInfo, szAccessKey) == 2332 &&
              offsetof(tagCIRRALoginNatInfo, szDevSerialNum) == 2396 &&
              offsetof(tagCIRRALoginNatInfo, szEncryptKey) == 2508 &&
              offsetof(tagCIRRALoginNatInfo, szCloudTime) == 2524 &&
              offsetof(tagCIRRALoginNatInfo, szEncryptType) == 2540);
static_assert(sizeof(tagCIRRADeviceNetWork) == 524 && offsetof(tagCIRRADeviceNetWork, dwNetWorkMode) == 32 &&
              offsetof(tagCIRRADeviceNetWork, dwRtspPort) == 40);
static_assert(sizeof(tagCIRRADevInfo) == 1360 && offsetof(tagCIRRADevInfo, dwOnline) == 664 &&
              offsetof(tagCIRRADevInfo, szVersion) == 676 && offsetof(tagCIRRADevInfo, llAddTime) == 952 &&
              offsetof(tagCIRRADevInfo, dwLiveNum) == 1220);
static_assert(sizeof(tagCIRRADevPageFindCond) == 2380 && sizeof(tagCIRRADevBaseInfo) == 576 &&
              sizeof(tagCIRRADevBindInfo) == 576 && sizeof(tagCIRRADevPopulation) == 136 &&
              sizeof(tagCIRRADevChlInfo) == 1200 && sizeof(tagCIRRAShareEntry) == 388 &&
              sizeof(tagCIRRAShareTarget) == 196 && sizeof(tagCIRRAShareRecord) == 1240 &&
              sizeof(tagCIRRAOrgList) == 25476 && sizeof(tagCIRRAOrgInfo) == 396);
static_assert(sizeof(void*) != 8 ||
              (offsetof(tagCIRRADevShareInfo, dwEntryNum) == 536 &&
               offsetof(tagCIRRADevShareInfo, pstEntryList) == 544 && offsetof(tagCIRRADevShareCfg, dwSize) == 792 &&
               offsetof(tagCIRRADevShareCfg, pstTargetList) == 800 && sizeof(tagCIRRADevShareCfg) == 1064));

namespace {

thread_local int t_iLastError = 0;

constexpr long kDefaultTimeout = 10;
constexpr int kDefaultPayLoad = 1400;

struct CCirraAccount {
    std::string strSrvUrl;
    std::string strUser;
    std::string strToken;
    std::map<std::string, std::string> mapPullStreams; // request ID to live ID
};

struct CCirraConnection {
    std::uintptr_t uAccount;
    std::string strConnectionID;
};

// Every handle of the client. Handles are numbers from one counter, so a closed handle never names a new object.
struct CCirraTables {
    std::mutex oMutex;
    std::uintptr_t uNext = 0x1000;
    long lTimeout = kDefaultTimeout;
    int iPayLoad = kDefaultPayLoad;
    std::map<std::uintptr_t, CCirraAccount> mapAccounts;
    std::map<std::uintptr_t, CCirraList> mapLists;
    std::map<std::uintptr_t, CCirraConnection> mapConnections;

    std::uintptr_t newHandle() { return uNext += 0x10; }
};

CCirraTables& tables()
{
    static CCirraTables* s_pTables = new CCirraTables; // never destroyed: calls may come during exit
    return *s_pTables;
}

std::uintptr_t idOf(const void* pvHandle)
{
    return reinterpret_cast<std::uintptr_t>(pvHandle);
}

void* handleOf(std::uintptr_t uId)
{
    return reinterpret_cast<void*>(uId);
}

int transportCode(int iCurlCode)
{
    switch (iCurlCode) {
    case CURLE_OPERATION_TIMEDOUT:
        return CIRRA_ERR_TIMEOUT;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
        return CIRRA_ERR_CERTIFICATE;
    case CURLE_OUT_OF_MEMORY:
        return CIRRA_ERR_MEMORY;
    default:
        return CIRRA_ERR_NETWORK;
    }
}

} // namespace

int cirraFail(int iCode)
{
    t_iLastError = iCode;
    return 0;
}

void* cirraFailHandle(int iCode)
{
    t_iLastError = iCode;
    return nullptr;
}

long cirraTimeout()
{
    std::lock_guard<std::mutex> guard(tables().oMutex);
    return tables().lTimeout;
}

int cirraPayLoad()
{
    std::lock_guard<std::mutex> guard(tables().oMutex);
    return tables().iPayLoad;
}

bool cirraTerminated(const char* pszText, std::size_t uSize)
{
    return pszText && std::memchr(pszText, '\0', uSize) != nullptr;
}

int cirraCopyText(const char* pszText, char* pszOut, std::size_t uSize)
{
    const std::size_t uLength = std::strlen(pszText);
    if (uLength >= uSize)
        return CIRRA_ERR_TOO_LONG;
    std::memcpy(pszOut, pszText, uLength + 1);
    return 0;
}

int cirraReadFields(const cJSON* pObject, void* pvRecord, const CCirraField* pstFields, std::size_t uCount)
{
    if (!cJSON_IsObject(pObject))
        return CIRRA_ERR_REPLY;
    char* pRecord = static_cast<char*>(pvRecord);
    for (std::size_t i = 0; i < uCount; ++i) {
        const CCirraField& field = pstFields[i];
        const cJSON* pItem = cJSON_GetObjectItemCaseSensitive(pObject, field.pszKey);
        if (!pItem)
            continue;
        char* pField = pRecord + field.uOffset;
        if (field.eKind == CCirraField::Kind::Text) {
            if (!cJSON_IsString(pItem))
                return CIRRA_ERR_REPLY;
            if (const int iCode = cirraCopyText(pItem->valuestring, pField, field.uSize))
                return iCode;
            continue;
        }
        if (!cJSON_IsNumber(pItem))
            return CIRRA_ERR_REPLY;
        const double dValue = pItem->valuedouble;
        if (field.eKind == CCirraField::Kind::Int32) {
            if (dValue < INT32_MIN || dValue > INT32_MAX)
                return CIRRA_ERR_REPLY;
            const int32_t iValue = static_cast<int32_t>(dValue);
            std::memcpy(pField, &iValue, sizeof iValue);
        } else {
            // cJSON keeps numbers as doubles: integers beyond 2^53 are not exact, which no value here needs.
            if (dValue < -9.2e18 || dValue > 9.2e18)
                return CIRRA_ERR_REPLY;
            const int64_t llValue = static_cast<int64_t>(dValue);
            std::memcpy(pField, &llValue, sizeof llValue);
        }
    }
    return 0;
}

int cirraWriteFields(cJSON* pObject, const void* pvRecord, const CCirraField* pstFields, std::size_t uCount)
{
    const char* pRecord = static_cast<const char*>(pvRecord);
    for (std::size_t i = 0; i < uCount; ++i) {
        const CCirraField& field = pstFields[i];
        const char* pField = pRecord + field.uOffset;
        cJSON* pItem = nullptr;
        if (field.eKind == CCirraField::Kind::Text) {
            if (!cirraTerminated(pField, field.uSize))
                return CIRRA_ERR_PARAM;
            pItem = cJSON_CreateString(pField);
        } else if (field.eKind == CCirraField::Kind::Int32) {
            int32_t iValue = 0;
            std::memcpy(&iValue, pField, sizeof iValue);
            pItem = cJSON_CreateNumber(iValue);
        } else {
            int64_t llValue = 0;
            std::memcpy(&llValue, pField, sizeof llValue);
            pItem = cJSON_CreateNumber(static_cast<double>(llValue));
        }
        if (!pItem || !cJSON_AddItemToObject(pObject, field.pszKey, pItem)) {
            cJSON_Delete(pItem);
            return CIRRA_ERR_MEMORY;
        }
    }
    return 0;
}

bool cirraServerUrl(const char* pszSrvUrl, std::string& strUrl)
{
    if (!pszSrvUrl || !*pszSrvUrl)
        return false;
    for (const char* p = pszSrvUrl; *p; ++p)
        if (static_cast<unsigned char>(*p) <= ' ' || *p == 0x7f)
            return false;
    strUrl = pszSrvUrl;
    if (strUrl.compare(0, 7, "http://") != 0 && strUrl.compare(0, 8, "https://") != 0)
        strUrl.insert(0, "https://");
    while (!strUrl.empty() && strUrl.back() == '/')
        strUrl.pop_back();
    return strUrl.find("://") + 3 < strUrl.size();
}

int cirraPost(const std::string& strSrvUrl, const char* pszToken, const char* pszOperation, cJSON* pBody,
              CCirraReply& reply)
{
    CJsonPtr pOwned(pBody ? pBody : cJSON_CreateObject());
    if (!pOwned)
        return CIRRA_ERR_MEMORY;
    std::unique_ptr<char, void (*)(void*)> pText(cJSON_PrintUnformatted(pOwned.get()), cJSON_free);
    if (!pText)
        return CIRRA_ERR_MEMORY;

    const std::string strUrl =
        pszOperation[0] == '/' ? strSrvUrl + pszOperation : strSrvUrl + "/cirra/v1/" + pszOperation;
    const long lTimeout = cirraTimeout();
    HttpRequest request;
    request.pszLogName = "Cloud request";
    request.pszUrl = strUrl.c_str();
    request.eMethod = HttpRequest::Method::Post;
    request.pszBody = pText.get();
    request.vecHeaders = {"Content-Type: application/json", "Accept: application/json"};
    if (pszToken)
        request.vecHeaders.push_back(std::string("Authorization: Bearer ") + pszToken);
    request.lConnectTimeout = lTimeout;
    request.lTimeout = lTimeout;
    const HttpReply http = CHttp::exchange(request);
    const std::string strLogUrl = CCommonFuncDEV::MaskUrl(strUrl); // the application's address may hold a password
    if (!http.bHandle)
        return CIRRA_ERR_MEMORY;
    if (!http.ok()) {
        const int iCode = transportCode(http.iCurlCode);
        TLOG(4, "Cloud request fail, url : %s, curl code : %d, cloud code : %d", strLogUrl.c_str(), http.iCurlCode,
             iCode);
        return iCode;
    }

    reply.pRoot.reset(cJSON_Parse(http.strBody.c_str()));
    const cJSON* pCode = reply.item("code");
    if (!cJSON_IsObject(reply.pRoot.get()) || !cJSON_IsNumber(pCode)) {
        const int iCode = http.lStatus == 401 ? CIRRA_ERR_SESSION : CIRRA_ERR_REPLY;
        TLOG(4, "Cloud request fail, url : %s, http status : %ld, cloud code : %d", strLogUrl.c_str(), http.lStatus,
             iCode);
        return iCode;
    }
    const int iCode = pCode->valueint;
    if (iCode != 0)
        TLOG(4, "Cloud request refused, url : %s, http status : %ld, cloud code : %d", strLogUrl.c_str(), http.lStatus,
             iCode);
    return iCode;
}

int cirraAccountPost(void* pAccount, const char* pszOperation, cJSON* pBody, CCirraReply& reply)
{
    std::string strSrvUrl;
    std::string strToken;
    if (!cirraAccountSession(idOf(pAccount), strSrvUrl, strToken)) {
        cJSON_Delete(pBody);
        return CIRRA_ERR_HANDLE;
    }
    return cirraPost(strSrvUrl, strToken.c_str(), pszOperation, pBody, reply);
}

cJSON* cirraBody(std::initializer_list<CCirraMember> members, int& iCode)
{
    iCode = CIRRA_ERR_PARAM;
    for (const CCirraMember& member : members)
        if (member.bText && !member.pszText)
            return nullptr;
    iCode = CIRRA_ERR_MEMORY;
    CJsonPtr pBody(cJSON_CreateObject());
    if (!pBody)
        return nullptr;
    for (const CCirraMember& member : members) {
        const cJSON* pItem =
            member.bText ? cJSON_AddStringToObject(pBody.get(), member.pszKey, member.pszText)
                         : cJSON_AddNumberToObject(pBody.get(), member.pszKey, static_cast<double>(member.llNumber));
        if (!pItem)
            return nullptr;
    }
    iCode = 0;
    return pBody.release();
}

int cirraCall(void* pAccount, const char* pszOperation, std::initializer_list<CCirraMember> members,
              CCirraReply* pReply)
{
    int iCode = 0;
    cJSON* pBody = cirraBody(members, iCode);
    if (!pBody)
        return cirraFail(iCode);
    CCirraReply reply;
    if ((iCode = cirraAccountPost(pAccount, pszOperation, pBody, pReply ? *pReply : reply)))
        return cirraFail(iCode);
    return 1;
}

bool cirraAccountSession(std::uintptr_t uAccount, std::string& strSrvUrl, std::string& strToken)
{
    std::lock_guard<std::mutex> guard(tables().oMutex);
    const auto it = tables().mapAccounts.find(uAccount);
    if (it == tables().mapAccounts.end())
        return false;
    strSrvUrl = it->second.strSrvUrl;
    strToken = it->second.strToken;
    return true;
}

void* cirraOpenList(void* pAccount, CCirraList::Kind eKind, const char* pszOperation, cJSON* pBody,
                    const char* pszMember)
{
    CCirraReply reply;
    if (const int iCode = cirraAccountPost(pAccount, pszOperation, pBody, reply))
        return cirraFailHandle(iCode);
    const cJSON* pItems = reply.item(pszMember);
    if (!cJSON_IsArray(pItems))
        return cirraFailHandle(CIRRA_ERR_REPLY);

    CCirraTables& t = tables();
    std::lock_guard<std::mutex> guard(t.oMutex);
    if (t.mapAccounts.count(idOf(pAccount)) == 0) // logged out meanwhile
        return cirraFailHandle(CIRRA_ERR_HANDLE);
    const std::uintptr_t uList = t.newHandle();
    CCirraList& list = t.mapLists[uList];
    list.eKind = eKind;
    list.uAccount = idOf(pAccount);
    list.pItems = pItems;
    list.pRoot = std::move(reply.pRoot);
    return handleOf(uList);
}

int cirraNextItem(void* pList, CCirraList::Kind eKind, int iEndCode, int (*pfnRead)(const cJSON*, void*),
                  void* pvRecord)
{
    std::lock_guard<std::mutex> guard(tables().oMutex);
    const auto it = tables().mapLists.find(idOf(pList));
    if (it == tables().mapLists.end() || it->second.eKind != eKind)
        return cirraFail(CIRRA_ERR_HANDLE);
    CCirraList& list = it->second;
    const cJSON* pItem = cJSON_GetArrayItem(list.pItems, list.iNext);
    if (!pItem)
        return cirraFail(iEndCode);
    ++list.iNext;
    if (const int iCode = pfnRead(pItem, pvRecord))
        return cirraFail(iCode);
    return 1;
}

int cirraCloseList(void* pList, CCirraList::Kind eKind)
{
    CJsonPtr pRoot; // freed after the lock is dropped
    std::lock_guard<std::mutex> guard(tables().oMutex);
    const auto it = tables().mapLists.find(idOf(pList));
    if (it == tables().mapLists.end() || it->second.eKind != eKind)
        return cirraFail(CIRRA_ERR_HANDLE);
    pRoot = std::move(it->second.pRoot);
    tables().mapLists.erase(it);
    return 1;
}

int cirraEditPullStreams(void* pAccount, const std::function<int(std::map<std::string, std::string>&)>& edit)
{
    std::lock_guard<std::mutex> guard(tables().oMutex);
    const auto it = tables().mapAccounts.find(idOf(pAccount));
    if (it == tables().mapAccounts.end())
        return cirraFail(CIRRA_ERR_HANDLE);
    if (const int iCode = edit(it->second.mapPullStreams))
        return cirraFail(iCode);
    return 1;
}

int cirraPullStreams(void* pAccount, std::map<std::string, std::string>& mapStreams)
{
    return cirraEditPullStreams(pAccount, [&](std::map<std::string, std::string>& streams) {
        mapStreams = streams;
        return 0;
    });
}

void* cirraAddConnection(void* pAccount, const std::string& strConnectionID)
{
    std::lock_guard<std::mutex> guard(tables().oMutex);
    if (tables().mapAccounts.count(idOf(pAccount)) == 0)
        return cirraFailHandle(CIRRA_ERR_HANDLE);
    const std::uintptr_t uConnection = tables().newHandle();
    tables().mapConnections[uConnection] = {idOf(pAccount), strConnectionID};
    return handleOf(uConnection);
}

bool cirraTakeConnection(void* pConnection, std::uintptr_t& uAccount, std::string& strConnectionID)
{
    std::lock_guard<std::mutex> guard(tables().oMutex);
    const auto it = tables().mapConnections.find(idOf(pConnection));
    if (it == tables().mapConnections.end())
        return false;
    uAccount = it->second.uAccount;
    strConnectionID = it->second.strConnectionID;
    tables().mapConnections.erase(it);
    return true;
}

} // namespace ns_OstrelDEV

using namespace ns_OstrelDEV;

namespace {

/** Takes the account and everything opened through it out of the tables. */
bool removeAccount(std::uintptr_t uAccount, CCirraAccount& account, std::vector<CJsonPtr>& vecFreed)
{
    CCirraTables& t = tables();
    std::lock_guard<std::mutex> guard(t.oMutex);
    const auto it = t.mapAccounts.find(uAccount);
    if (it == t.mapAccounts.end())
        return false;
    account = std::move(it->second);
    t.mapAccounts.erase(it);
    for (auto list = t.mapLists.begin(); list != t.mapLists.end();) {
        if (list->second.uAccount == uAccount) {
            vecFreed.push_back(std::move(list->second.pRoot));
            list = t.mapLists.erase(list);
        } else {
            ++list;
        }
    }
    for (auto connection = t.mapConnections.begin(); connection != t.mapConnections.end();)
        connection = connection->second.uAccount == uAccount ? t.mapConnections.erase(connection) : ++connection;
    return true;
}

void sendLogout(const CCirraAccount& account)
{
    CCirraReply reply;
    cirraPost(account.strSrvUrl, account.strToken.c_str(), "logout", nullptr, reply);
}

} // namespace

int CIRRA_Init()
{
    std::lock_guard<std::mutex> guard(tables().oMutex);
    tables().lTimeout = kDefaultTimeout;
    tables().iPayLoad = kDefaultPayLoad;
    return 1;
}

int CIRRA_Cleanup()
{
    std::vector<std::uintptr_t> vecAccounts;
    {
        std::lock_guard<std::mutex> guard(tables().oMutex);
        for (const auto& entry : tables().mapAccounts)
            vecAccounts.push_back(entry.first);
    }
    for (const std::uintptr_t uAccount : vecAccounts)
        CIRRA_Logout(handleOf(uAccount));
    return 1;
}

int CIRRA_GetLastError()
{
    return t_iLastError;
}

int CIRRA_SetLogPath(const char* pszLogPath)
{
    if (!pszLogPath || access(pszLogPath, W_OK | X_OK) != 0)
        return cirraFail(CIRRA_ERR_PARAM);
    return 1;
}

int CIRRA_SetT2UPayLoad(int32_t dwPayLoad)
{
    if (dwPayLoad < 1 || dwPayLoad > 65535)
        return cirraFail(CIRRA_ERR_PARAM);
    std::lock_guard<std::mutex> guard(tables().oMutex);
    tables().iPayLoad = dwPayLoad;
    return 1;
}

int CIRRA_SetTimeout(int32_t dwSeconds)
{
    if (dwSeconds < 1 || dwSeconds > 300)
        return cirraFail(CIRRA_ERR_PARAM);
    std::lock_guard<std::mutex> guard(tables().oMutex);
    tables().lTimeout = dwSeconds;
    return 1;
}

void* CIRRA_Login(const char* pszSrvUrl, const char* pszUserName, const char* pszPassword)
{
    std::string strSrvUrl;
    if (!cirraServerUrl(pszSrvUrl, strSrvUrl) || !pszUserName || !*pszUserName || !pszPassword)
        return cirraFailHandle(CIRRA_ERR_PARAM);
    int iCode = 0;
    cJSON* pBody = cirraBody({{"user", pszUserName}, {"password", pszPassword}}, iCode);
    if (!pBody)
        return cirraFailHandle(iCode);
    CCirraReply reply;
    if ((iCode = cirraPost(strSrvUrl, nullptr, "login", pBody, reply))) {
        TLOG(4, "Cloud login fail, url : %s, user : %s, cloud code : %d", CCommonFuncDEV::MaskUrl(strSrvUrl).c_str(),
             pszUserName, iCode);
        return cirraFailHandle(iCode);
    }
    const cJSON* pToken = reply.item("token");
    if (!cJSON_IsString(pToken) || !*pToken->valuestring)
        return cirraFailHandle(CIRRA_ERR_REPLY);

    std::lock_guard<std::mutex> guard(tables().oMutex);
    const std::uintptr_t uAccount = tables().newHandle();
    CCirraAccount& account = tables().mapAccounts[uAccount];
    account.strSrvUrl = strSrvUrl;
    account.strUser = pszUserName;
    account.strToken = pToken->valuestring;
    return handleOf(uAccount);
}

int CIRRA_Logout(void* pAccount)
{
    CCirraAccount account;
    std::vector<CJsonPtr> vecFreed;
    if (!removeAccount(idOf(pAccount), account, vecFreed))
        return cirraFail(CIRRA_ERR_HANDLE);
    vecFreed.clear();
    sendLogout(account);
    return 1;
}
