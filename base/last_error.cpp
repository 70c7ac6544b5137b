#include "base/last_error.h"

#include <atomic>

#include "tavrin/errors.h"

namespace ns_OstrelDEV {

static std::atomic<int> g_iLastError{TAVRIN_E_FAILED};

int lastError() noexcept
{
    return g_iLastError;
}

void setLastError(int code) noexcept
{
    g_iLastError = code;
}

} // namespace ns_OstrelDEV
