// The simulator's program, run as a newcomer runs it: a child process started from its command line.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/wait_for.h"

extern char** environ;

/**
 * tavrin-sim with these arguments, from its start until the end of the scope; it is ended by its process id. What
 * it prints on both of its streams up to its line "Running" is its listing. A program that neither lists nor ends
 * within `listingLimit` is killed there and the test fails, with what it printed so far.
 */
class SimProgram {
public:
    // Long enough for a start under the sanitizers on a loaded machine.
    static constexpr std::chrono::milliseconds kListingLimit = std::chrono::seconds(30);

    explicit SimProgram(std::vector<std::string> vecArgs, std::chrono::milliseconds listingLimit = kListingLimit)
    {
        // Its devices listen where its -a or --address says, else on 127.0.0.1.
        for (std::size_t i = 0; i + 1 < vecArgs.size(); ++i)
            if (vecArgs[i] == "-a" || vecArgs[i] == "--address")
                m_strAddress = vecArgs[i + 1];
        const std::string strAt =
            (m_strAddress.find(':') != std::string::npos ? "[" + m_strAddress + "]" : m_strAddress) + ":";
        vecArgs.insert(vecArgs.begin(), TAVRIN_SIM_PROGRAM);
        std::vector<char*> vecArgv;
        for (std::string& strArg : vecArgs)
            vecArgv.push_back(strArg.data());
        vecArgv.push_back(nullptr);
        // Its own copies of the pipe are made by the spawn; no other child that this process starts takes one.
        int aiPipe[2];
        if (pipe2(aiPipe, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t stActions;
        posix_spawn_file_actions_init(&stActions);
        posix_spawn_file_actions_adddup2(&stActions, aiPipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&stActions, aiPipe[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&stActions, aiPipe[0]);
        // GStreamer keeps its one-time allocations at the program's exit, which a leak check would report.
        std::vector<std::string> vecEnv;
        for (char** ppszVar = environ; *ppszVar; ++ppszVar)
            if (std::strncmp(*ppszVar, "ASAN_OPTIONS=", 13) != 0)
                vecEnv.emplace_back(*ppszVar);
        const char* pszAsan = std::getenv("ASAN_OPTIONS");
        vecEnv.push_back(std::string("ASAN_OPTIONS=") + (pszAsan && *pszAsan ? std::string(pszAsan) + ":" : "") +
                         "detect_leaks=0");
        std::vector<char*> vecEnvp;
        for (std::string& strVar : vecEnv)
            vecEnvp.push_back(strVar.data());
        vecEnvp.push_back(nullptr);
        if (posix_spawn(&m_iPid, vecArgv[0], &stActions, nullptr, vecArgv.data(), vecEnvp.data()) != 0)
            m_iPid = -1;
        posix_spawn_file_actions_destroy(&stActions);
        close(aiPipe[1]);
        m_iOut = aiPipe[0];
        if (m_iPid > 0)
            readListing(strAt, listingLimit);
    }
    ~SimProgram()
    {
        if (m_iPid > 0 && !m_bReaped) {
            kill(m_iPid, SIGTERM);
            // A program that does not end on SIGTERM within its time is killed, so that the test ends either way;
            // it says so, as that is a fault of the program's own.
            int iStatus = 0;
            if (!test_support::waitFor([&] { return waitpid(m_iPid, &iStatus, WNOHANG) == m_iPid; },
                                       std::chrono::seconds(20))) {
                std::fprintf(stderr, "tavrin-sim (process %d) did not end within 20 s of SIGTERM and was killed\n",
                             static_cast<int>(m_iPid));
                kill(m_iPid, SIGKILL);
                waitpid(m_iPid, &iStatus, 0);
            }
        }
        if (m_iOut >= 0)
            close(m_iOut);
    }
    SimProgram(const SimProgram&) = delete;
    SimProgram& operator=(const SimProgram&) = delete;

    /** The address of its devices, as its command line gave it. */
    const std::string& address() const { return m_strAddress; }
    /** The port of its first device; 0 when it names none. */
    int port() const { return m_iPort; }
    /** Waits up to 20 s for the program to end by itself, as it does on a wrong command line; its exit status, or
     *  -1 when it runs on. */
    int exitStatus()
    {
        int iStatus = 0;
        const bool bEnded = m_iPid > 0 && !m_bReaped &&
                            test_support::waitFor([&] { return waitpid(m_iPid, &iStatus, WNOHANG) == m_iPid; });
        if (bEnded)
            m_bReaped = true;
        return bEnded && WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
    }
    const std::string& listing() const { return m_strListing; }
    /** Its process id, also once it has ended; -1 when it did not start. */
    pid_t pid() const { return m_iPid; }

private:
    // It prints where each device listens, and a last line once all of them run; or why it does not run, and ends.
    void readListing(const std::string& strAt, std::chrono::milliseconds limit)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point tEnd = Clock::now() + limit;
        std::string strLine;
        for (;;) {
            const long long llLeft = std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - Clock::now()).count();
            pollfd stPoll{m_iOut, POLLIN, 0};
            const int iReady = llLeft > 0 ? poll(&stPoll, 1, static_cast<int>(llLeft)) : 0;
            if (iReady < 0 && errno == EINTR)
                continue;
            if (iReady <= 0)
                break;
            char acBytes[512];
            const ssize_t iRead = read(m_iOut, acBytes, sizeof acBytes);
            if (iRead < 0 && errno == EINTR)
                continue;
            if (iRead <= 0) {
                m_strListing += strLine; // it has ended, maybe within a line
                return;
            }
            for (ssize_t i = 0; i < iRead; ++i) {
                strLine += acBytes[i];
                if (acBytes[i] != '\n')
                    continue;
                m_strListing += strLine;
                if (strLine.rfind("Running", 0) == 0)
                    return;
                const std::size_t uiAt = strLine.find(strAt);
                if (uiAt != std::string::npos && m_iPort == 0)
                    m_iPort = std::atoi(strLine.c_str() + uiAt + strAt.size());
                strLine.clear();
            }
        }
        kill(m_iPid, SIGKILL);
        int iStatus = 0;
        waitpid(m_iPid, &iStatus, 0);
        m_bReaped = true;
        m_strListing += strLine;
        ADD_FAILURE() << "tavrin-sim (process " << m_iPid << ") did not list its devices within " << limit.count()
                      << " ms and was killed; it printed: " << m_strListing;
    }

    pid_t m_iPid = -1;
    bool m_bReaped = false; // it has ended and was waited for
    int m_iOut = -1;        // its two streams
    std::string m_strAddress = "127.0.0.1";
    int m_iPort = 0;
    std::string m_strListing;
};
