// The library's one log sink: size-rotated files, or a hook that the host installs.
#pragma once

#include <cstdio>
#include <string>

/** Every line that the library writes carries this module id. */
constexpr int kTavrinLogModule = 355;

/** Formats one message (cut to 510 characters) and writes it as one time-stamped line. */
void Log_WriteLogDEV(int iLevel, const char* pszFile, int iLine, int iModuleId, const char* pszFormat, ...)
    __attribute__((format(printf, 5, 6)));

/** Logs at `level` with the caller's file and line. */
#define TLOG(level, ...) Log_WriteLogDEV((level), __FILE__, __LINE__, kTavrinLogModule, __VA_ARGS__)

/**
 * A host's replacement for the log file: level, a reserved value (always 0), module id, source file, line and the
 * formatted message. The result is ignored. It may be called from several threads at once.
 */
using PfnWriteLog = int (*)(int iLevel, int iReserved, int iModuleId, const char* pszFile, int iLine,
                            const char* pszMessage);

// Log settings. They may be changed at any time; the open log follows size and count at once.

/** Sets the log file's name. Only the first non-empty name stays; an open file is not touched. */
void SetLogName(const std::string& strName);
/**
 * Moves the log to `strDir` + "/" + the log name, creating that one directory if needed. Returns 0, or -1 when the
 * directory cannot be created or the file there cannot be opened; then logging goes on in the previous file.
 */
int SetLogPath(const std::string& strDir);
/** The size in bytes above which the current file is rotated (30 MiB at start). */
void SetMaxLogSize(int iBytes);
/** The number of numbered files that rotated logs are kept in (10 at start). */
void SetMaxLogNum(int iCount);
/** Turns logging on or off; off, nothing is formatted, written or handed to the hook. Always 0. */
int SetWriteLogFlag(bool bWrite);
/** Sends every message to `pfnHook` instead of the file; null goes back to the file. */
void Set_WriteLogCallBack(PfnWriteLog pfnHook);
/** The customary system log directory, "/var/log/". */
std::string getRootPath();

/** Writes one formatted message to the log file, opening it first if needed; 0, or -1 when none could be opened. */
int comm_writeLog(long lLevel, long lReserved, long lModuleId, const char* pszFile, long lLine, const char* pszMessage);
/** Opens the log file unless it is open already; 0 or -1. */
int comm_LogInit();
/** Closes the log file; the next line opens it again. */
void comm_LogRelease();

/** Creates the one directory `strPath` (not its parents). 0 when it exists as a directory afterwards, else -1. */
int bp_create_directory(const std::string& strPath);
/** Sleeps `ulMilliseconds`. A thread that must stop at once waits on its stop request instead. */
void bp_sleep(unsigned long ulMilliseconds);
/** The working directory, or an empty text when it cannot be read. */
std::string bp_get_current_dir();

namespace ns_OstrelDEV {

/**
 * One log file that is moved into a numbered set of files once it grows past a size limit: "dir/name.log" rotates
 * into "dir/name0.log", "dir/name1.log" and so on, with as many digits as the largest index needs.
 */
class FileRotator {
public:
    FileRotator(int iLogSize, const std::string& strPath, int iLogCount);
    virtual ~FileRotator();
    FileRotator(const FileRotator&) = delete;
    FileRotator& operator=(const FileRotator&) = delete;

    /** Writes one line and flushes it. 0, or -1 when the message is null or no file is open. */
    int Write(int iLevel, int iReserved, int iModuleId, const char* pszFile, int iLine, const char* pszMessage);
    /** Rotates the file when it has grown past the limit. */
    void PrepareToWrite();
    /** Opens the current path for appending; true when it is open. */
    bool Open();
    void Close();
    /** Moves the current file into its slot; false when it could not be moved. */
    bool RenameFile();
    /**
     * Switches to `strPath` once it is open for appending; true then. On false the current file stays in use.
     * The slot indexes carry over.
     */
    bool SetLogPath(const std::string& strPath);
    bool SetLogSize(int iLogSize);
    bool SetLogCount(int iLogCount);

    const std::string& path() const { return m_strPath; }

private:
    void splitPath();
    std::string slotName(int iIndex) const;

    FILE* m_pFile = nullptr;
    int m_iLogSize;
    std::string m_strPath;
    std::string m_strBase;
    std::string m_strExtension;
    char m_szLine[1024] = {};
    int m_iNextFree = 0;
    int m_iOverwrite = 0;
    int m_iLogCount;
    int m_iDigits; // of the slot names, fixed when the rotator is made
};

} // namespace ns_OstrelDEV
