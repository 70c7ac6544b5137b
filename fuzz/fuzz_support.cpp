// What every fuzzer shares: the library's log stays off, so that millions of rejected inputs write no file.
#include <cstdint>

#include "base/bp_log.h"

extern "C" int LLVMFuzzerInitialize(int* /*piArgc*/, char*** /*pppszArgv*/)
{
    SetWriteLogFlag(false);
    return 0;
}
