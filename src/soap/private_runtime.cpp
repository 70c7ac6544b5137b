// The one object that the SOAP runtime, linked into the library from its static archive, takes from the C++ runtime
// by a PC-relative address, which a shared library can only give for an object of its own. It is an empty tag whose
// address nobody compares, so the library's own copy (kept from the dynamic symbols by the version script, like
// the whole runtime) serves the runtime's allocations as the C++ runtime's would.

#include <new>

namespace std {
const nothrow_t nothrow{};
} // namespace std
