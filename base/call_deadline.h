// One deadline for a call that makes several exchanges, such as a login. The calling thread holds it while the
// call runs, so that every exchange below (SOAP, HTTP, a name look-up) takes only what is left of it, however many
// there are.
#pragma once

#include <chrono>

class CCallDeadline {
public:
    using Clock = std::chrono::steady_clock;

    /**
     * Gives the calling thread's exchanges until `total` from now; those that the call can do without (see
     * Optional) only until `optional` from now, so that what it needs keeps the rest. A deadline made while another
     * is held ends no later than that one. Dropped, with the one before it back, when this ends.
     */
    CCallDeadline(Clock::duration total, Clock::duration optional) noexcept;
    ~CCallDeadline();
    CCallDeadline(const CCallDeadline&) = delete;
    CCallDeadline& operator=(const CCallDeadline&) = delete;

    /**
     * The bound of a login: the connect time-out and the request time-out (both the library's receive time-out)
     * together, of which what the login can do without has the request time-out.
     */
    static CCallDeadline ofLogin() noexcept;
    /**
     * The bound of a stream's open, a download's included: the connect time-out and the request time-out together,
     * for the exchanges that find its address and for the start of its stream.
     */
    static CCallDeadline ofStreamOpen() noexcept;

    /** While it lives, the calling thread's exchanges are ones that its call can do without. */
    class Optional {
    public:
        Optional() noexcept;
        ~Optional();
        Optional(const Optional&) = delete;
        Optional& operator=(const Optional&) = delete;
    };

    /** Whether the calling thread holds a deadline; `tEnd` is then the time by which its next exchange ends. */
    static bool current(Clock::time_point& tEnd) noexcept;
    /** `tBound`, or the calling thread's deadline when that is sooner. */
    static Clock::time_point cap(Clock::time_point tBound) noexcept;

private:
    Clock::time_point m_tEnd;
    Clock::time_point m_tOptionalEnd;
    const CCallDeadline* m_pOuter;
};
