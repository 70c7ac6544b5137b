// What a process holds (threads, descriptors, resident size, heap), and rounds of start and stop that must give it
// back: counts compared exactly once a round has settled, memory as its growth from round to round.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/wait_for.h"

namespace test_support {

// The sanitizers bring allocators of their own, which keep freed memory for a while and which mallinfo2 does not
// see; there the memory is watched by LeakSanitizer at exit instead.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerAllocator = true;
#else
constexpr bool kSanitizerAllocator = false;
#endif

/** The names of the process's threads, sorted. */
inline std::vector<std::string> threadNames()
{
    std::vector<std::string> vecNames;
    DIR* pDir = opendir("/proc/self/task");
    if (!pDir)
        return vecNames;
    while (const dirent* pEntry = readdir(pDir)) {
        if (pEntry->d_name[0] == '.')
            continue;
        char szName[64] = "";
        if (FILE* pFile = std::fopen(("/proc/self/task/" + std::string(pEntry->d_name) + "/comm").c_str(), "r")) {
            if (!std::fgets(szName, sizeof szName, pFile))
                szName[0] = '\0';
            std::fclose(pFile);
        }
        std::string strName = szName;
        if (!strName.empty() && strName.back() == '\n')
            strName.pop_back();
        vecNames.push_back(strName);
    }
    closedir(pDir);
    std::sort(vecNames.begin(), vecNames.end());
    return vecNames;
}

/** The number of entries of a folder of /proc, without "." and "..". */
inline long entriesOf(const char* pszFolder)
{
    DIR* pDir = opendir(pszFolder);
    if (!pDir)
        return -1;
    long lCount = -1; // the descriptor of the listing itself, for /proc/self/fd; harmless for tasks
    if (std::string(pszFolder) != "/proc/self/fd")
        lCount = 0;
    while (const dirent* pEntry = readdir(pDir))
        lCount += pEntry->d_name[0] != '.';
    closedir(pDir);
    return lCount;
}

/** The resident size of the process, in bytes; -1 when it cannot be read. */
inline long residentBytes()
{
    long lPages = 0;
    long lResident = 0;
    FILE* pFile = std::fopen("/proc/self/statm", "r");
    if (!pFile)
        return -1;
    const int iRead = std::fscanf(pFile, "%ld %ld", &lPages, &lResident);
    std::fclose(pFile);
    return iRead == 2 ? lResident * sysconf(_SC_PAGESIZE) : -1;
}

/** What the process holds at one moment. */
struct Holdings {
    long lThreads;
    long lDescriptors;
    long lResident;
    long long llHeap; // bytes handed out by malloc and not freed
};

inline Holdings holdings()
{
    return {entriesOf("/proc/self/task"), entriesOf("/proc/self/fd"), residentBytes(),
            static_cast<long long>(mallinfo2().uordblks)};
}

/**
 * What each round adds to `vecValues`, one sample a round, on the whole: the least value of the last rounds less the
 * least of the first, over the rounds between them. The least value of a stretch is what stays; what load moves
 * (memory of threads that have not yet ended, of frames still in flight) only ever adds to a sample.
 */
inline double growthPerRound(const std::vector<long long>& vecValues)
{
    const std::size_t uStretch = std::max<std::size_t>(5, vecValues.size() / 5);
    if (vecValues.size() < 2 * uStretch)
        return 0;
    const auto first = std::min_element(vecValues.begin(), vecValues.begin() + uStretch);
    const auto last = std::min_element(vecValues.end() - uStretch, vecValues.end());
    return static_cast<double>(*last - *first) / static_cast<double>(last - first);
}

/** How many rounds, and what a round may add to the memory on the whole. */
struct RoundsLimits {
    int iWarmUp = 5;             // rounds that fill caches for good, before anything is counted
    int iFirst = 50;             // rounds measured first; growth beyond the limits there runs on to
    int iMost = 200;             // this many, where it is judged
    double dHeapPerRound = 1024; // bytes
    // Bytes; below 0, printed and not judged (a simulator in the same process moves it).
    double dResidentPerRound = 4 * 1024;
    std::chrono::milliseconds settle{std::chrono::seconds(5)}; // for what a round started to end on its own
};

/**
 * Runs `round` and checks what load cannot move. After each round, once what it started has ended, the threads and
 * descriptors are as many as after the warm-up: a round that keeps one fails in the round that kept it. The heap and
 * the resident size are judged as their growth across the rounds: first over `iFirst` rounds, and only when that is
 * above a limit, over `iMost`, where a real leak still shows and a moment of load has been outgrown. `round` reports
 * its own failures; a fatal one ends the rounds.
 */
inline void expectRoundsFlat(const char* pszWhat, const std::function<void()>& round, const RoundsLimits& stLimits)
{
    for (int i = 0; i < stLimits.iWarmUp; ++i) {
        SCOPED_TRACE("warm-up round " + std::to_string(i + 1));
        round();
        if (testing::Test::HasFatalFailure())
            return;
    }
    const bool judgeResident = stLimits.dResidentPerRound >= 0;
    Holdings stBase = holdings();
    std::vector<long long> vecHeap;
    std::vector<long long> vecResident;
    double dHeap = 0;
    double dResident = 0;
    const auto start = std::chrono::steady_clock::now();
    int iRound = 0;
    for (int iUntil = stLimits.iFirst; iRound < iUntil; ++iRound) {
        SCOPED_TRACE("round " + std::to_string(iRound + 1));
        round();
        if (testing::Test::HasFatalFailure())
            return;
        Holdings stNow = holdings();
        waitFor(
            [&] {
                stNow = holdings();
                return stNow.lThreads <= stBase.lThreads && stNow.lDescriptors <= stBase.lDescriptors;
            },
            stLimits.settle);
        ASSERT_LE(stNow.lThreads, stBase.lThreads) << "threads after the round";
        ASSERT_LE(stNow.lDescriptors, stBase.lDescriptors) << "descriptors after the round";
        // A count that a moment of the warm-up had raised is the count from here on.
        stBase.lThreads = stNow.lThreads;
        stBase.lDescriptors = stNow.lDescriptors;
        vecHeap.push_back(stNow.llHeap);
        vecResident.push_back(stNow.lResident);
        if (iRound + 1 == iUntil) {
            dHeap = growthPerRound(vecHeap);
            dResident = growthPerRound(vecResident);
            const bool bAbove = !kSanitizerAllocator && (dHeap > stLimits.dHeapPerRound ||
                                                         (judgeResident && dResident > stLimits.dResidentPerRound));
            if (bAbove && iUntil < stLimits.iMost)
                iUntil = stLimits.iMost;
        }
    }
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %d rounds in %.1f s after %d of warm-up; %ld threads and %ld descriptors after each; a round "
                "adds %.0f bytes to the heap (%lld KiB at the end) and %.0f to the resident size (%ld KiB)\n",
                pszWhat, iRound, dSeconds, stLimits.iWarmUp, stBase.lThreads, stBase.lDescriptors, dHeap,
                vecHeap.back() / 1024, dResident, static_cast<long>(vecResident.back() / 1024));
    if (kSanitizerAllocator)
        return;
    EXPECT_LE(dHeap, stLimits.dHeapPerRound) << "heap bytes a round over " << iRound << " rounds";
    if (judgeResident) {
        EXPECT_LE(dResident, stLimits.dResidentPerRound) << "resident bytes a round over " << iRound << " rounds";
    }
}

} // namespace test_support
