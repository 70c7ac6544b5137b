#include "api/frame.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/last_error.h"
#include "device/cloud_ddns.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

std::string textf(const char* pszFormat, ...)
{
    char szText[512];
    va_list args;
    va_start(args, pszFormat);
    const int iLength = vsnprintf(szText, sizeof szText, pszFormat, args);
    va_end(args);
    return iLength < 0 ? std::string() : std::string(szText);
}

namespace {

bool isServiceAddress(const char* pszText)
{
    return CCommonFuncDEV::IsHostUrl(std::strstr(pszText, "://") ? pszText : "https://" + std::string(pszText));
}

bool hasShape(const Arg& arg)
{
    const char* pszText = static_cast<const char*>(arg.pvValue);
    switch (arg.eShape) {
    case ArgShape::kHost:
        return CCommonFuncDEV::IsHostAddress(pszText);
    case ArgShape::kUrl:
        return CCommonFuncDEV::IsHostUrl(pszText);
    case ArgShape::kService:
        return isServiceAddress(pszText);
    case ArgShape::kDevice:
        return isDeviceAddress(pszText);
    case ArgShape::kAny:
        break;
    }
    return true;
}

} // namespace

bool isDeviceAddress(const char* pszAddr)
{
    return CCommonFuncDEV::IsHostAddress(pszAddr) || (CCloudDdns::IsDdnsAddress(pszAddr) && isServiceAddress(pszAddr));
}

bool Frame::argumentsValid(std::initializer_list<Arg> args) const
{
    for (const Arg& arg : args) {
        if (arg.pvValue && hasShape(arg))
            continue;
        if (arg.pvValue) {
            // The text itself is not logged: it may carry control characters or credentials.
            TLOG(4, "%s. Invalid param, %s is no %s", m_pszPrefix, arg.pszName,
                 arg.eShape == ArgShape::kHost || arg.eShape == ArgShape::kDevice ? "host address"
                                                                                  : "address with a host");
            setLastError(TAVRIN_E_INVALID_PARAM);
            return false;
        }
        if (!arg.pszLine)
            TLOG(4, "%s. Invalid param, %s : %p", m_pszPrefix, arg.pszName, arg.pvValue);
        else if (*arg.pszLine)
            TLOG(4, "%s%p", arg.pszLine, arg.pvValue);
        setLastError(TAVRIN_E_INVALID_PARAM);
        return false;
    }
    return true;
}

int Frame::checkValues() const
{
    const int iCode = m_fnCheck ? m_fnCheck() : 0;
    if (iCode != 0)
        setLastError(iCode);
    return iCode;
}

void Frame::deviceNotFound(const void* pvHandle) const
{
    TLOG(4, "%s. Not find the device userID : %p", m_pszPrefix, pvHandle);
    setLastError(TAVRIN_E_USER_NOT_ONLINE);
}

void Frame::notInitialised() const
{
    TLOG(4, "%s. The SDK is not initialised", m_pszPrefix);
    setLastError(TAVRIN_E_NULL_POINT);
}

std::int32_t Frame::finish(const OpResult& result, const void* pvHandle) const
{
    return finishWith(result, true, pvHandle);
}

std::int32_t Frame::finish(const OpResult& result) const
{
    return finishWith(result, false, nullptr);
}

std::int32_t Frame::finishWith(const OpResult& result, bool bHasHandle, const void* pvHandle) const
{
    if (result.iCode == 0)
        return TAVRIN_TRUE;
    const char* pszWords = m_pszWords ? m_pszWords : m_pszPrefix;
    if (!result.bLogged) {
        if (m_fnFailLine)
            m_fnFailLine(result.iCode);
        else if (bHasHandle)
            TLOG(4, "%s fail, retcode : %d, userID : %p%s", pszWords, result.iCode, pvHandle, m_strExtra.c_str());
        else
            TLOG(4, "%s fail, retcode : %d%s", pszWords, result.iCode, m_strExtra.c_str());
    }
    setLastError(result.iCode);
    return TAVRIN_FALSE;
}

void Frame::mediaNotFound(const void* pvHandle) const
{
    if (m_pszNotFoundLine)
        TLOG(4, "%s%p", m_pszNotFoundLine, pvHandle);
    else
        TLOG(4, "%s. Not find the play handle : %p", m_pszPrefix, pvHandle);
    setLastError(TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
}

std::int32_t Frame::finishPlay(const OpResult& result, const void* pvHandle) const
{
    if (result.iCode == 0)
        return TAVRIN_TRUE;
    if (!result.bLogged) {
        if (m_fnFailLine)
            m_fnFailLine(result.iCode);
        else
            TLOG(4, "%s fail, retcode : %d, play handle : %p%s", m_pszWords ? m_pszWords : m_pszPrefix, result.iCode,
                 pvHandle, m_strExtra.c_str());
    }
    setLastError(result.iCode);
    return TAVRIN_FALSE;
}

void Frame::escaped(bool bOutOfMemory) const noexcept
{
    if (bOutOfMemory) {
        TLOG(5, "%s. malloc memory failed", m_pszPrefix);
        setLastError(TAVRIN_E_NO_MEMORY);
    } else {
        TLOG(5, "%s. Unexpected failure", m_pszPrefix);
        setLastError(TAVRIN_E_FAILED);
    }
}

} // namespace ns_OstrelDEV
