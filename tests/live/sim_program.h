// The simulator's program, run as a newcomer runs it: a child process started from its command line.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/wait_for.h"

extern char** environ;

/**
 * tavrin-sim with these arguments, from its start until the end of the scope; it is ended by its process id. What
 * it prints on both of its streams up to its line "Running" is its listing.
 */
class SimProgram {
public:
    explicit SimProgram(std::vector<std::string> vecArgs)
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
        int aiPipe[2];
        if (pipe(aiPipe) != 0)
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
        // It prints where each device listens, and a last line once all of them run; or why it does not run.
        m_pstOut = fdopen(aiPipe[0], "r");
        char szLine[512];
        while (m_pstOut && std::fgets(szLine, sizeof szLine, m_pstOut)) {
            const std::string strLine = szLine;
            m_strListing += strLine;
            if (strLine.rfind("Running", 0) == 0)
                break;
            const std::size_t uiAt = strLine.find(strAt);
            if (uiAt != std::string::npos && m_iPort == 0)
                m_iPort = std::atoi(strLine.c_str() + uiAt + strAt.size());
        }
    }
    ~SimProgram()
    {
        if (m_iPid > 0) {
            kill(m_iPid, SIGTERM);
            int iStatus = 0;
            waitpid(m_iPid, &iStatus, 0);
        }
        if (m_pstOut)
            std::fclose(m_pstOut);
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
        const bool bEnded =
            m_iPid > 0 && test_support::waitFor([&] { return waitpid(m_iPid, &iStatus, WNOHANG) == m_iPid; });
        if (bEnded)
            m_iPid = -1;
        return bEnded && WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
    }
    const std::string& listing() const { return m_strListing; }

private:
    pid_t m_iPid = -1;
    std::FILE* m_pstOut = nullptr;
    std::string m_strAddress = "127.0.0.1";
    int m_iPort = 0;
    std::string m_strListing;
};
