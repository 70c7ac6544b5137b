// The library's one log sink: size-rotated files, or a hook that the host installs.
#pragma once

#include <string>

/** Every line that the library writes carries this module id. */
constexpr int kTavrinLogModule = 355;

/** Formats one message (cut to 510 characters) and writes it as one time-stamped line. */
void Log_WriteLogDEV(int iLevel, const char* pszFile, int iLine, int iModuleId, const char* pszFormat, ...)
    __attribute__((format(printf, 5, 6)));

/** Logs at `level` with the caller's file and line. */
#define TLOG(level, ...) Log_WriteLogDEV((level), __FILE__, __LINE__, kTavrinLogModule, __VA_ARGS__)
