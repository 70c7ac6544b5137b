// The one last error of the process: written by a failing exported function, never reset by a success.
#pragma once

namespace ns_OstrelDEV {

int lastError() noexcept;
/**
 * Stores `code` as the last error. When a file failed on this thread since its last failure (noteSystemReason),
 * errno is set to the system's reason, which the application reads as it would after fopen.
 */
void setLastError(int code) noexcept;
/** Keeps the system's reason (an errno value) why a file of the calling thread could not be written or read. */
void noteSystemReason(int iErrno) noexcept;

} // namespace ns_OstrelDEV
