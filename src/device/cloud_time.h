// The cloud's time, one for the process: the input of every device's dynamic password. It is stored by cloud
// logins and refreshes and runs on with the system's run time in between.
#pragma once

#include <cstdint>
#include <string>

class CCloudTime {
public:
    /** Decimal seconds; empty until a time has been stored. */
    static std::string Get();
    /** Stores a time and restarts the run-time mark from now; an empty time never replaces a stored one. */
    static void Set(const std::string& strTime);
    /** Sets the run-time mark when none is set; the run time in ms that it set, else 0. */
    static std::int64_t MarkRunTime();
    /**
     * Moves the time on by the whole seconds (rounded) since the mark, and the mark to now; -1 when no time is
     * stored yet, else 0.
     */
    static int Advance();
    /** Forgets time and mark, as at load. */
    static void Reset();
};
