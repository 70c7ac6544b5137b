// A hostile device for the exported functions: each operation runs first against the simulator's own replies, to
// count them, and then round after round with one of those replies spoiled. A call must come back in time and leave
// the bytes around the caller's record as they were.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "simulator/reply_mutator.h"
#include "tavrin/TavrinSDK.h"

namespace hostile {

/** A record of `size` bytes in the middle of a larger buffer filled with a pattern. */
class GuardedBuffer {
public:
    static constexpr std::size_t kGuard = 256; // keeps the record aligned as new aligns the buffer
    static constexpr unsigned char kPattern = 0xA5;

    explicit GuardedBuffer(std::size_t size) : m_size(size), m_bytes(kGuard + size + kGuard, kPattern)
    {
        std::memset(record(), 0, size);
    }
    void* record() { return m_bytes.data() + kGuard; }
    std::size_t size() const { return m_size; }
    /** Whether the bytes before and after the record still hold the pattern. */
    bool intact() const
    {
        const auto kept = [](unsigned char byte) { return byte == kPattern; };
        return std::all_of(m_bytes.begin(), m_bytes.begin() + kGuard, kept) &&
               std::all_of(m_bytes.end() - kGuard, m_bytes.end(), kept);
    }

private:
    std::size_t m_size;
    std::vector<unsigned char> m_bytes;
};

/** A guarded record of a type. */
template <class Record>
class Guarded : public GuardedBuffer {
public:
    Guarded() : GuardedBuffer(sizeof(Record)) {}
    Record* get() { return static_cast<Record*>(record()); }
    Record* operator->() { return get(); }
};

/** What a call did: whether it kept to its records and counts, and what it returned when that tells success. */
struct Outcome {
    // Implicit, so that a call which only checks its records returns a bool.
    Outcome(bool bKept) : bIntact(bKept) {}
    Outcome(bool bKept, std::int32_t iReturned) : bIntact(bKept), bKnown(true), bSucceeded(iReturned == TAVRIN_TRUE) {}

    bool bIntact;
    bool bKnown = false;
    bool bSucceeded = false;
};

/** One exported call against the device; not intact when it wrote outside a record that it was given, or handed
 *  back a count beyond the entries that its array holds. A call that tells its success must succeed unspoiled and
 *  fail when its reply is cut short. */
struct Operation {
    const char* pszName;
    std::function<Outcome(void* pvUser)> fnCall;
};

/** Whether a text field holds its terminating zero. */
template <std::size_t N>
bool terminated(const char (&szText)[N])
{
    return std::memchr(szText, 0, N) != nullptr;
}

/** Walks a find list to its end (at most `limit` records, so that a list that never ends shows), then closes it;
 *  false when a record was overrun or fails `check`. */
template <class Record, class Next, class Close>
bool walk(void* pvFind, Next next, Close close, int limit = 5000, const std::function<bool(const Record&)>& check = {})
{
    if (!pvFind)
        return true;
    bool bIntact = true;
    for (int i = 0; i < limit; ++i) {
        Guarded<Record> stRecord;
        const bool bMore = next(pvFind, stRecord.get()) == 1;
        bIntact = bIntact && stRecord.intact() && (!check || check(*stRecord.get()));
        if (!bMore)
            break;
    }
    close(pvFind);
    return bIntact;
}

/** Aborts the test program, naming the call, when a call takes longer than the limit: a hang would hide it. */
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit) : m_limit(limit), m_thread([this] { watch(); }) {}
    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void begin(std::string what)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_what = std::move(what);
        m_deadline = std::chrono::steady_clock::now() + m_limit;
        m_watching = true;
        m_wake.notify_all();
    }
    void end()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_watching = false;
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            if (!m_watching) {
                m_wake.wait(lock);
            } else if (m_wake.wait_until(lock, m_deadline) == std::cv_status::timeout && m_watching &&
                       std::chrono::steady_clock::now() >= m_deadline) {
                std::fprintf(stderr, "hung: %s\n", m_what.c_str());
                std::abort();
            }
        }
    }

    std::chrono::seconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_watching = false;
    std::string m_what;
    std::chrono::steady_clock::time_point m_deadline;
    std::thread m_thread;
};

/** What a call may take with a spoiled reply; a sanitizer's build is some ten times slower than this needs. */
inline constexpr std::chrono::seconds kCallLimit{5};

/**
 * Runs each operation once unspoiled, to count its replies, then `rounds` rounds in which one reply of each call is
 * spoiled: round r gives the kind r mod 6 to the reply (r / 6) mod n, n being the call's replies, so that a call of
 * n replies meets every kind on each of them within 6n rounds. Reports each call that overruns its record or takes
 * longer than kCallLimit, with what was done to the reply.
 */
inline void runRounds(sim::CReplyMutator& mutator, void* pvUser, const std::vector<Operation>& operations, int rounds)
{
    // TAVRIN_HOSTILE_ROUNDS=k runs k times the rounds, with new seeds, for a longer search by hand.
    if (const char* pszFactor = std::getenv("TAVRIN_HOSTILE_ROUNDS"))
        rounds *= std::max(1, std::atoi(pszFactor));
    Watchdog watchdog(kCallLimit * 6);
    std::vector<int> replies;
    for (const Operation& operation : operations) {
        mutator.arm(-1, sim::Mutation::Drop, 0);
        const Outcome stOutcome = operation.fnCall(pvUser);
        EXPECT_TRUE(stOutcome.bIntact) << operation.pszName << " overran its record unspoiled";
        EXPECT_TRUE(!stOutcome.bKnown || stOutcome.bSucceeded)
            << operation.pszName << " failed unspoiled, code " << TAVRIN_GetLastError();
        replies.push_back(mutator.replies());
        EXPECT_GT(replies.back(), 0) << operation.pszName << " asked the device nothing, code "
                                     << TAVRIN_GetLastError();
    }
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < operations.size(); ++i) {
            if (replies[i] <= 0)
                continue;
            const auto kind = static_cast<sim::Mutation>(round % sim::kMutations);
            const std::uint32_t seed = static_cast<std::uint32_t>(round * 7919 + static_cast<int>(i) * 104729 + 1);
            mutator.arm(round / sim::kMutations % replies[i], kind, seed);
            watchdog.begin(std::string(operations[i].pszName) + " in round " + std::to_string(round));
            const auto start = std::chrono::steady_clock::now();
            const Outcome stOutcome = operations[i].fnCall(pvUser);
            const auto took = std::chrono::steady_clock::now() - start;
            watchdog.end();
            const std::string strDone = mutator.done();
            EXPECT_TRUE(stOutcome.bIntact)
                << operations[i].pszName << " overran its record or array in round " << round << ": " << strDone;
            // A body cut short within what it says cannot be read whole, so nothing that it answers is known.
            const bool bCut = strDone.find(": cut the body") != std::string::npos &&
                              strDone.find("past its content") == std::string::npos;
            EXPECT_FALSE(stOutcome.bSucceeded && bCut)
                << operations[i].pszName << " succeeded in round " << round << ": " << strDone;
            EXPECT_LT(took, kCallLimit) << operations[i].pszName << " in round " << round << ": " << strDone;
        }
    }
}

} // namespace hostile
