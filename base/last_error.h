// The one last error of the process: written by a failing exported function, never reset by a success.
#pragma once

namespace ns_OstrelDEV {

int lastError() noexcept;
void setLastError(int code) noexcept;

} // namespace ns_OstrelDEV
