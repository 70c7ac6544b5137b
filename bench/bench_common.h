// What the benchmark programs share: clocks, medians, the pipes to their child processes and the table they print.
#pragma once

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The kernel's CPU clocks count to the nanosecond; getrusage splits its total by ticks and can stand still for a
// few milliseconds.
inline double clockSeconds(clockid_t eClock)
{
    timespec stTime{};
    clock_gettime(eClock, &stTime);
    return static_cast<double>(stTime.tv_sec) + static_cast<double>(stTime.tv_nsec) / 1e9;
}

/** The CPU time of this process so far, user and system, in seconds. */
inline double cpuSeconds()
{
    return clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

/** The CPU time of the calling thread so far, user and system, in seconds. */
inline double threadCpuSeconds()
{
    return clockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

/** The middle value; -1 when there is none or a run failed (gave a value below 0). */
inline double median(std::vector<double> vecValues)
{
    if (vecValues.empty() || *std::min_element(vecValues.begin(), vecValues.end()) < 0)
        return -1;
    std::sort(vecValues.begin(), vecValues.end());
    return vecValues[vecValues.size() / 2];
}

/** The resident memory of this process, in bytes. */
inline long residentBytes()
{
    long lPages = 0;
    long lResident = 0;
    FILE* pFile = std::fopen("/proc/self/statm", "r");
    if (pFile) {
        if (std::fscanf(pFile, "%ld %ld", &lPages, &lResident) != 2)
            lResident = 0;
        std::fclose(pFile);
    }
    return lResident * sysconf(_SC_PAGESIZE);
}

/** The entries of a folder, such as /proc/self/task (threads) or /proc/self/fd (descriptors). */
inline long countOf(const char* pszFolder)
{
    std::error_code error;
    long lCount = 0;
    for (auto it = std::filesystem::directory_iterator(pszFolder, error); !error && it != decltype(it)(); ++it)
        ++lCount;
    return lCount;
}

inline bool writeAll(int iFd, const std::string& strText)
{
    std::size_t uDone = 0;
    while (uDone < strText.size()) {
        const ssize_t iWritten = write(iFd, strText.data() + uDone, strText.size() - uDone);
        if (iWritten <= 0)
            return false;
        uDone += static_cast<std::size_t>(iWritten);
    }
    return true;
}

/** Reads up to a line end, which it drops; an empty text at the end of the pipe. */
inline std::string readLine(int iFd)
{
    std::string strLine;
    char c = 0;
    while (read(iFd, &c, 1) == 1 && c != '\n')
        strLine += c;
    return strLine;
}

/** A text as it goes through a pipe: its length on a line, then its bytes. */
inline std::string field(const std::string& strText)
{
    return std::to_string(strText.size()) + "\n" + strText;
}

/** Reads what `field` wrote. */
inline std::string readField(int iFd)
{
    const long lSize = std::atol(readLine(iFd).c_str());
    std::string strText(static_cast<std::size_t>(std::max(lSize, 0L)), '\0');
    std::size_t uDone = 0;
    while (uDone < strText.size()) {
        const ssize_t iRead = read(iFd, &strText[uDone], strText.size() - uDone);
        if (iRead <= 0)
            return {};
        uDone += static_cast<std::size_t>(iRead);
    }
    return strText;
}

/** The bound of a ratio: at most or at least `value`. */
struct Limit {
    double dValue;
    bool bAtMost;
    static Limit atMost(double dValue) { return {dValue, true}; }
    static Limit atLeast(double dValue) { return {dValue, false}; }
};

/**
 * The rows of the one table: figure, ours, reference, ratio, limit and whether it holds. The heading is printed
 * by whoever prints the first row (scripts/bench prints it once for all the programs); see `heading`.
 */
class Table {
public:
    static void heading()
    {
        std::printf("| figure | ours | reference | ratio | limit | |\n|---|---|---|---|---|---|\n");
    }

    /** A ratio of two measured values; a value below 0 is a failed measurement, past any limit. */
    void row(const std::string& strFigure, double dOurs, double dReference, const char* pszUnit, Limit limit)
    {
        const double dRatio = dReference > 0 && dOurs >= 0 ? dOurs / dReference : -1;
        const bool bPast = dRatio < 0 || (limit.bAtMost ? dRatio > limit.dValue : dRatio < limit.dValue);
        m_bPast = m_bPast || bPast;
        std::printf("| %s | %s %s | %s %s | %.2f | %s %.2f | %s |\n", strFigure.c_str(), number(dOurs).c_str(), pszUnit,
                    number(dReference).c_str(), pszUnit, dRatio, limit.bAtMost ? "≤" : "≥", limit.dValue,
                    bPast ? "**missed**" : "met");
        std::fflush(stdout);
    }

    /** A count or size with a bound of its own rather than a reference. */
    void absolute(const std::string& strFigure, const std::string& strOurs, bool bMet, const std::string& strLimit)
    {
        m_bPast = m_bPast || !bMet;
        std::printf("| %s | %s | | | %s | %s |\n", strFigure.c_str(), strOurs.c_str(), strLimit.c_str(),
                    bMet ? "met" : "**missed**");
        std::fflush(stdout);
    }

    bool past() const { return m_bPast; }

private:
    /** Four digits, and no exponent for large values. */
    static std::string number(double dValue)
    {
        char szText[32];
        std::snprintf(szText, sizeof szText, dValue >= 1000 ? "%.0f" : "%.4g", dValue);
        return szText;
    }

    bool m_bPast = false;
};

} // namespace bench
