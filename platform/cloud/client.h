// What the cloud client's source files share: the handle tables, the request frame and the field copier.
#pragma once

#include <cjson/cJSON.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/cloud/cirra.h"

namespace ns_OstrelDEV {

struct CJsonDeleter {
    void operator()(cJSON* pJson) const { cJSON_Delete(pJson); }
};
using CJsonPtr = std::unique_ptr<cJSON, CJsonDeleter>;

/** Stores the calling thread's cloud code and returns 0 (or null through failHandle). */
int cirraFail(int iCode);
void* cirraFailHandle(int iCode);

/** One member of a reply or request object and the record field that it fills or comes from. */
struct CCirraField {
    enum class Kind { Text, Int32, Int64 };
    const char* pszKey;
    Kind eKind;
    std::size_t uOffset;
    std::size_t uSize; // of a text field, its terminator included
};

#define CIRRA_TEXT(record, field, key)                                                                                 \
    {                                                                                                                  \
        key, CCirraField::Kind::Text, offsetof(record, field), sizeof(record::field)                                   \
    }
#define CIRRA_INT(record, field, key)                                                                                  \
    {                                                                                                                  \
        key, CCirraField::Kind::Int32, offsetof(record, field), 4                                                      \
    }
#define CIRRA_INT64(record, field, key)                                                                                \
    {                                                                                                                  \
        key, CCirraField::Kind::Int64, offsetof(record, field), 8                                                      \
    }

template <std::size_t N>
using CCirraFields = CCirraField const (&)[N];

/**
 * Copies the members named in the table from the object into the record. A missing member leaves its field as it
 * is; 0, CIRRA_ERR_TOO_LONG for a text that does not fit (the fields before it are written) or CIRRA_ERR_REPLY
 * for a member of the wrong type or a missing object.
 */
int cirraReadFields(const cJSON* pObject, void* pvRecord, const CCirraField* pstFields, std::size_t uCount);
template <std::size_t N>
int cirraRead(const cJSON* pObject, void* pvRecord, CCirraFields<N> fields)
{
    return cirraReadFields(pObject, pvRecord, fields, N);
}

/** Adds the record's fields to the object as members; CIRRA_ERR_PARAM for an unterminated text, else 0. */
int cirraWriteFields(cJSON* pObject, const void* pvRecord, const CCirraField* pstFields, std::size_t uCount);
template <std::size_t N>
int cirraWrite(cJSON* pObject, const void* pvRecord, CCirraFields<N> fields)
{
    return cirraWriteFields(pObject, pvRecord, fields, N);
}

/** Copies a terminated text into a buffer of iSize bytes: 0, or CIRRA_ERR_TOO_LONG and nothing written. */
int cirraCopyText(const char* pszText, char* pszOut, std::size_t uSize);
/** True when the text is terminated within uSize bytes. */
bool cirraTerminated(const char* pszText, std::size_t uSize);

/** A parsed reply: the whole object, whose members are the call's results. */
struct CCirraReply {
    CJsonPtr pRoot;
    const cJSON* item(const char* pszKey) const { return cJSON_GetObjectItemCaseSensitive(pRoot.get(), pszKey); }
};

/**
 * Posts the body (consumed; null sends "{}") to the server's operation and parses the reply. 0, or the cloud code:
 * the service's own, or one of the transport's. pszToken, when not null, travels in the Authorization header.
 */
int cirraPost(const std::string& strSrvUrl, const char* pszToken, const char* pszOperation, cJSON* pBody,
              CCirraReply& reply);
/** One member of a request body: a text or a number. */
struct CCirraMember {
    CCirraMember(const char* pszKey, const char* pszText) : pszKey(pszKey), pszText(pszText), bText(true) {}
    CCirraMember(const char* pszKey, int64_t llNumber) : pszKey(pszKey), llNumber(llNumber) {}
    const char* pszKey;
    const char* pszText = nullptr;
    int64_t llNumber = 0;
    bool bText = false;
};

/** A body of these members; null when a text is null or memory runs out (the code is in iCode). */
cJSON* cirraBody(std::initializer_list<CCirraMember> members, int& iCode);

/**
 * One request of an account with a body of the members: 1, or 0 with the code stored (CIRRA_ERR_PARAM for a null
 * text, nothing sent). The reply is kept when one is given.
 */
int cirraCall(void* pAccount, const char* pszOperation, std::initializer_list<CCirraMember> members,
              CCirraReply* pReply = nullptr);

/** The same with the account's address and session; CIRRA_ERR_HANDLE for an account that is not logged in. */
int cirraAccountPost(void* pAccount, const char* pszOperation, cJSON* pBody, CCirraReply& reply);
/** The server address as it is requested: a bare host gets https, a trailing "/" goes; false for an unusable one. */
bool cirraServerUrl(const char* pszSrvUrl, std::string& strUrl);

/** An open list: the reply's array and the position of the next record. */
struct CCirraList {
    enum class Kind { Device, ShareDevice, ShareRecord, Channel };
    Kind eKind;
    std::uintptr_t uAccount;
    CJsonPtr pRoot;
    const cJSON* pItems = nullptr;
    int iNext = 0;
};

/**
 * Posts the operation and opens a list of the reply's member pszMember (an array; a missing one is an error).
 * The list handle, or null with the code stored.
 */
void* cirraOpenList(void* pAccount, CCirraList::Kind eKind, const char* pszOperation, cJSON* pBody,
                    const char* pszMember);
/**
 * Hands the next record of a list of that kind to pfnRead under the table lock; the position moves on whatever
 * pfnRead says. 1, or 0 with the code stored: the end code, CIRRA_ERR_HANDLE, or pfnRead's non-zero result.
 */
int cirraNextItem(void* pList, CCirraList::Kind eKind, int iEndCode, int (*pfnRead)(const cJSON*, void*),
                  void* pvRecord);
int cirraCloseList(void* pList, CCirraList::Kind eKind);

/** Settings that every request uses. */
long cirraTimeout();
/** The largest chunk that a relayed connection carries; the service is told it on connecting. */
int cirraPayLoad();

// Pull streams registered for keep-alive, per account: request ID to live ID.
int cirraPullStreams(void* pAccount, std::map<std::string, std::string>& mapStreams);
int cirraEditPullStreams(void* pAccount, const std::function<int(std::map<std::string, std::string>&)>& edit);

// Connections: the connection handle and the account and service ID behind it.
void* cirraAddConnection(void* pAccount, const std::string& strConnectionID);
bool cirraTakeConnection(void* pConnection, std::uintptr_t& uAccount, std::string& strConnectionID);
/** The server address and token of an account, for a request after its handle may have gone. */
bool cirraAccountSession(std::uintptr_t uAccount, std::string& strSrvUrl, std::string& strToken);

} // namespace ns_OstrelDEV
