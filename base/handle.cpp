#include "base/handle.h"

#include <atomic>
#include <cstdint>

namespace ns_OstrelDEV {

namespace {

static_assert(sizeof(void*) == sizeof(std::uint64_t), "handles are 64-bit values");

// Above the 32-bit range, so that a handle cut to 32 bits is refused, and 8 past a multiple of 16: no allocation
// of ours or the application's starts there, nor does a handle of the cloud client, whose are multiples of 16.
constexpr std::uint64_t kFirstHandle = (std::uint64_t{1} << 32) + 8;
constexpr std::uint64_t kHandleStep = 16;

std::atomic<std::uint64_t> s_uiIssued{0};

} // namespace

void* issueHandle() noexcept
{
    const std::uint64_t uiNumber = s_uiIssued.fetch_add(1, std::memory_order_relaxed);
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(kFirstHandle + uiNumber * kHandleStep));
}

} // namespace ns_OstrelDEV
