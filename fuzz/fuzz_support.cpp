// What every fuzzer shares: the test programs' sanitizer settings, and the library's log off, so that millions of
// rejected inputs write no file.
#include <cstdint>

#include "base/bp_log.h"
#include "sanitizer_options.h"

extern "C" int LLVMFuzzerInitialize(int* /*piArgc*/, char*** /*pppszArgv*/)
{
    SetWriteLogFlag(false);
    return 0;
}
