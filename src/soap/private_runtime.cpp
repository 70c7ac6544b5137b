// What the SOAP runtime, linked into the shared library from its static archive, takes from the C and C++ runtimes
// in the library's own copy. Only the shared library is built with this file: the version script keeps both
// definitions from its dynamic symbols, like the whole runtime.

#include <cstdlib>
#include <new>

#include "base/nonce.h"

// The runtime reaches this object by a PC-relative address, which a shared library can only give for an object of
// its own. It is an empty tag whose address nobody compares, so this copy serves the runtime's allocations as the C++
// runtime's would.
namespace std {
const nothrow_t nothrow{};
} // namespace std

// The runtime draws the boundaries of requests with attachments, and its UDP back-off, from random(). The host's
// generator, and whatever sequence it was seeded for, stays the host's own.
extern "C" long random() noexcept
{
    return static_cast<long>(randomU32() & 0x7fffffffU);
}
