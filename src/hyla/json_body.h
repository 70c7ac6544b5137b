// A request body under construction: members are added in order, and one failed allocation anywhere makes the
// whole body fail once, at the end, instead of being sent with a member missing.
#pragma once

#include <cjson/cJSON.h>

#include <memory>

namespace ns_OstrelDEV {

class JsonBody {
public:
    JsonBody() : m_pRoot(cJSON_CreateObject()) {}

    /** False when any member could not be made; the operation then fails with 7. */
    bool ok() const { return m_pRoot && !m_bFailed; }
    cJSON* root() const { return m_pRoot.get(); }

    /** A new object member of `pParent`, or of an array when `pszKey` is null. */
    cJSON* object(cJSON* pParent, const char* pszKey = nullptr) { return add(pParent, pszKey, cJSON_CreateObject()); }
    cJSON* array(cJSON* pParent, const char* pszKey) { return add(pParent, pszKey, cJSON_CreateArray()); }
    void number(cJSON* pParent, const char* pszKey, double dValue) { add(pParent, pszKey, cJSON_CreateNumber(dValue)); }
    void string(cJSON* pParent, const char* pszKey, const char* pszValue)
    {
        add(pParent, pszKey, cJSON_CreateString(pszValue));
    }
    void boolean(cJSON* pParent, const char* pszKey, bool bValue) { add(pParent, pszKey, cJSON_CreateBool(bValue)); }

private:
    cJSON* add(cJSON* pParent, const char* pszKey, cJSON* pItem)
    {
        const bool bAdded =
            pParent && pItem &&
            (pszKey ? cJSON_AddItemToObject(pParent, pszKey, pItem) : cJSON_AddItemToArray(pParent, pItem));
        if (!bAdded) {
            cJSON_Delete(pItem);
            m_bFailed = true;
            return nullptr;
        }
        return pItem;
    }

    struct Free {
        void operator()(cJSON* pJson) const { cJSON_Delete(pJson); }
    };
    std::unique_ptr<cJSON, Free> m_pRoot;
    bool m_bFailed = false;
};

} // namespace ns_OstrelDEV
