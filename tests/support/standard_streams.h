// The standard streams of the test process, put aside while a test calls the library, which must touch none.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace support {

/**
 * Standard input, output and error put aside for the life of the object: input is a pipe that holds one byte and
 * whose writer is closed (so a read ends at once, and shows), output and error are files of their own.
 */
class StandardStreams {
public:
    StandardStreams()
    {
        std::fflush(nullptr);
        for (int fd = 0; fd < 3; ++fd)
            m_aiSaved[fd] = dup(fd);
        int aiPipe[2] = {-1, -1};
        EXPECT_EQ(pipe(aiPipe), 0);
        EXPECT_EQ(write(aiPipe[1], "x", 1), 1);
        close(aiPipe[1]);
        m_iInput = aiPipe[0];
        dup2(m_iInput, 0);
        for (int fd = 1; fd < 3; ++fd) {
            char szName[] = "/tmp/streamsXXXXXX";
            m_aiFiles[fd] = mkstemp(szName);
            unlink(szName);
            dup2(m_aiFiles[fd], fd);
        }
    }
    ~StandardStreams() { restore(); }
    StandardStreams(const StandardStreams&) = delete;
    StandardStreams& operator=(const StandardStreams&) = delete;

    /** Puts the streams back; what was written to output and error, and whether input was read. */
    void restore()
    {
        if (m_aiSaved[0] < 0)
            return;
        std::fflush(nullptr);
        for (int fd = 0; fd < 3; ++fd) {
            dup2(m_aiSaved[fd], fd);
            close(m_aiSaved[fd]);
            m_aiSaved[fd] = -1;
        }
        for (int fd = 1; fd < 3; ++fd) {
            m_astrWritten[fd].assign(static_cast<std::size_t>(lseek(m_aiFiles[fd], 0, SEEK_END)), '\0');
            if (!m_astrWritten[fd].empty()) {
                EXPECT_GT(pread(m_aiFiles[fd], &m_astrWritten[fd][0], m_astrWritten[fd].size(), 0), 0);
            }
            close(m_aiFiles[fd]);
        }
        char c = 0;
        m_bInputRead = read(m_iInput, &c, 1) != 1;
        close(m_iInput);
    }

    const std::string& output() const { return m_astrWritten[1]; }
    const std::string& error() const { return m_astrWritten[2]; }
    bool inputRead() const { return m_bInputRead; }

private:
    int m_aiSaved[3] = {-1, -1, -1};
    int m_aiFiles[3] = {-1, -1, -1};
    int m_iInput = -1;
    std::string m_astrWritten[3];
    bool m_bInputRead = false;
};

} // namespace support
