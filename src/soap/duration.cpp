// The serializer of xsd:duration, kept as a signed 64-bit count of milliseconds.
//
// Out: "P" ("-P" when negative), whole days as "<n>D" if any, then "T<h>H<m>M<s>S" (or "<s>.<mmm>S" when
// milliseconds remain) unless the time of day is zero; a zero duration is "PT0S". In: every form that XML Schema
// allows, a year counted as 12 months of 30 days; a fraction of a second is rounded to the millisecond.

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "gsoap/soapH.h"

namespace {

constexpr long long kMsPerSecond = 1000;

// Reads the digits at `pszText` into `llValue`; false when there are none or the number overflows.
bool readNumber(const char*& pszText, long long& llValue)
{
    if (!std::isdigit(static_cast<unsigned char>(*pszText)))
        return false;
    llValue = 0;
    for (; std::isdigit(static_cast<unsigned char>(*pszText)); ++pszText) {
        if (__builtin_mul_overflow(llValue, 10, &llValue) || __builtin_add_overflow(llValue, *pszText - '0', &llValue))
            return false;
    }
    return true;
}

// Adds `llCount` units of `llUnitMs` to `llTotal`; false on overflow.
bool addPart(long long& llTotal, long long llCount, long long llUnitMs)
{
    long long llPart = 0;
    return !__builtin_mul_overflow(llCount, llUnitMs, &llPart) && !__builtin_add_overflow(llTotal, llPart, &llTotal);
}

// Parses a whole xsd:duration; false for anything else.
bool parseDuration(const char* pszText, long long& llMs)
{
    // Schema values may carry white space around them.
    while (std::isspace(static_cast<unsigned char>(*pszText)))
        ++pszText;
    const bool bNegative = *pszText == '-';
    if (bNegative)
        ++pszText;
    if (*pszText++ != 'P')
        return false;

    struct tagUnit {
        char cLetter;
        long long llMs;
    };
    static const tagUnit astDateUnits[] = {{'Y', 360LL * 86400000}, {'M', 30LL * 86400000}, {'D', 86400000}};
    static const tagUnit astTimeUnits[] = {{'H', 3600000}, {'M', 60000}, {'S', kMsPerSecond}};

    long long llTotal = 0;
    bool bAnyPart = false;
    std::size_t uiNext = 0;
    for (; *pszText && *pszText != 'T'; ++uiNext) {
        long long llValue = 0;
        if (!readNumber(pszText, llValue))
            return false;
        while (uiNext < 3 && astDateUnits[uiNext].cLetter != *pszText)
            ++uiNext;
        if (uiNext == 3 || !addPart(llTotal, llValue, astDateUnits[uiNext].llMs))
            return false;
        ++pszText;
        bAnyPart = true;
    }
    if (*pszText == 'T') {
        ++pszText;
        if (!*pszText)
            return false; // "T" needs at least one time part
        uiNext = 0;
        for (; *pszText; ++uiNext) {
            long long llValue = 0;
            if (!readNumber(pszText, llValue))
                return false;
            long long llFractionMs = 0;
            if (*pszText == '.') {
                ++pszText;
                if (!std::isdigit(static_cast<unsigned char>(*pszText)))
                    return false;
                // Three digits give the milliseconds and the fourth rounds them; the rest only have to be digits.
                static const long long allWeight[] = {100, 10, 1};
                for (int iDigit = 0; std::isdigit(static_cast<unsigned char>(*pszText)); ++pszText, ++iDigit) {
                    if (iDigit < 3)
                        llFractionMs += (*pszText - '0') * allWeight[iDigit];
                    else if (iDigit == 3 && *pszText >= '5')
                        ++llFractionMs;
                }
                if (*pszText != 'S')
                    return false;
            }
            while (uiNext < 3 && astTimeUnits[uiNext].cLetter != *pszText)
                ++uiNext;
            if (uiNext == 3 || !addPart(llTotal, llValue, astTimeUnits[uiNext].llMs) ||
                __builtin_add_overflow(llTotal, llFractionMs, &llTotal))
                return false;
            ++pszText;
            bAnyPart = true;
        }
    }
    if (!bAnyPart)
        return false;
    llMs = bNegative ? -llTotal : llTotal;
    return true;
}

} // namespace

SOAP_FMAC3 void SOAP_FMAC4 soap_default_xsd__duration(struct soap* /*soap*/, LONG64* a)
{
    *a = 0;
}

SOAP_FMAC3 const char* SOAP_FMAC4 soap_xsd__duration2s(struct soap* soap, LONG64 a)
{
    // Unsigned, so that the smallest value has a magnitude too.
    unsigned long long ullRest = a < 0 ? 0ULL - static_cast<unsigned long long>(a) : static_cast<unsigned long long>(a);
    const unsigned uiMs = static_cast<unsigned>(ullRest % 1000);
    ullRest /= 1000;
    const unsigned uiSeconds = static_cast<unsigned>(ullRest % 60);
    ullRest /= 60;
    const unsigned uiMinutes = static_cast<unsigned>(ullRest % 60);
    ullRest /= 60;
    const unsigned uiHours = static_cast<unsigned>(ullRest % 24);
    const unsigned long long ullDays = ullRest / 24;

    char* pszOut = soap->tmpbuf;
    const std::size_t uiSize = sizeof soap->tmpbuf;
    int iUsed = std::snprintf(pszOut, uiSize, "%sP", a < 0 ? "-" : "");
    if (ullDays)
        iUsed += std::snprintf(pszOut + iUsed, uiSize - iUsed, "%lluD", ullDays);
    if (uiHours || uiMinutes || uiSeconds || uiMs) {
        if (uiMs)
            std::snprintf(pszOut + iUsed, uiSize - iUsed, "T%uH%uM%u.%03uS", uiHours, uiMinutes, uiSeconds, uiMs);
        else
            std::snprintf(pszOut + iUsed, uiSize - iUsed, "T%uH%uM%uS", uiHours, uiMinutes, uiSeconds);
    } else if (!ullDays) {
        std::snprintf(pszOut + iUsed, uiSize - iUsed, "T0S");
    }
    return pszOut;
}

SOAP_FMAC3 int SOAP_FMAC4 soap_s2xsd__duration(struct soap* soap, const char* s, LONG64* a)
{
    *a = 0;
    if (!s)
        return soap->error;
    long long llMs = 0;
    if (!parseDuration(s, llMs))
        return soap->error = SOAP_TYPE;
    *a = llMs;
    return soap->error;
}

SOAP_FMAC3 int SOAP_FMAC4 soap_out_xsd__duration(struct soap* soap, const char* tag, int id, const LONG64* a,
                                                 const char* type)
{
    if (soap_element_begin_out(soap, tag, soap_embedded_id(soap, id, a, SOAP_TYPE_xsd__duration), type) ||
        soap_string_out(soap, soap_xsd__duration2s(soap, *a), 0))
        return soap->error;
    return soap_element_end_out(soap, tag);
}

SOAP_FMAC3 LONG64* SOAP_FMAC4 soap_in_xsd__duration(struct soap* soap, const char* tag, LONG64* a, const char* type)
{
    if (soap_element_begin_in(soap, tag, 0, nullptr))
        return nullptr;
    (void)type;
    a = static_cast<LONG64*>(
        soap_id_enter(soap, soap->id, a, SOAP_TYPE_xsd__duration, sizeof(LONG64), nullptr, nullptr, nullptr, nullptr));
    if (!a || soap_s2xsd__duration(soap, soap_value(soap), a))
        return nullptr;
    if (soap->body && soap_element_end_in(soap, tag))
        return nullptr;
    return a;
}
