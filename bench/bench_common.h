// What the benchmark programs share: clocks, medians, the pipes to their child processes and the table they print.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"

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

/** An option `--name VALUE` of a program: a whole number of at least `iLeast`, or a text. */
struct Option {
    const char* pszName;
    int* piNumber;
    int iLeast;
    std::string* pstrText;

    static Option number(const char* pszName, int& iValue, int iLeast = 1)
    {
        return {pszName, &iValue, iLeast, nullptr};
    }
    static Option text(const char* pszName, std::string& strValue) { return {pszName, nullptr, 0, &strValue}; }
};

/**
 * Reads the `--name VALUE` pairs of the command line into `options`, and `--heading 0`, which leaves the table's
 * heading out (scripts/bench prints it once for all the programs). On a name it does not know or a value out of
 * range it prints the usage and gives false.
 */
inline bool parseOptions(int argc, char** argv, const std::vector<Option>& vecOptions, bool& bHeading)
{
    bool bRead = argc % 2 == 1;
    for (int i = 1; bRead && i + 1 < argc; i += 2) {
        const std::string strName = argv[i];
        const int iValue = std::atoi(argv[i + 1]);
        bRead = strName == "--heading";
        if (bRead)
            bHeading = iValue != 0;
        for (const Option& option : vecOptions)
            if (strName == option.pszName) {
                if (option.pstrText)
                    *option.pstrText = argv[i + 1];
                else if (iValue >= option.iLeast)
                    *option.piNumber = iValue;
                else
                    break;
                bRead = true;
            }
    }
    if (!bRead) {
        std::string strUsage = std::string("usage: ") + argv[0];
        for (const Option& option : vecOptions)
            strUsage +=
                std::string(" [") + option.pszName + (option.pstrText ? " TEXT" : " N") +
                (option.pstrText || option.iLeast == 1 ? "" : " (" + std::to_string(option.iLeast) + " or more)") + "]";
        std::fprintf(stderr, "%s [--heading 0]\n", strUsage.c_str());
    }
    return bRead;
}

/** Raises this process's soft limit of open descriptors to the hard one: each device or stream holds some. */
inline void raiseFileLimit()
{
    rlimit stFiles{};
    if (getrlimit(RLIMIT_NOFILE, &stFiles) == 0) {
        stFiles.rlim_cur = stFiles.rlim_max;
        setrlimit(RLIMIT_NOFILE, &stFiles);
    }
}

/** A child process and this process's ends of the two pipes to it: its reports and its commands. */
struct Child {
    pid_t pid = -1;
    int iReport = -1;
    int iCommands = -1;
};

/**
 * Forks a child that runs `run(report, commands)` on its ends of the pipes and ends there. It is forked before
 * the caller starts a thread of its own, so that the child has no threads or locks of the library.
 */
template <typename Run>
Child forkChild(Run run)
{
    Child child;
    int aiReport[2];
    int aiCommands[2];
    if (pipe(aiReport) != 0)
        return child;
    if (pipe(aiCommands) != 0) {
        close(aiReport[0]);
        close(aiReport[1]);
        return child;
    }
    child.pid = fork();
    if (child.pid == 0) {
        close(aiReport[0]);
        close(aiCommands[1]);
        run(aiReport[1], aiCommands[0]);
        _exit(1);
    }
    close(aiReport[1]);
    close(aiCommands[0]);
    if (child.pid < 0) {
        close(aiReport[0]);
        close(aiCommands[1]);
        return child;
    }
    // Nor does a program that this process runs hold them open.
    fcntl(aiReport[0], F_SETFD, FD_CLOEXEC);
    fcntl(aiCommands[1], F_SETFD, FD_CLOEXEC);
    child.iReport = aiReport[0];
    child.iCommands = aiCommands[1];
    return child;
}

/** Closes the pipes to `child`, ends it (when it has not ended at the end of its commands) and waits for it. */
inline void endChild(Child& child, bool bKill)
{
    close(child.iCommands);
    close(child.iReport);
    if (child.pid > 0) {
        if (bKill)
            kill(child.pid, SIGTERM);
        waitpid(child.pid, nullptr, 0);
    }
    child = Child();
}

/** A program that this process runs: its id and the end of the pipe from its standard output (-1 when unread). */
struct Program {
    pid_t pid = -1;
    int iOutput = -1;
};

/**
 * Runs `args` (the program's name first, found on the path) with standard input and error on /dev/null; its
 * standard output goes to a pipe when `bOutput`, else to /dev/null. With `cpus` (a list as taskset takes it) the
 * program runs pinned to those processors, through taskset. A failed start gives pid -1.
 */
inline Program startProgram(const std::vector<std::string>& vecArgs, bool bOutput = false,
                            const std::string& strCpus = "")
{
    std::vector<std::string> vecAll;
    if (!strCpus.empty())
        vecAll = {"taskset", "-c", strCpus};
    vecAll.insert(vecAll.end(), vecArgs.begin(), vecArgs.end());
    std::vector<char*> vecArgv;
    for (std::string& strArg : vecAll)
        vecArgv.push_back(strArg.data());
    vecArgv.push_back(nullptr);
    int aiOutput[2] = {-1, -1};
    if (bOutput && pipe(aiOutput) != 0)
        return {};
    Program program;
    program.pid = fork();
    if (program.pid == 0) {
        const int iNull = open("/dev/null", O_RDWR);
        dup2(iNull, 0);
        dup2(bOutput ? aiOutput[1] : iNull, 1);
        dup2(iNull, 2);
        execvp(vecArgv[0], vecArgv.data());
        _exit(127);
    }
    if (bOutput) {
        close(aiOutput[1]);
        if (program.pid < 0)
            close(aiOutput[0]);
        else
            program.iOutput = aiOutput[0];
    }
    return program;
}

/** Waits for `program` to end; its CPU time (user and system, all its threads) in seconds, or -1 when it failed. */
inline double waitProgram(Program& program, bool bMustSucceed = true)
{
    if (program.iOutput >= 0)
        close(program.iOutput);
    program.iOutput = -1;
    int iStatus = 0;
    rusage stUsage{};
    if (program.pid <= 0 || wait4(program.pid, &iStatus, 0, &stUsage) != program.pid)
        return -1;
    program.pid = -1;
    if (bMustSucceed && (!WIFEXITED(iStatus) || WEXITSTATUS(iStatus) != 0))
        return -1;
    return static_cast<double>(stUsage.ru_utime.tv_sec + stUsage.ru_stime.tv_sec) +
           static_cast<double>(stUsage.ru_utime.tv_usec + stUsage.ru_stime.tv_usec) / 1e6;
}

/** The CPU time so far of a running process (user and system, all its threads), from /proc; -1 when unread. */
inline double processCpuSeconds(pid_t pid)
{
    FILE* pFile = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!pFile)
        return -1;
    char szLine[1024] = {};
    const bool bRead = std::fgets(szLine, sizeof szLine, pFile) != nullptr;
    std::fclose(pFile);
    // The name in parentheses may hold spaces; the fields after it are plain. utime and stime are the 12th and
    // 13th after the name.
    const char* pszAfter = bRead ? std::strrchr(szLine, ')') : nullptr;
    if (!pszAfter)
        return -1;
    std::istringstream fields(pszAfter + 1);
    std::string strSkip;
    for (int i = 0; i < 11; ++i)
        fields >> strSkip;
    unsigned long long ullUser = 0;
    unsigned long long ullSystem = 0;
    if (!(fields >> ullUser >> ullSystem))
        return -1;
    return static_cast<double>(ullUser + ullSystem) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/** Ports that a child wrote on one line, apart by spaces. */
inline std::vector<int> readPorts(int iFd)
{
    std::istringstream line(readLine(iFd));
    std::vector<int> vecPorts;
    for (int iPort = 0; line >> iPort;)
        vecPorts.push_back(iPort);
    return vecPorts;
}

/**
 * In a child: starts `count` simulated cameras, `setUp(camera)` each, and writes their ports to `report` on one
 * line; the child ends when one does not start.
 */
template <typename SetUp>
std::vector<std::unique_ptr<sim::OnvifDevice>> serveCameras(int iCount, int iReport, SetUp setUp)
{
    std::vector<std::unique_ptr<sim::OnvifDevice>> vecCameras;
    std::string strPorts;
    for (int i = 0; i < iCount; ++i) {
        auto pCamera = std::make_unique<sim::OnvifDevice>(sim::OnvifConfig(sim::DeviceKind::Camera));
        if (!pCamera->running())
            _exit(1);
        setUp(*pCamera);
        strPorts += std::to_string(pCamera->port()) + " ";
        vecCameras.push_back(std::move(pCamera));
    }
    if (!writeAll(iReport, strPorts + "\n"))
        _exit(1);
    return vecCameras;
}

inline std::vector<std::unique_ptr<sim::OnvifDevice>> serveCameras(int iCount, int iReport)
{
    return serveCameras(iCount, iReport, [](sim::OnvifDevice&) {});
}

/** Logs in to the simulated device on `port` of 127.0.0.1; null when that fails. */
inline void* login(int iPort)
{
    tagTAVRINDeviceInfo stInfo{};
    return TAVRIN_Login("127.0.0.1", static_cast<int16_t>(iPort), "admin", "Sim-Pa55word", &stInfo);
}

/**
 * The bound of a ratio: at most or at least `value`. A goal, where one is set, is where the figure is meant to come,
 * beyond a limit that guards what has been reached: a run reports it, but does not fail on it.
 */
struct Limit {
    double dValue;
    bool bAtMost;
    double dGoal = -1; // none
    static Limit atMost(double dValue) { return {dValue, true}; }
    static Limit atLeast(double dValue) { return {dValue, false}; }
    Limit withGoal(double dGoalValue) const { return {dValue, bAtMost, dGoalValue}; }
    bool hasGoal() const { return dGoal >= 0; }
    Limit goal() const { return {dGoal, bAtMost}; }
    bool within(double dRatio) const { return dRatio >= 0 && (bAtMost ? dRatio <= dValue : dRatio >= dValue); }
};

/**
 * Paired rounds of a figure: ours and the reference's value in each round, taken in turn so that a change in the
 * machine's load falls on both alike. The ratio is the median of the rounds' ratios; its band is the pair of order
 * statistics of those ratios that holds the true median with a chance of at least 90% (from 5 rounds on; fewer
 * give their whole range, with less). A band that crosses the limit leaves the figure too noisy to judge, and so
 * does a median past the limit from fewer than kJudged rounds, whose band is not sure enough to call it missed.
 */
class Rounds {
public:
    static constexpr int kJudged = 5;

    void add(double dOurs, double dReference)
    {
        m_vecOurs.push_back(dOurs);
        m_vecReference.push_back(dReference);
    }

    int count() const { return static_cast<int>(m_vecOurs.size()); }
    bool failed() const { return median(m_vecOurs) < 0 || median(m_vecReference) < 0 || ratios().empty(); }
    double ours() const { return median(m_vecOurs); }
    double reference() const { return median(m_vecReference); }
    double ratio() const { return failed() ? -1 : median(ratios()); }

    /** The ratio of each round, in order; none when a round failed. */
    std::vector<double> ratios() const
    {
        std::vector<double> vecRatios;
        for (std::size_t i = 0; i < m_vecOurs.size(); ++i)
            if (m_vecOurs[i] >= 0 && m_vecReference[i] > 0)
                vecRatios.push_back(m_vecOurs[i] / m_vecReference[i]);
            else
                return {};
        return vecRatios;
    }

    /** The lowest and highest ratio that the true median may have, as above. */
    std::pair<double, double> band() const
    {
        std::vector<double> vecRatios = ratios();
        if (vecRatios.empty() || failed())
            return {-1, -1};
        std::sort(vecRatios.begin(), vecRatios.end());
        const std::size_t uCount = vecRatios.size();
        // The band [j-th, (n-1-j)-th] (from 0) misses the median when j or fewer of the n rounds fall on one side
        // of it: twice the binomial sum up to j at 1/2.
        std::size_t uLow = 0;
        double dTerm = std::pow(0.5, static_cast<double>(uCount)); // the chance that none falls below
        double dTail = dTerm;
        for (std::size_t j = 1; 2 * j + 1 <= uCount; ++j) {
            dTerm = dTerm * static_cast<double>(uCount - j + 1) / static_cast<double>(j);
            dTail += dTerm;
            if (2 * dTail > 0.10)
                break;
            uLow = j;
        }
        return {vecRatios[uLow], vecRatios[uCount - 1 - uLow]};
    }

    /**
     * Whether more rounds would not change the verdict: the band lies wholly on one side of the limit, and on the
     * far side only from kJudged rounds on.
     */
    bool clear(Limit limit) const
    {
        if (failed())
            return true;
        const std::pair<double, double> stBand = band();
        return limit.within(stBand.first) == limit.within(stBand.second) &&
               (limit.within(ratio()) || count() >= kJudged);
    }

private:
    std::vector<double> m_vecOurs;
    std::vector<double> m_vecReference;
};

/**
 * The rows of the one table: figure, ours, reference, ratio, limit and whether it holds. The heading is printed
 * by whoever prints the first row (scripts/bench prints it once for all the programs).
 */
class Table {
public:
    explicit Table(bool bHeading)
    {
        if (bHeading)
            heading();
    }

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

    /**
     * The figure of paired rounds: the medians of ours and of the reference, the median of the rounds' ratios with
     * its band, and the verdict. It is met when the ratio is within the limit, missed when the whole band of at
     * least kJudged rounds is past it, and otherwise too noisy to judge, which is no failure: more rounds, or a
     * quieter machine, decide it. A goal is judged alike, and never fails the run.
     */
    void judged(const std::string& strFigure, const Rounds& rounds, double dScale, const char* pszUnit, Limit limit)
    {
        const double dRatio = rounds.ratio();
        const std::pair<double, double> stBand = rounds.band();
        const char* pszVerdict = verdict(rounds, limit);
        m_bPast = m_bPast || std::strcmp(pszVerdict, kMissed) == 0;
        std::string strLimit = std::string(limit.bAtMost ? "≤ " : "≥ ") + fixed(limit.dValue);
        std::string strVerdict = pszVerdict;
        if (limit.hasGoal()) {
            strLimit += " (goal " + fixed(limit.dGoal) + ")";
            const char* pszGoal = verdict(rounds, limit.goal());
            strVerdict += std::string("; goal ") + (std::strcmp(pszGoal, kMissed) == 0 ? "missed" : pszGoal);
        }
        const double dOurs = rounds.ours();
        const double dReference = rounds.reference();
        std::printf("| %s, median of %d rounds in turn | %s %s | %s %s | %.2f (%.2f to %.2f) | %s | %s |\n",
                    strFigure.c_str(), rounds.count(), number(dOurs < 0 ? dOurs : dOurs * dScale).c_str(), pszUnit,
                    number(dReference < 0 ? dReference : dReference * dScale).c_str(), pszUnit, dRatio, stBand.first,
                    stBand.second, strLimit.c_str(), strVerdict.c_str());
        std::fflush(stdout);
        // TAVRIN_BENCH_EACH=1 also gives each round's ratio, in order, on standard error: the spread to choose the
        // rounds by.
        const char* pszEach = std::getenv("TAVRIN_BENCH_EACH");
        if (pszEach && std::strcmp(pszEach, "1") == 0) {
            std::fprintf(stderr, "%s:", strFigure.c_str());
            for (const double dEach : rounds.ratios())
                std::fprintf(stderr, " %.3f", dEach);
            std::fprintf(stderr, "\n");
        }
    }

    /** A count or size with a bound of its own rather than a reference. */
    void absolute(const std::string& strFigure, const std::string& strOurs, bool bMet, const std::string& strLimit)
    {
        m_bPast = m_bPast || !bMet;
        std::printf("| %s | %s | | | %s | %s |\n", strFigure.c_str(), strOurs.c_str(), strLimit.c_str(),
                    bMet ? "met" : "**missed**");
        std::fflush(stdout);
    }

    /** The same, with a goal beyond the limit, reported as met or missed but never failing the run. */
    void absolute(const std::string& strFigure, const std::string& strOurs, bool bMet, const std::string& strLimit,
                  const std::string& strGoal, bool bGoalMet)
    {
        m_bPast = m_bPast || !bMet;
        std::printf("| %s | %s | | | %s (goal %s) | %s; goal %s |\n", strFigure.c_str(), strOurs.c_str(),
                    strLimit.c_str(), strGoal.c_str(), bMet ? "met" : kMissed, bGoalMet ? "met" : "missed");
        std::fflush(stdout);
    }

    bool past() const { return m_bPast; }

private:
    static constexpr const char* kMissed = "**missed**";

    /**
     * Met when the ratio is within the limit, missed when the whole band of at least kJudged rounds is past it,
     * and otherwise too noisy to judge.
     */
    static const char* verdict(const Rounds& rounds, Limit limit)
    {
        const double dRatio = rounds.ratio();
        const std::pair<double, double> stBand = rounds.band();
        if (limit.within(dRatio))
            return "met";
        const bool bNoisy = dRatio >= 0 && (limit.within(limit.bAtMost ? stBand.first : stBand.second) ||
                                            rounds.count() < Rounds::kJudged);
        return bNoisy ? "too noisy to judge" : kMissed;
    }

    static std::string fixed(double dValue)
    {
        char szText[32];
        std::snprintf(szText, sizeof szText, "%.2f", dValue);
        return szText;
    }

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
