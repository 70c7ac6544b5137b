// The values that the application holds as handles: numbers that name one object each for the life of the process.
#pragma once

namespace ns_OstrelDEV {

/**
 * A new handle value, never given before in this process (not even across TAVRIN_Cleanup and TAVRIN_Init), so that
 * a handle kept after its object went can never name another one. Every kind of handle (device, play, find) comes
 * from the same counter, so a handle of one kind is never a valid handle of another. The values are no addresses:
 * they are only compared, never followed.
 */
void* issueHandle() noexcept;

} // namespace ns_OstrelDEV
