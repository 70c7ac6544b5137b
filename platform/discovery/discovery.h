// The discovery library: WS-Discovery probes of an IPv4 range, or of the multicast group, whose answers reach a
// callback on the library's own threads, once per device and probe.
#pragma once

#include <chrono>
#include <cstdint>

#include "tavrin/discovery.h"

/** The log sink: level, module, (unused), source file, line, message text. */
typedef void (*DISCOVERY_WRITE_LOG_CALLBACK)(int iLevel, int iModule, int iUnused, const char* pszFile, int iLine,
                                             const char* pszText);

enum {
    DISCOVERY_OK = 0,
    DISCOVERY_ERR_NOT_INIT = 4, // Discovery_Init has not been called
    DISCOVERY_ERR_PARAM = 5,    // the range is reversed or longer than 2049 addresses
    DISCOVERY_ERR_SOCKET = 9,   // no socket could be opened or the probe could not be sent
    DISCOVERY_ERR_THREAD = 25,  // no thread could be started
};

int Discovery_SetWriteLogCB(DISCOVERY_WRITE_LOG_CALLBACK pfnLog);
/** The sink set last; null before. */
DISCOVERY_WRITE_LOG_CALLBACK Discovery_GetWriteLogCB();
/** Sets the library up; 0. */
int Discovery_Init();
/** The callback and user data of later probes; null receives nothing. 0. */
int Discovery_SetCallBack(TAVRIN_DISCOVERY_CALLBACK pfnCallBack, void* pUserData);
/**
 * Probes the addresses from `uiBegin` to `uiEnd` (host byte order), or the multicast group for 0 and 0, and
 * collects answers for the listening time on a thread of its own. 0 once the probes are sent.
 */
int Discovery_SendProbe(std::uint32_t uiBegin, std::uint32_t uiEnd);
/** Ends the probes still listening (their callbacks have returned when it does) and releases the library; 0. */
int Discovery_Uninit();
/** For tests: how long a probe listens for answers (3 s). */
void Discovery_SetListenTime(std::chrono::milliseconds listen);
