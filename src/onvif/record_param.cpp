#include "onvif/record_param.h"

#include <cstring>

const char* recordTypeName(std::int32_t iCode)
{
    for (const tagRecordType& stRow : gaRecordType) {
        if (stRow.iCode == iCode)
            return stRow.szName;
    }
    return nullptr;
}

std::int32_t recordTypeCode(const std::string& strName)
{
    for (const tagRecordType& stRow : gaRecordType) {
        if (strName == stRow.szName)
            return stRow.iCode;
    }
    return 0;
}
