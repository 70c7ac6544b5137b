// The computer's time zone, as one test sees it.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace test_support {

/** This process's zone as the computer's, until the end of the scope. */
class ComputerZone {
public:
    explicit ComputerZone(const char* pszZone)
    {
        const char* pszOld = std::getenv("TZ");
        m_bHadZone = pszOld != nullptr;
        if (pszOld)
            m_strOld = pszOld;
        setenv("TZ", pszZone, 1);
        tzset();
    }
    ~ComputerZone()
    {
        if (m_bHadZone)
            setenv("TZ", m_strOld.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ComputerZone(const ComputerZone&) = delete;
    ComputerZone& operator=(const ComputerZone&) = delete;

private:
    bool m_bHadZone = false;
    std::string m_strOld;
};

} // namespace test_support
