#include "base/bp_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include "base/lock.h"
#include "base/text_copy.h"

using ns_OstrelDEV::FileRotator;

namespace {

// Everything but the flag and the hook is read and written only under s_LogMutex.
std::string sm_LogName;
std::string sm_LogPath;
int sm_MaxLogFileSize = 30 * 1024 * 1024;
int sm_MaxLogFileNum = 10;
std::atomic<bool> s_bWriteLogFlag{true};
std::atomic<PfnWriteLog> sm_pfnWriteLog{nullptr};
FileRotator* s_poLogger = nullptr;
JMutex s_LogMutex;
std::once_flag s_oLogMutexOnce;

// Lines may be logged from constructors of other libraries' statics, so the mutex is made on first use.
JMutex& logMutex()
{
    std::call_once(s_oLogMutexOnce, [] { s_LogMutex.Init(); });
    return s_LogMutex;
}

// Under s_LogMutex.
int createLoggerLocked(const std::string& strPath)
{
    auto* logger = new FileRotator(sm_MaxLogFileSize, strPath, sm_MaxLogFileNum);
    if (!logger->Open()) {
        delete logger;
        return -1;
    }
    s_poLogger = logger;
    return 0;
}

// Under s_LogMutex.
std::string defaultPathLocked()
{
    if (sm_LogPath.empty())
        return sm_LogName.empty() ? std::string("common.log") : sm_LogName;
    return sm_LogPath + "/" + sm_LogName;
}

// Log lines quote what devices sent and may be cut inside a character; a byte that is not part of a well-formed
// character becomes '?', so that the file stays UTF-8 text for the tools that read it.
void replaceBrokenUtf8(char* pszText)
{
    auto* pucText = reinterpret_cast<unsigned char*>(pszText);
    while (*pucText != 0) {
        const int iLength = utf8Length(pucText);
        if (iLength == 0)
            *pucText++ = '?';
        else
            pucText += iLength;
    }
}

} // namespace

void Log_WriteLogDEV(int iLevel, const char* pszFile, int iLine, int iModuleId, const char* pszFormat, ...)
{
    if (!s_bWriteLogFlag.load(std::memory_order_relaxed) || pszFormat == nullptr)
        return;
    // A line about a failure leaves the failure's errno as it was.
    const int iErrno = errno;
    char szMessage[512] = {};
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(szMessage, sizeof szMessage - 1, pszFormat, args);
    va_end(args);
    replaceBrokenUtf8(szMessage);
    if (pszFile == nullptr)
        pszFile = "";
    if (const PfnWriteLog hook = sm_pfnWriteLog.load())
        hook(iLevel, 0, iModuleId, pszFile, iLine, szMessage);
    else
        comm_writeLog(iLevel, 0, iModuleId, pszFile, iLine, szMessage);
    errno = iErrno;
}

int comm_writeLog(long lLevel, long lReserved, long lModuleId, const char* pszFile, long lLine, const char* pszMessage)
{
    JMutexAutoLock guard(logMutex());
    if (s_poLogger == nullptr && createLoggerLocked(defaultPathLocked()) != 0)
        return -1;
    s_poLogger->Write(static_cast<int>(lLevel), static_cast<int>(lReserved), static_cast<int>(lModuleId), pszFile,
                      static_cast<int>(lLine), pszMessage);
    return 0;
}

int comm_LogInit()
{
    JMutexAutoLock guard(logMutex());
    if (s_poLogger != nullptr)
        return 0;
    return createLoggerLocked(defaultPathLocked());
}

void comm_LogRelease()
{
    JMutexAutoLock guard(logMutex());
    delete s_poLogger;
    s_poLogger = nullptr;
}

void SetLogName(const std::string& strName)
{
    JMutexAutoLock guard(logMutex());
    if (sm_LogName.empty())
        sm_LogName = strName;
}

int SetLogPath(const std::string& strDir)
{
    if (bp_create_directory(strDir) != 0)
        return -1;
    JMutexAutoLock guard(logMutex());
    const std::string strPath = strDir + "/" + sm_LogName;
    const bool bOpened = s_poLogger == nullptr ? createLoggerLocked(strPath) == 0 : s_poLogger->SetLogPath(strPath);
    if (!bOpened)
        return -1;
    sm_LogPath = strDir;
    return 0;
}

void SetMaxLogSize(int iBytes)
{
    JMutexAutoLock guard(logMutex());
    sm_MaxLogFileSize = iBytes;
    if (s_poLogger != nullptr)
        s_poLogger->SetLogSize(iBytes);
}

void SetMaxLogNum(int iCount)
{
    JMutexAutoLock guard(logMutex());
    sm_MaxLogFileNum = iCount;
    if (s_poLogger != nullptr)
        s_poLogger->SetLogCount(iCount);
}

int SetWriteLogFlag(bool bWrite)
{
    s_bWriteLogFlag.store(bWrite);
    return 0;
}

void Set_WriteLogCallBack(PfnWriteLog pfnHook)
{
    sm_pfnWriteLog.store(pfnHook);
}

std::string getRootPath()
{
    return "/var/log/";
}

int bp_create_directory(const std::string& strPath)
{
    if (mkdir(strPath.c_str(), 0777) == 0)
        return 0;
    struct stat info {};
    if (errno == EEXIST && stat(strPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return 0;
    return -1;
}

void bp_sleep(unsigned long ulMilliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ulMilliseconds));
}

std::string bp_get_current_dir()
{
    char szDir[1024] = {};
    if (getcwd(szDir, sizeof szDir) == nullptr)
        return std::string();
    return szDir;
}

namespace ns_OstrelDEV {

FileRotator::FileRotator(int iLogSize, const std::string& strPath, int iLogCount)
    : m_iLogSize(iLogSize), m_strPath(strPath), m_iLogCount(iLogCount), m_iDigits(0)
{
    splitPath();
    for (int iLargest = iLogCount - 1; iLogCount >= 2 && iLargest > 0; iLargest /= 10)
        ++m_iDigits;
}

FileRotator::~FileRotator()
{
    Close();
}

void FileRotator::splitPath()
{
    const std::size_t dot = m_strPath.rfind('.');
    if (dot == std::string::npos) {
        m_strBase = m_strPath;
        m_strExtension.clear();
    } else {
        m_strBase = m_strPath.substr(0, dot);
        m_strExtension = m_strPath.substr(dot);
    }
}

std::string FileRotator::slotName(int iIndex) const
{
    char szName[256] = {};
    snprintf(szName, sizeof szName, "%s%0*d%s", m_strBase.c_str(), m_iDigits, iIndex, m_strExtension.c_str());
    return szName;
}

int FileRotator::Write(int iLevel, int iReserved, int iModuleId, const char* pszFile, int iLine, const char* pszMessage)
{
    (void)iLevel;
    (void)iReserved;
    if (pszMessage == nullptr)
        return -1;
    PrepareToWrite();
    // A file that could not be made after a rotation is tried again, so that one failure does not end the log.
    if (m_pFile == nullptr && !Open())
        return -1;

    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    const auto iThread = static_cast<int>(static_cast<std::uint32_t>(pthread_self()));
    std::memset(m_szLine, 0, sizeof m_szLine);
    snprintf(m_szLine, sizeof m_szLine, "[%4d-%02d-%02d %02d:%02d:%02d] [id:%d] [thr:%d][%s:%d] %s\n",
             local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
             iModuleId, iThread, pszFile != nullptr ? pszFile : "", iLine, pszMessage);
    fputs(m_szLine, m_pFile);
    fflush(m_pFile);
    return 0;
}

void FileRotator::PrepareToWrite()
{
    if (m_pFile == nullptr)
        return;
    const long lSize = ftell(m_pFile);
    if (lSize <= m_iLogSize)
        return;
    Close();
    // When the move fails the file is still there and is appended to; after a move a new one is made.
    RenameFile();
    Open();
}

bool FileRotator::Open()
{
    Close();
    m_pFile = fopen(m_strPath.c_str(), "a+e");
    if (m_pFile == nullptr)
        return false;
    // The size test reads the position, which an appending stream only reaches at the end after its first write.
    fseek(m_pFile, 0, SEEK_END);
    return true;
}

void FileRotator::Close()
{
    if (m_pFile != nullptr)
        fclose(m_pFile);
    m_pFile = nullptr;
}

bool FileRotator::RenameFile()
{
    for (int i = m_iNextFree; i < m_iLogCount; ++i) {
        const std::string strSlot = slotName(i);
        if (access(strSlot.c_str(), F_OK) == 0)
            continue;
        if (rename(m_strPath.c_str(), strSlot.c_str()) != 0)
            return false;
        m_iNextFree = i + 1;
        return true;
    }
    // Every slot is taken: overwrite them in turn, starting with slot 0. A count lowered since the last
    // overwrite must not leave the cycle outside the set.
    if (m_iOverwrite >= m_iLogCount)
        m_iOverwrite = 0;
    const std::string strSlot = slotName(m_iOverwrite);
    if (++m_iOverwrite >= m_iLogCount)
        m_iOverwrite = 0;
    return rename(m_strPath.c_str(), strSlot.c_str()) == 0;
}

bool FileRotator::SetLogPath(const std::string& strPath)
{
    FILE* pFile = fopen(strPath.c_str(), "a+e");
    if (pFile == nullptr)
        return false;
    fseek(pFile, 0, SEEK_END);
    Close();
    m_pFile = pFile;
    m_strPath = strPath;
    splitPath();
    return true;
}

bool FileRotator::SetLogSize(int iLogSize)
{
    m_iLogSize = iLogSize;
    return true;
}

bool FileRotator::SetLogCount(int iLogCount)
{
    m_iLogCount = iLogCount;
    return true;
}

} // namespace ns_OstrelDEV
