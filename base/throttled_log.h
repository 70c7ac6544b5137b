// One log line a second at most for what a flood of peers makes happen, whichever thread sees it.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

#include "base/bp_log.h"

namespace ns_OstrelDEV {

/**
 * Counts one cause (a refused peer, a connection closed for room, a push of nobody's, a push that cannot be read)
 * and says so in one line a second at most, with the count since the last line, the last peer's address and, where
 * the caller gives one, an excerpt of what that peer sent, so that no peer can fill the log however often it comes.
 * Safe from any thread.
 */
class CThrottledLog {
public:
    /** The most bytes of a message that a line quotes. */
    static constexpr std::size_t kExcerpt = 128;

    /** `pszWho` names the server in the line, `pszWhat` what happened ("refused a peer that it does not serve"). */
    CThrottledLog(const char* pszWho, const char* pszWhat, int iLevel = 4)
        : m_pszWho(pszWho), m_pszWhat(pszWhat), m_iLevel(iLevel)
    {
    }
    CThrottledLog(const CThrottledLog&) = delete;
    CThrottledLog& operator=(const CThrottledLog&) = delete;

    /** One more time, of the peer at `strAddress` (none: empty); `message`, when given, is quoted up to `kExcerpt`. */
    void add(const std::string& strAddress, std::string_view message = {})
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        ++m_nCount;
        const std::chrono::steady_clock::time_point oNow = std::chrono::steady_clock::now();
        if (oNow < m_oNext)
            return;
        std::string strLast;
        if (!strAddress.empty())
            strLast = ", the last for " + strAddress;
        if (!message.empty())
            strLast += ", msg buffer : " + excerpt(message);
        TLOG(m_iLevel, "%s %s %zu time(s) in the last second%s", m_pszWho, m_pszWhat, m_nCount, strLast.c_str());
        m_nCount = 0;
        m_oNext = oNow + std::chrono::seconds(1);
    }

    /**
     * The start of a message as a line may quote it: from its first "{" when it has one (the JSON behind a header),
     * at most `kExcerpt` bytes, each byte outside printable ASCII as ".", and "..." where it was cut.
     */
    static std::string excerpt(std::string_view message)
    {
        const std::size_t nBrace = message.find('{');
        if (nBrace != std::string_view::npos)
            message.remove_prefix(nBrace);
        std::string strExcerpt;
        for (std::size_t i = 0; i < message.size() && i < kExcerpt; ++i) {
            const unsigned char uc = static_cast<unsigned char>(message[i]);
            strExcerpt += uc >= 0x20 && uc < 0x7f ? static_cast<char>(uc) : '.';
        }
        if (message.size() > kExcerpt)
            strExcerpt += "...";
        return strExcerpt;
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
