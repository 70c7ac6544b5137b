// A file written under a short name of its own beside its target, which takes the target's name only when whole.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace ns_OstrelDEV {

/**
 * The output file of a download, a recording or a snapshot. The target is taken through any symbolic links to the
 * name that they lead to, and then:
 * - nothing or a regular file there: a new file is created empty, next to it, under a short hidden name of its own
 *   (never the target's name with a suffix, so that any target name that fits its folder has one, and never a name
 *   that exists, so that nothing is written over). `commit` gives it the target's name, replacing the file that had
 *   it; until then the target stays as it was, and a file that is not committed is removed.
 *   A file that it replaces must be one that the process could open for writing; the new file has its mode from
 *   the start and, where the process may give it, its owner and group. With nothing there the new file is the
 *   process's alone (0600) until it is whole, and then has the mode of any file that the process creates (0666 less
 *   its umask). A missing folder is created, with its missing parents, for the process alone (0700).
 * - a character device or a FIFO: it is written directly, as any tool writes to an output path, and stays what it
 *   is. A FIFO must have its reader when the file is reserved: the reservation does not wait for one.
 * - anything else (a folder, a socket, a block device), or a name that ends with "/": the target is not taken, and
 *   is left as it was.
 * Every failure is logged with the path and the system's reason, which is also kept for the calling thread's
 * failure (noteSystemReason).
 */
class PendingFile {
public:
    /** Opens the file; null, with errno set, when the target cannot be taken or its folder takes no file. */
    static std::unique_ptr<PendingFile> reserve(const std::string& strTarget);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    /** The file opened for writing; it stays the pending file's own and closes at the commit. */
    std::FILE* stream() const { return m_pFile; }
    /** Closes the file and puts it in place; false, with nothing of its own left behind, when either fails. */
    bool commit();
    /** Gives up a file whose writing failed with `iError`: logs why, and removes what is its own. */
    void abandon(int iError) { fail(iError); }
    /** The name that the file takes. */
    const std::string& target() const { return m_strTarget; }

private:
    PendingFile(std::string strTarget, std::string strPath, std::FILE* pFile, bool bDirect,
                std::optional<mode_t> oNewMode);
    /** Logs `iError`, closes and removes what is its own; false. */
    bool fail(int iError);

    std::string m_strTarget; // the name that the file takes, with no link left in its last part
    std::string m_strPath;   // the file written: the target itself when it is written directly
    std::FILE* m_pFile = nullptr;
    bool m_bDirect = false;
    std::optional<mode_t> m_oNewMode; // the mode that a file with nothing to replace takes at the commit
    bool m_bSettled = false;          // put in place, or removed
};

} // namespace ns_OstrelDEV
