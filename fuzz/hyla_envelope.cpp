// The reply envelope of a HYLA device, {"Response": {"StatusCode", "CreatedID", "Data"}}, as the requests and the
// permanent connection read it, and the readers that take records out of its "Data".
#include <cjson/cJSON.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "base/json_func.h"
#include "events/wan_alarm.h"
#include "hyla/hylaplus.h"
#include "tavrin/traffic.h"
#include "tavrin/xw.h"

using namespace ns_OstrelDEV;

namespace {

// Every getter on every member, as the operations' field lists do with the names they know.
void readAll(const cJSON* pObject, int iDepth)
{
    // A null pObject is a reply whose "Data" was not set. The depth limit bounds the recursion:
    // "Data" is depth 0, containers down to depth 8 are read, and one at depth 9 returns here.
    if (!pObject || iDepth > 8)
        return;
    // Elements of an array have no name, so the getters pass them over, but containers among them
    // are still walked.
    for (const cJSON* pItem = pObject->child; pItem; pItem = pItem->next) {
        const char* pszName = pItem->string;
        if (pszName) {
            std::string strText;
            // Small on purpose of the size check: a text of eight characters or more does not fit
            // with its terminator.
            char szSmall[8];
            float fValue = 0;
            std::int64_t llValue = 0;
            std::int32_t iValue = 0;
            std::uint32_t uiValue = 0;
            std::int16_t sValue = 0;
            int iFlag = 0;
            const cJSON* pArray = nullptr;
            // The getters take the parent and a name, and all run whatever the member's type, so a
            // number is also asked for as text and as an array.
            CJsonFunc::GetStdString(pObject, pszName, strText);
            CJsonFunc::GetString(pObject, pszName, szSmall, sizeof szSmall);
            CJsonFunc::GetFloat(pObject, pszName, fValue);
            CJsonFunc::GetINT64(pObject, pszName, llValue);
            CJsonFunc::GetINT32(pObject, pszName, iValue);
            CJsonFunc::GetUINT32(pObject, pszName, uiValue);
            CJsonFunc::GetINT16(pObject, pszName, sValue);
            CJsonFunc::GetBool(pObject, pszName, iFlag);
            CJsonFunc::GetArray(pObject, pszName, pArray);
            CJsonFunc::GetUIntFromJson(pItem);
            if (!strText.empty()) {
                std::uint32_t udwFormat = 0;
                CHYLAPlus::XWFormat_atoi(strText.c_str(), &udwFormat);
                CHYLAPlus::getChlIDByRes(strText);
            }
        }
        if (cJSON_IsObject(pItem)) {
            // Zeroed for each object, so that no field is left indeterminate or kept from the
            // object before.
            tagTAVRINTrafficStatisticsInfoEx stTraffic;
            std::memset(&stTraffic, 0, sizeof stTraffic);
            CHYLAPlus::parseTrafficStatisticInfo(pItem, stTraffic);
            tagTAVRINXWDecodeInfo stDecode;
            std::memset(&stDecode, 0, sizeof stDecode);
            CHYLAPlus::praseXWDecodeInfo(pItem, stDecode);
        }
        if (cJSON_IsObject(pItem) || cJSON_IsArray(pItem))
            readAll(pItem, iDepth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    // The copy supplies the terminator that the input lacks; through c_str(), a zero byte inside
    // ends the text early.
    const std::string strText(reinterpret_cast<const char*>(pucData), uiSize);
    int iStatus = 0;
    cJSON* pData = nullptr;
    cJSON* pRoot = nullptr;
    if (CHYLAPlus::parseResponse(strText.c_str(), iStatus, &pData, &pRoot) == 0)
        readAll(pData, 0);
    // pData points into the tree of pRoot, so it is read before this and not deleted itself. A
    // null root is fine here.
    cJSON_Delete(pRoot);

    // Both still point into the deleted tree; without the reset, a parser that returns early could
    // leave pRoot to be deleted twice.
    pData = nullptr;
    pRoot = nullptr;
    iStatus = 0;
    if (CWanAlarm::parseResponse(strText.c_str(), iStatus, pData, pRoot) == 0)
        readAll(pData, 0);
    cJSON_Delete(pRoot);
    return 0;
}
