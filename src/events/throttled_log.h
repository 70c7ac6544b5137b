// One log line a second at most for what a flood of peers makes happen, whichever thread sees it.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>

#include "base/bp_log.h"

namespace ns_OstrelDEV {

/**
 * Counts one cause (a refused peer, a connection closed for room, a push of nobody's) and says so in one line a
 * second at most, with the count since the last line and the last peer's address, so that no peer can fill the log
 * however often it comes. Safe from any thread.
 */
class CThrottledLog {
public:
    /** `pszWho` names the server in the line, `pszWhat` what happened ("refused a peer that it does not serve"). */
    CThrottledLog(const char* pszWho, const char* pszWhat, int iLevel = 4)
        : m_pszWho(pszWho), m_pszWhat(pszWhat), m_iLevel(iLevel)
    {
    }
    CThrottledLog(const CThrottledLog&) = delete;
    CThrottledLog& operator=(const CThrottledLog&) = delete;

    void add(const std::string& strAddress)
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        ++m_nCount;
        const std::chrono::steady_clock::time_point oNow = std::chrono::steady_clock::now();
        if (oNow < m_oNext)
            return;
        TLOG(m_iLevel, "%s %s %zu time(s) in the last second, the last for %s", m_pszWho, m_pszWhat, m_nCount,
             strAddress.c_str());
        m_nCount = 0;
        m_oNext = oNow + std::chrono::seconds(1);
    }

private:
    const char* const m_pszWho;
    const char* const m_pszWhat;
    const int m_iLevel;
    std::mutex m_oMutex;
    std::size_t m_nCount = 0;
    std::chrono::steady_clock::time_point m_oNext{};
};

} // namespace ns_OstrelDEV
