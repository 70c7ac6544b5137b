// Which threads run the library's code at the moment. The library shares GLib and GStreamer with its host, and
// their messages name no caller: one said on a thread that runs the library's code is the library's, any other is
// the host's.
#pragma once

namespace ns_OstrelDEV {

/** While it lives, the calling thread runs the library's code. Scopes nest. */
class LibraryCode {
public:
    LibraryCode() noexcept { ++depth(); }
    ~LibraryCode() { --depth(); }
    LibraryCode(const LibraryCode&) = delete;
    LibraryCode& operator=(const LibraryCode&) = delete;

    /** True while a scope lives on the calling thread. */
    static bool running() noexcept { return depth() > 0; }

private:
    static int& depth() noexcept
    {
        thread_local int t_iDepth = 0;
        return t_iDepth;
    }
};

} // namespace ns_OstrelDEV
