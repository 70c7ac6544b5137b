// The HYLA request: what an operation asks for, the reply it gets back, and the field lists that read a reply
// into a record. An operation states its path, body, failure texts and fields; the request does the rest:
//
//     const Reply reply = get("/HYLA/V1.0/System/Thing", "Http get thing fail, retcode: %d, url: %s");
//     return reply.ok() ? reply.read(thing, kThingFields) : reply.code();
#pragma once

#include <cjson/cJSON.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "base/http.h"
#include "base/json_func.h"

namespace ns_OstrelDEV {

class CHYLAPlus;

/** How the body of a request is made. */
enum class HylaBody {
    None,      // no body at all
    Empty,     // an empty body
    Raw,       // HylaCall::strRaw as it stands
    Compact,   // HylaCall::pJson printed on one line
    Formatted, // HylaCall::pJson printed with line breaks
};

/** What one HYLA exchange is made of; an operation sets only what is its own. */
struct HylaCall {
    HttpRequest::Method eMethod = HttpRequest::Method::Get;
    std::string strPath; // "/HYLA/V1.0/..." with its query; also the Digest uri
    HylaBody eBody = HylaBody::None;
    const cJSON* pJson = nullptr;
    std::string strRaw;
    bool bRepeatBare = false; // the authenticated attempt carries no body

    long lConnectTimeout = 10; // seconds; 0 leaves libcurl's default
    long lTimeout = 10;        // seconds for each attempt; 0 sets none

    // Failure texts. A text names the exchange's result with %d, then the URL and the reply with %s, as far as it
    // names them. A null repeat text is the first one.
    const char* pszFirstFail = "";
    const char* pszRepeatFail = nullptr;
    const char* pszEnvelopeFail = "Parse responce fail, retcode : %d, url : %s, response : %s";

    bool bDataOptional = false; // the envelope needs no "Data"

    // Form upload: the file at this path goes as the one part pszFormPart of a multipart POST.
    const char* pszFormFile = nullptr;
    const char* pszFormPart = "file";
    // An upload's result: a non-zero "StatusCode" of the last reply; else 34 for a final 401, -1 for any other
    // status outside 2xx, and 0 for a 2xx reply whatever its body.
    bool bUploadResult = false;

    // Download: no envelope; the body is the payload. Into pszDownloadFile (replaced only by a complete reply),
    // else into Reply::text(). A set pszDownloadUrl is sent in place of the URL made from the device address.
    // Anything but a final 200 fails: 34 for 401, else -1.
    bool bDownload = false;
    long long llMaxDownload = -1; // not below 0: a payload in memory longer than this fails with 5, not kept
    const char* pszDownloadFile = nullptr;
    const char* pszDownloadUrl = nullptr;
};

/** One field of a record and the JSON member that it is read from and written to. */
template <class Record>
struct HylaField {
    const char* pszKey;
    void (*pfnRead)(const cJSON* pJson, const char* pszKey, Record& stRecord);
    bool (*pfnWrite)(cJSON* pJson, const char* pszKey, const Record& stRecord); // false: out of memory
};

/** @cond */
namespace detail {
template <class T>
struct MemberOf;
template <class R, class M>
struct MemberOf<M R::*> {
    using Record = R;
};

inline void readValue(const cJSON* pJson, const char* pszKey, std::int32_t& iValue)
{
    CJsonFunc::GetINT32(pJson, pszKey, iValue);
}
inline void readValue(const cJSON* pJson, const char* pszKey, std::uint32_t& uiValue)
{
    CJsonFunc::GetUINT32(pJson, pszKey, uiValue);
}
inline void readValue(const cJSON* pJson, const char* pszKey, std::string& strValue)
{
    CJsonFunc::GetStdString(pJson, pszKey, strValue);
}
template <std::size_t N>
void readValue(const cJSON* pJson, const char* pszKey, char (&szValue)[N])
{
    CJsonFunc::GetString(pJson, pszKey, szValue, static_cast<int>(N));
}

inline bool writeValue(cJSON* pJson, const char* pszKey, double dValue)
{
    return cJSON_AddNumberToObject(pJson, pszKey, dValue) != nullptr;
}
inline bool writeValue(cJSON* pJson, const char* pszKey, const std::string& strValue)
{
    return cJSON_AddStringToObject(pJson, pszKey, strValue.c_str()) != nullptr;
}
template <std::size_t N>
bool writeValue(cJSON* pJson, const char* pszKey, const char (&szValue)[N])
{
    return writeValue(pJson, pszKey, std::string(szValue, strnlen(szValue, N))); // also when unterminated
}
} // namespace detail
/** @endcond */

/**
 * A member by its type: int32 (read from a number or a decimal text), uint32 (from a number), text (cut to the
 * field). Numbers are written as numbers, texts as strings.
 */
template <auto pMember>
constexpr HylaField<typename detail::MemberOf<decltype(pMember)>::Record> field(const char* pszKey)
{
    using Record = typename detail::MemberOf<decltype(pMember)>::Record;
    return {pszKey,
            [](const cJSON* pJson, const char* pszName, Record& stRecord) {
                detail::readValue(pJson, pszName, stRecord.*pMember);
            },
            [](cJSON* pJson, const char* pszName, const Record& stRecord) {
                return detail::writeValue(pJson, pszName, stRecord.*pMember);
            }};
}

/** A flag: a number, or a JSON true or false. */
template <auto pMember>
constexpr HylaField<typename detail::MemberOf<decltype(pMember)>::Record> flag(const char* pszKey)
{
    using Record = typename detail::MemberOf<decltype(pMember)>::Record;
    return {pszKey,
            [](const cJSON* pJson, const char* pszName, Record& stRecord) {
                CJsonFunc::GetBool(pJson, pszName, stRecord.*pMember);
            },
            [](cJSON* pJson, const char* pszName, const Record& stRecord) {
                return detail::writeValue(pJson, pszName, stRecord.*pMember);
            }};
}

/** Reads the listed members of `pJson` into the record; a missing one leaves its field. */
template <class Record, std::size_t N>
void readFields(const cJSON* pJson, Record& stRecord, const HylaField<Record> (&astFields)[N])
{
    for (const HylaField<Record>& stField : astFields)
        stField.pfnRead(pJson, stField.pszKey, stRecord);
}

/** Adds the listed fields of the record to the object `pJson`, in list order: 0, or 7 when out of memory. */
template <class Record, std::size_t N>
int writeFields(cJSON* pJson, const Record& stRecord, const HylaField<Record> (&astFields)[N])
{
    for (const HylaField<Record>& stField : astFields)
        if (!stField.pfnWrite(pJson, stField.pszKey, stRecord))
            return 7;
    return 0;
}

/** The outcome of one HYLA request. It owns the parsed reply. */
class Reply {
public:
    Reply(int iCode, std::string strUrl, std::string strText);

    bool ok() const { return m_iCode == 0; }
    /** 0, or the failure's code: the HTTP client's, 5, 7, 8 (a 404 page in place of an envelope), 19 (a reply over
     *  its bound), 34, -1 or the device's "StatusCode". */
    int code() const { return m_iCode; }
    /** The envelope's "Data"; null when it has none. */
    const cJSON* data() const { return m_pData; }
    /** The reply body as received: a download's payload, or the JSON text. */
    const std::string& text() const { return m_strText; }
    const std::string& url() const { return m_strUrl; }
    /** The HTTP status of the last reply; 0 when none arrived. */
    long status() const { return m_lStatus; }

    /** Reads the listed members of "Data" into the record; 0. */
    template <class Record, std::size_t N>
    int read(Record& stRecord, const HylaField<Record> (&astFields)[N]) const
    {
        readFields(m_pData, stRecord, astFields);
        return 0;
    }

    /**
     * Appends one zero-filled record per item of the list `pszKey` of "Data", read by the fields, in reply order.
     * 0; `iMissingCode` with `pszMissing` logged when the list is missing; 41 with `pszEmpty` when it is empty.
     */
    template <class List, std::size_t N>
    int readList(const char* pszKey, List& oList, const HylaField<typename List::RecordType> (&astFields)[N],
                 int iMissingCode, const char* pszMissing, const char* pszEmpty) const
    {
        return readItems(
            pszKey, oList,
            [&](const cJSON* pItem, typename List::RecordType& stRecord) { readFields(pItem, stRecord, astFields); },
            iMissingCode, pszMissing, pszEmpty);
    }

    /** As readList, with a reader of its own: `fnRead(item, record)`. */
    template <class List, class Reader>
    int readItems(const char* pszKey, List& oList, Reader fnRead, int iMissingCode, const char* pszMissing,
                  const char* pszEmpty) const
    {
        const cJSON* pArray = nullptr;
        const int iCount = CJsonFunc::GetArray(m_pData, pszKey, pArray);
        if (iCount < 0)
            return fail(iMissingCode, pszMissing);
        if (iCount == 0)
            return fail(41, pszEmpty);
        for (const cJSON* pItem = pArray->child; pItem; pItem = pItem->next) {
            typename List::RecordType stRecord{};
            fnRead(pItem, stRecord);
            oList.push(stRecord);
        }
        return 0;
    }

    /** Logs the text (%d the exchange's result, %s the URL and then the reply) and returns `iCode`. */
    int fail(int iCode, const char* pszText) const;

private:
    friend class CHYLAPlus;

    void adopt(cJSON* pRoot, const cJSON* pData);
    void setCode(int iCode) { m_iCode = iCode; }

    struct Free {
        void operator()(cJSON* pJson) const { cJSON_Delete(pJson); }
    };

    int m_iCode;
    long m_lStatus = 0;
    std::string m_strUrl;
    std::string m_strText;
    std::unique_ptr<cJSON, Free> m_pRoot;
    const cJSON* m_pData = nullptr;
};

/** Writes the text with %d as the code and the first two %s as the URL and the reply, whose secrets are masked. */
std::string hylaMessage(const char* pszText, int iCode, const std::string& strUrl, const std::string& strReply);

/** The text with the values of members that carry secrets (passwords, PIN, keys, tokens) written as "***". */
std::string maskSecrets(const std::string& strText);

} // namespace ns_OstrelDEV
