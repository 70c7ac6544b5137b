// A FIFO in the test's folder, read on a thread of its own while the library writes into it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace test_support {

/**
 * Makes the FIFO `strPath` and holds its reading end open from the start, so that a writer's opening finds a
 * reader; what comes is read until the last writer has closed it, or until `take` has waited `limit` for that.
 */
class FifoReader {
public:
    explicit FifoReader(std::string strPath) : m_strPath(std::move(strPath))
    {
        if (mkfifo(m_strPath.c_str(), 0600) == 0)
            m_fd = open(m_strPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd >= 0)
            m_oThread = std::thread([this] { read(); });
    }
    ~FifoReader()
    {
        take(std::chrono::seconds(0));
        if (m_fd >= 0)
            close(m_fd);
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    bool ready() const { return m_fd >= 0; }
    /** What was read, once the writer has closed the FIFO or `limit` has passed. */
    std::string take(std::chrono::seconds limit = std::chrono::seconds(30))
    {
        m_tGiveUp = std::chrono::steady_clock::now() + limit;
        m_bTaking = true;
        if (m_oThread.joinable())
            m_oThread.join();
        return m_strRead;
    }
    /** A writer opened the FIFO and closed it again. */
    bool closedByWriter() const { return m_bClosed; }

private:
    void read()
    {
        char buffer[65536];
        for (;;) {
            pollfd stPoll{m_fd, POLLIN, 0};
            // Before any writer came, poll reports nothing; once the last writer has gone, a hang-up.
            if (poll(&stPoll, 1, 50) > 0) {
                const ssize_t iRead = ::read(m_fd, buffer, sizeof buffer);
                if (iRead > 0) {
                    m_strRead.append(buffer, static_cast<std::size_t>(iRead));
                    continue;
                }
                if (stPoll.revents & POLLHUP) {
                    m_bClosed = true;
                    return;
                }
            }
            if (m_bTaking && std::chrono::steady_clock::now() >= m_tGiveUp.load())
                return;
        }
    }

    std::string m_strPath;
    int m_fd = -1;
    std::string m_strRead;
    std::atomic<bool> m_bTaking{false};
    std::atomic<std::chrono::steady_clock::time_point> m_tGiveUp{};
    std::atomic<bool> m_bClosed{false};
    std::thread m_oThread;
};

} // namespace test_support
