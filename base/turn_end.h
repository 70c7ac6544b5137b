// Work that a thread puts off to the end of the turn that it runs. The media module's event loop opens a turn for
// each of its rounds; work put off in one runs on the same thread once the round is over and the loop has been left
// to the thread that stands by for it. So a stream's frame reaches its callback without another thread woken for
// it, and no other stream waits while the callback runs.
#pragma once

namespace ns_OstrelDEV {

class TurnEnd {
public:
    /**
     * The work put off: with `bHere` it runs here and now, and may take as long as it likes; without, it is to be
     * passed on to a thread of its own kind at once, for this thread cannot wait for it.
     */
    using Work = void (*)(bool bHere);

    /**
     * Puts `work` off to the end of the calling thread's turn: true when it will be called then, on this thread.
     * False, with nothing kept, on a thread that runs no turn, or one whose turn takes no work, or holds some already.
     */
    static bool defer(Work work) noexcept
    {
        State& state = current();
        if (!state.bTakes || state.pfnWork)
            return false;
        state.pfnWork = work;
        return true;
    }

    /** For the thread that runs turns: opens one, which takes work when `bTakes`. */
    static void open(bool bTakes) noexcept { current() = State{bTakes, nullptr}; }
    /** Closes the turn; returns the work put off in it, or null. */
    static Work close() noexcept
    {
        State& state = current();
        const Work work = state.pfnWork;
        state = State{};
        return work;
    }

private:
    struct State {
        bool bTakes = false;
        Work pfnWork = nullptr;
    };

    static State& current() noexcept
    {
        thread_local State t_state;
        return t_state;
    }
};

} // namespace ns_OstrelDEV
