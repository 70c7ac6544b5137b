// Collects the library's log messages while a test runs, in place of the log file.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "base/bp_log.h"

class LogCapture {
public:
    /** Collects the messages of `iLevel`: failures by default, 2 for details and successes. */
    explicit LogCapture(int iLevel = 4)
    {
        {
            const std::lock_guard<std::mutex> guard(lock());
            messages().clear();
            level() = iLevel;
        }
        Set_WriteLogCallBack(&LogCapture::collect);
    }
    ~LogCapture() { Set_WriteLogCallBack(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /** True when one message, at the collected level, is exactly `text`. */
    bool has(const std::string& text) const
    {
        const std::lock_guard<std::mutex> guard(lock());
        for (const std::string& message : messages())
            if (message == text)
                return true;
        return false;
    }

    std::vector<std::string> all() const
    {
        const std::lock_guard<std::mutex> guard(lock());
        return messages();
    }

private:
    static int collect(int iLevel, int, int, const char*, int, const char* pszMessage)
    {
        const std::lock_guard<std::mutex> guard(lock());
        if (iLevel == level() && pszMessage)
            messages().emplace_back(pszMessage);
        return 0;
    }
    // Guarded by lock(), as the messages are.
    static int& level()
    {
        static int s_iLevel = 4;
        return s_iLevel;
    }
    static std::mutex& lock()
    {
        static std::mutex s_oLock;
        return s_oLock;
    }
    static std::vector<std::string>& messages()
    {
        static std::vector<std::string> s_vecMessages;
        return s_vecMessages;
    }
};
