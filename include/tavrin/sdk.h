/** @file
 * Bringing the library up and down, the last error, the version and the settings that hold for the whole process.
 *
 * Call TAVRIN_Init() once before any function that takes a handle and TAVRIN_Cleanup() once at the end; after
 * TAVRIN_Cleanup() the library may be initialised again. The settings of this header (time-outs, log, decoded
 * channels) may be made before TAVRIN_Init() and keep their values across TAVRIN_Cleanup().
 *
 * A function that fails stores its reason, one of the codes of errors.h, as the last error of the process; a
 * function that succeeds leaves the last error as it was.
 *
 * A file written to a path that the application gives (a download, a recording, a snapshot, a backup) goes to what
 * the path leads to through its symbolic links, which stay links. Nothing or a regular file there is replaced only
 * by a complete new file, written beside it under a short hidden name of its own. A FIFO or a character device (such
 * as /dev/null) is written directly and stays what it is; a FIFO must have its reader when the writing starts. A
 * folder, a socket or a block device, or a path that ends with "/", is not taken: it is left as it was, and the
 * function fails with its code for a file that cannot be written.
 *
 * A regular file is replaced only when the process could open it for writing, as a shell's redirection could; the
 * new file has its mode (the permission bits, without set-user or set-group bits) from the start and, where the
 * process may give them, its owner and group. A new file is readable by the process alone (mode 0600) until it is
 * complete, and then has the mode that any file that the process creates has: 0666 less the process's umask (0644
 * under the usual umask 022). A missing folder of the path is created, with its missing parents, with mode 0700.
 *
 * When a function fails because such a file could not be created, written or put in place, errno holds the
 * system's reason when the function returns, on the thread that called it, as after fopen(); strerror() gives its
 * words. The library's log names the path and the reason as well. A file that fails while a stream is written into
 * it (the disk is full, say) is reported as the stream's exception 1809 on a thread of the library, and only the
 * log gives its reason.
 */
#ifndef TAVRIN_SDK_H
#define TAVRIN_SDK_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** The time-outs of the requests that the library sends to devices. */
typedef struct tagTAVRINRevTimeout {
    /** Time-out of one request, in seconds; at least 3. A SOAP request and its whole reply end within it, after a
     *  connection that may take as long again, however slowly the device sends. */
    int32_t dwRevTimeOut;
    /** Time-out of a file sent to or read from a device, in seconds; at least 30. The whole transfer ends within
     *  it, after a connection that may take the request time-out. */
    int32_t dwFileReportTimeOut;
    uint8_t byRes[128]; /**< Reserved; not read. */
} tagTAVRINRevTimeout;
TAVRIN_ASSERT_SIZE(tagTAVRINRevTimeout, 136);

/**
 * Brings the library up: starts its threads and makes the table of logged-in devices.
 *
 * A second call while the library is up does nothing and returns 1.
 *
 * @return 1 when the library is up, else the failure's code: #TAVRIN_E_CREATE_THREAD when a device keep-alive
 *         thread or the dynamic-password thread cannot be started (the cloud streams' keep-alive thread is only
 *         logged when it cannot), #TAVRIN_E_NO_MEMORY when memory runs out. Call TAVRIN_Cleanup() after a failure.
 */
TAVRIN_API int32_t TAVRIN_Init(void);

/**
 * Brings the library down: stops its threads and forgets every device and find list that is still open, without
 * sending a device anything, and closes its log file. No callback of the library runs after it returns. Log devices
 * out first to end their sessions on the devices themselves. A function called afterwards that logs a line opens
 * the log file again where the log settings say.
 *
 * Device handles and find handles are invalid afterwards: functions that take one fail with
 * #TAVRIN_E_USER_NOT_ONLINE or #TAVRIN_E_FIND_HANDLE_NOT_FOUND until a new login.
 *
 * @return #TAVRIN_TRUE, also when the library was not up.
 */
TAVRIN_API int32_t TAVRIN_Cleanup(void);

/**
 * The code of the last failure of any function in this process, from any thread; -1 (#TAVRIN_E_FAILED) before
 * the first failure. A success does not reset it.
 */
TAVRIN_API int32_t TAVRIN_GetLastError(void);

/** The library's version: major number in bits 24 to 31, minor number in bits 16 to 23 (0x01080000 for 1.8). */
TAVRIN_API uint32_t TAVRIN_GetSDKVersion(void);

/**
 * Sets how many channels the player decodes at most; values above 128 count as 128. Only before TAVRIN_Init().
 *
 * @param dwChlNum the number of channels.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with #TAVRIN_E_FAILED once TAVRIN_Init() has run.
 */
TAVRIN_API int32_t TAVRIN_SetMaxDecChlNum(uint32_t dwChlNum);

/**
 * Writes the library's log to "tavrinsdk.log" in the directory `pszLogPath`, which is created when it does not
 * exist (its parent must). The log goes to the working directory until this is called: TAVRIN_Init() writes its
 * first lines, so call this before it, or TAVRIN_SetWriteLogFlag(0), to leave the working directory alone.
 *
 * @param pszLogPath the directory; the text is copied.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for null, #TAVRIN_E_FAILED when the directory
 *         cannot be created or the file there cannot be opened (the log then stays where it was).
 */
TAVRIN_API int32_t TAVRIN_SetLogPath(const char* pszLogPath);

/**
 * Sets the size at which the log file is set aside and a new one begun, and the number of files set aside that
 * are kept. By default 31457280 bytes and 10 files.
 *
 * @param dwLogFileSize the size in bytes, 0 or more.
 * @param dwLogFileNum the number of files, 0 or more.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with #TAVRIN_E_INVALID_PARAM when either is negative.
 */
TAVRIN_API int32_t TAVRIN_ConfigLogFile(int32_t dwLogFileSize, int32_t dwLogFileNum);

/**
 * Turns the library's log on (non-zero) or off (0). It is on at start.
 *
 * @return #TAVRIN_TRUE.
 */
TAVRIN_API int32_t TAVRIN_SetWriteLogFlag(int32_t dwWriteLog);

/**
 * Sets how often each logged-in device is asked whether it still answers, and after how many failed attempts in
 * a row it counts as offline. By default every 15 seconds and 3 attempts. A number of attempts of 0 counts as 1.
 *
 * @param dwWaitTime the seconds between two attempts, 0 or more.
 * @param dwTrytimes the failed attempts after which a device is offline, 0 or more.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM when either is negative, #TAVRIN_E_NULL_POINT
 *         before TAVRIN_Init().
 */
TAVRIN_API int32_t TAVRIN_SetConnectTime(int32_t dwWaitTime, int32_t dwTrytimes);

/**
 * Sets the time-outs of the requests sent to devices from now on. By default 5 seconds for a request and 60 for
 * a file.
 *
 * @param pstRevTimeout the time-outs; the record is copied.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with #TAVRIN_E_INVALID_PARAM for null or for a time-out below its
 *         minimum (then neither is changed).
 */
TAVRIN_API int32_t TAVRIN_SetRevTimeOut(const tagTAVRINRevTimeout* pstRevTimeout);

/**
 * Names this application to the cloud service: cloud pull streams are started and kept alive with this identifier.
 *
 * @param pszClientID the identifier; the text is copied.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for null, #TAVRIN_E_NULL_POINT before
 *         TAVRIN_Init().
 */
TAVRIN_API int32_t TAVRIN_SetClientID(const char* pszClientID);

TAVRIN_END_DECLS

#endif
