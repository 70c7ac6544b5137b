#include "base/last_error.h"

#include <atomic>
#include <cerrno>

#include "tavrin/errors.h"

namespace ns_OstrelDEV {

static std::atomic<int> g_iLastError{TAVRIN_E_FAILED};
static thread_local int t_iSystemReason = 0;

int lastError() noexcept
{
    return g_iLastError;
}

void setLastError(int code) noexcept
{
    g_iLastError = code;
    if (t_iSystemReason != 0) {
        errno = t_iSystemReason;
        t_iSystemReason = 0;
    }
}

void noteSystemReason(int iErrno) noexcept
{
    t_iSystemReason = iErrno;
}

} // namespace ns_OstrelDEV
