// File transfers of the device service. Attachments are streamed between the
// socket and the file through the context's MIME callbacks, never held in memory as a whole.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/network_param.h"
#include "base/pending_file.h"
#include "gsoap/soapH.h"
#include "onvif/device.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

constexpr long long kMaxAttachment = 0x7fffffffLL; // the attachment's byte count is a 32-bit int

/**
 * One backup being received: its attachments go to a file beside the target, which replaces the target only when
 * the whole reply has arrived. The callbacks run on the calling thread inside the call, so each thread has its own.
 */
struct CBackupTarget {
    std::string strTarget;
    std::unique_ptr<PendingFile> pending; // the last attachment's
    bool bFailed = false;                 // a write failed
    int iWriteError = 0;                  // the system's reason when a write failed
};
thread_local CBackupTarget* t_pstBackup = nullptr;

void* ConfigFile_Write_Open(soap* pstSoap, void*, const char*, const char*, const char*, enum soap_mime_encoding)
{
    CBackupTarget* pstTarget = t_pstBackup;
    if (!pstTarget)
        return nullptr;
    // Every attachment starts the file afresh: the last one stays. A missing folder is made by the reservation,
    // which refuses a name that only a folder can have before it makes anything.
    pstTarget->pending.reset();
    pstTarget->pending = PendingFile::reserve(pstTarget->strTarget);
    if (!pstTarget->pending) {
        pstTarget->bFailed = true; // the file, not the device, ends the transfer
        soap_receiver_fault(pstSoap, "Cannot save data to file", pstTarget->strTarget.c_str());
        return nullptr;
    }
    return pstTarget->pending->stream();
}

constexpr char kSysLogPrefix[] = "C:\\log\\";

/** The system log's files, one per attachment, named by the device's identifier. */
struct CSysLogTarget {
    std::vector<std::string> vecPaths; // the files opened, in order
    std::FILE* pFile = nullptr;
    bool bFailed = false;
};
thread_local CSysLogTarget* t_pstSysLog = nullptr;

void* SysLogFile_Write_Open(soap* pstSoap, void*, const char* pszId, const char*, const char*, enum soap_mime_encoding)
{
    CSysLogTarget* pstTarget = t_pstSysLog;
    if (!pstTarget || !pszId || !*pszId) {
        soap_receiver_fault(pstSoap, "Cannot save data to file", kSysLogPrefix);
        return nullptr;
    }
    // The identifier is the device's: it must not lead the file out of the working directory.
    std::string strPath = kSysLogPrefix;
    for (const char* p = pszId; *p; ++p)
        strPath += *p == '/' || static_cast<unsigned char>(*p) < 0x20 || *p == 0x7f ? '_' : *p;
    pstTarget->pFile = std::fopen(strPath.c_str(), "wb");
    if (!pstTarget->pFile) {
        soap_receiver_fault(pstSoap, "Cannot save data to file", strPath.c_str());
        return nullptr;
    }
    pstTarget->vecPaths.push_back(strPath);
    return pstTarget->pFile;
}

void sysLogFileWriteClose(soap*, void* pvHandle)
{
    CSysLogTarget* pstTarget = t_pstSysLog;
    if (!pvHandle || !pstTarget || pvHandle != pstTarget->pFile)
        return;
    if (std::fclose(pstTarget->pFile) != 0)
        pstTarget->bFailed = true;
    pstTarget->pFile = nullptr;
}

int File_Write(soap* pstSoap, void* pvHandle, const char* pBuffer, size_t uiLength)
{
    auto* pFile = static_cast<std::FILE*>(pvHandle);
    while (uiLength > 0) {
        const size_t uiDone = std::fwrite(pBuffer, 1, uiLength, pFile);
        if (uiDone == 0) {
            pstSoap->errnum = errno;
            if (t_pstBackup) {
                t_pstBackup->bFailed = true;
                t_pstBackup->iWriteError = errno;
            }
            if (t_pstSysLog)
                t_pstSysLog->bFailed = true;
            return SOAP_EOF;
        }
        pBuffer += uiDone;
        uiLength -= uiDone;
    }
    return SOAP_OK;
}

void File_Write_Close(soap*, void* pvHandle)
{
    // The file is closed when it is put in place, after the whole reply; what it holds is written out now.
    CBackupTarget* pstTarget = t_pstBackup;
    if (!pvHandle || !pstTarget || !pstTarget->pending || pvHandle != pstTarget->pending->stream())
        return;
    if (std::fflush(pstTarget->pending->stream()) != 0) {
        pstTarget->bFailed = true;
        pstTarget->iWriteError = errno;
    }
}

/** One file being sent: how much of it was read, and whether a read failed. */
struct CUploadSource {
    std::FILE* pFile = nullptr;
    long long llSize = 0;
    long long llRead = 0;
    bool bFailed = false;
};
thread_local CUploadSource* t_pstUpload = nullptr;

void* mime_read_open(soap*, void* pvHandle, const char* pszId, const char* pszType, const char*)
{
    TLOG(1, "Opening streaming outbound MIME channel for id=%s type=%s fd=0x%p.", pszId ? pszId : "",
         pszType ? pszType : "", pvHandle);
    return pvHandle;
}

size_t mime_read(soap*, void* pvHandle, char* pBuffer, size_t uiSize)
{
    auto* pFile = static_cast<std::FILE*>(pvHandle);
    const size_t uiRead = std::fread(pBuffer, 1, uiSize, pFile);
    if (t_pstUpload) {
        t_pstUpload->llRead += static_cast<long long>(uiRead);
        if (uiRead < uiSize && std::ferror(pFile))
            t_pstUpload->bFailed = true;
    }
    return uiRead;
}

void mime_read_close(soap*, void* pvHandle)
{
    // The operation that opened the file closes it, exactly once, after the call.
    if (!pvHandle)
        TLOG(1, "input param invalid, handle[%p].", pvHandle);
    else
        TLOG(1, "Closing streaming outbound MIME channel.");
}

std::string baseName(const std::string& strPath)
{
    std::size_t pos = strPath.rfind('/');
    if (pos == std::string::npos)
        pos = strPath.rfind('\\');
    return pos == std::string::npos ? strPath : strPath.substr(pos + 1);
}

CSoapCallOptions fileOptions()
{
    const int iTimeOut = goNetworkParam.getFileRepTimeOut();
    return CSoapCallOptions().timeOuts(iTimeOut, iTimeOut).streamed();
}

} // namespace

int CDevice::getSystemCfgFile(const std::string& strPath)
{
    CBackupTarget stTarget;
    stTarget.strTarget = strPath;
    t_pstBackup = &stTarget;
    const int iRet = call(
        "Get System Backup fail",
        [&](soap* pstSoap, const char* pszUrl) {
            pstSoap->fmimewriteopen = ConfigFile_Write_Open;
            pstSoap->fmimewrite = File_Write;
            pstSoap->fmimewriteclose = File_Write_Close;
            _tds__GetSystemBackup stRequest;
            _tds__GetSystemBackupResponse stResponse;
            if (soap_call___tds__GetSystemBackup(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
                return TAVRIN_E_FAILED;
            return TAVRIN_E_SUCCEED;
        },
        fileOptions());
    t_pstBackup = nullptr;
    if (iRet == 0 && stTarget.pending && !stTarget.bFailed && stTarget.pending->commit())
        return 0;
    if (stTarget.pending && stTarget.iWriteError != 0)
        stTarget.pending->abandon(stTarget.iWriteError);
    stTarget.pending.reset();
    // A write that failed (a full disk) also ends the transfer; the file, not the device, is the cause.
    if (iRet != 0 && !stTarget.bFailed)
        return iRet;
    TLOG(4, "Get System Backup fail, retcode : %d, file : %s", TAVRIN_E_FAILED, strPath.c_str());
    return TAVRIN_E_FAILED;
}

int CDevice::sendFile(const std::string& strPath, const char* pszWords,
                      const std::function<int(soap*, const char*, tt__AttachmentData&, const std::string&)>& fnSend)
{
    CUploadSource stSource;
    stSource.pFile = std::fopen(strPath.c_str(), "rb");
    struct stat stStatus;
    if (!stSource.pFile || fstat(fileno(stSource.pFile), &stStatus) != 0 || !S_ISREG(stStatus.st_mode) ||
        stStatus.st_size > kMaxAttachment) {
        TLOG(4, "Cannot open file %s", strPath.c_str());
        if (stSource.pFile)
            std::fclose(stSource.pFile);
        return TAVRIN_E_FAILED;
    }
    stSource.llSize = static_cast<long long>(stStatus.st_size);
    const std::string strName = baseName(strPath);
    t_pstUpload = &stSource;
    const int iRet = call(
        pszWords,
        [&](soap* pstSoap, const char* pszUrl) -> int {
            pstSoap->fmimereadopen = mime_read_open;
            pstSoap->fmimeread = mime_read;
            pstSoap->fmimereadclose = mime_read_close;
            tt__AttachmentData* pstData = soap_new_tt__AttachmentData(pstSoap);
            if (!pstData) {
                TLOG(5, "malloc memory failed");
                return TAVRIN_E_NO_MEMORY;
            }
            pstData->xop__Include.__ptr = reinterpret_cast<unsigned char*>(stSource.pFile);
            pstData->xop__Include.__size = static_cast<int>(stSource.llSize);
            pstData->xop__Include.id = soap_strdup(pstSoap, strName.c_str());
            pstData->xop__Include.type = nullptr;
            pstData->xop__Include.options = nullptr;
            return fnSend(pstSoap, pszUrl, *pstData, strName);
        },
        fileOptions().mtom());
    t_pstUpload = nullptr;
    std::fclose(stSource.pFile);
    if (iRet != 0)
        return iRet;
    if (stSource.bFailed || stSource.llRead != stSource.llSize) {
        TLOG(4, "%s, retcode : %d, read %lld of %lld bytes of %s", pszWords, TAVRIN_E_FAILED, stSource.llRead,
             stSource.llSize, strPath.c_str());
        return TAVRIN_E_FAILED;
    }
    return 0;
}

int CDevice::setSystemCfgFile(const std::string& strPath)
{
    return sendFile(strPath, "Restore system fail",
                    [](soap* pstSoap, const char* pszUrl, tt__AttachmentData& stData, const std::string& strName) {
                        tt__BackupFile* pstFile = soap_new_tt__BackupFile(pstSoap);
                        if (!pstFile) {
                            TLOG(5, "malloc memory failed");
                            return static_cast<int>(TAVRIN_E_NO_MEMORY);
                        }
                        pstFile->Name = strName;
                        pstFile->Data = &stData;
                        _tds__RestoreSystem stRequest;
                        stRequest.BackupFiles.push_back(pstFile);
                        _tds__RestoreSystemResponse stResponse;
                        if (soap_call___tds__RestoreSystem(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
                            return static_cast<int>(TAVRIN_E_FAILED);
                        return static_cast<int>(TAVRIN_E_SUCCEED);
                    });
}

int CDevice::upgradeSystemFirmware(const std::string& strPath)
{
    return sendFile(strPath, "Upgrade system firmware fail",
                    [](soap* pstSoap, const char* pszUrl, tt__AttachmentData& stData, const std::string&) {
                        _tds__UpgradeSystemFirmware stRequest;
                        stRequest.Firmware = &stData;
                        _tds__UpgradeSystemFirmwareResponse stResponse;
                        if (soap_call___tds__UpgradeSystemFirmware(pstSoap, pszUrl, nullptr, &stRequest, stResponse) !=
                            SOAP_OK)
                            return static_cast<int>(TAVRIN_E_FAILED);
                        return static_cast<int>(TAVRIN_E_SUCCEED);
                    });
}

int CDevice::getSystemLog()
{
    CSysLogTarget stTarget;
    t_pstSysLog = &stTarget;
    const int iRet = call(
        "Get System Log fail",
        [&](soap* pstSoap, const char* pszUrl) {
            pstSoap->fmimewriteopen = SysLogFile_Write_Open;
            pstSoap->fmimewrite = File_Write;
            pstSoap->fmimewriteclose = sysLogFileWriteClose;
            _tds__GetSystemLog stRequest;
            stRequest.LogType = tt__SystemLogType__System;
            _tds__GetSystemLogResponse stResponse;
            if (soap_call___tds__GetSystemLog(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
                return TAVRIN_E_FAILED;
            return TAVRIN_E_SUCCEED;
        },
        fileOptions());
    t_pstSysLog = nullptr;
    if (stTarget.pFile && std::fclose(stTarget.pFile) != 0)
        stTarget.bFailed = true;
    if (iRet != 0)
        return iRet;
    if (stTarget.vecPaths.empty() || stTarget.bFailed) {
        TLOG(4, "Get System Log fail, retcode : %d, files written : %zu", TAVRIN_E_FAILED, stTarget.vecPaths.size());
        return TAVRIN_E_FAILED;
    }
    return 0;
}

} // namespace ns_OstrelDEV
