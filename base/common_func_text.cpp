#include <cctype>
#include <cstdlib>

#include "base/common_func.h"

int CCommonFuncDEV::RoundingNumbers(int iNumber)
{
    return iNumber / 10 + (iNumber % 10 >= 5 ? 1 : 0);
}

int CCommonFuncDEV::StrToInt(const char* pszText)
{
    return pszText ? std::atoi(pszText) : -1;
}

long CCommonFuncDEV::StrToLong(const char* pszText)
{
    return pszText ? std::atol(pszText) : -1;
}

char* CCommonFuncDEV::StrToLower(char* pszText)
{
    if (!pszText)
        return nullptr;
    for (char* c = pszText; *c; ++c) {
        if (*c >= 'A' && *c <= 'Z')
            *c = static_cast<char>(*c - 'A' + 'a');
    }
    return pszText;
}

int CCommonFuncDEV::StrCaseCmp(const char* pszFirst, const char* pszSecond)
{
    if (!pszFirst)
        return pszSecond ? 1 : 0;
    if (!pszSecond)
        return 1;
    const auto* first = reinterpret_cast<const unsigned char*>(pszFirst);
    const auto* second = reinterpret_cast<const unsigned char*>(pszSecond);
    for (;; ++first, ++second) {
        const int difference = std::tolower(*first) - std::tolower(*second);
        if (difference != 0 || *first == '\0')
            return difference;
    }
}
