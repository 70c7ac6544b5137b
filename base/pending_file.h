// A file written under a short name of its own beside its target, which takes the target's name only when whole.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace ns_OstrelDEV {

/**
 * The pending file of a download or a recording: created empty, next to the target, under a short hidden name of its
 * own (never the target's name with a suffix, so that any target name that fits its folder has one, and never a
 * name that exists, so that nothing is written over). `commit` gives it the target's name, replacing what had it;
 * until then the target stays as it was, and a file that is not committed is removed.
 */
class PendingFile {
public:
    /** Creates the file; null when the target's folder takes no file. */
    static std::unique_ptr<PendingFile> reserve(const std::string& strTarget);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& path() const { return m_strPath; }
    /** The created file, opened for writing; it stays the pending file's own and closes at the commit. */
    std::FILE* stream() const { return m_pFile; }
    /** Closes the file, for a writer that opens it by its path. */
    void close();
    /** Closes the file and gives it the target's name; false, with nothing left behind, when either fails. */
    bool commit();

private:
    PendingFile(std::string strTarget, std::string strPath, std::FILE* pFile);

    std::string m_strTarget;
    std::string m_strPath;
    std::FILE* m_pFile = nullptr;
    bool m_bCommitted = false;
};

} // namespace ns_OstrelDEV
