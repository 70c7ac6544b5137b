// A device's end of the permanent subscription: it answers the subscription's requests on the connection that the
// library keeps open, pushes events on it when told, and relays every other connection to a simulator behind it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "simulator/hyla_table.h"

// Plays a device on a loopback port that the system picks, with one thread accepting and one more
// thread per connection. The first request line decides a connection's fate: it is either answered
// here as a permanent subscription or piped to the backend port. Requests on a permanent
// connection are recorded and then answered from the scheme and bodies that the test has set,
// while the test's thread may write events on the same socket. Two mutexes divide the shared
// state, one for settings and records, one for the permanent socket and writes on it; where both
// are held, the write mutex is taken first. Destruction wakes the blocked threads and joins them
// before the listening socket is closed.
class CPermanentDevice {
public:
    /** One request of the permanent connection. */
    struct Seen {
        std::string strMethod;
        // The text from the header's name up to its line end. answer() takes an empty one as a
        // request without credentials, which earns the challenge when a scheme is set.
        std::string strAuthorization; // the whole line, empty without one
        std::string strBody;
    };

    /** `iBackendPort` 0 relays nothing: every connection is taken for a permanent one. */
    explicit CPermanentDevice(int iBackendPort = 0) : m_iBackendPort(iBackendPort)
    {
        m_iListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // Port 0 in the zeroed address lets the system choose a free port, so devices can run side
        // by side. getsockname() then reads the chosen one back, which is why it has to follow
        // bind().
        bind(m_iListen, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_iListen, 16);
        getsockname(m_iListen, reinterpret_cast<sockaddr*>(&address), &length);
        m_iPort = ntohs(address.sin_port);
        // Started last: the listener is ready by then, and m_iPort is not written again, so port()
        // can read it without a lock.
        m_oAccept = std::thread([this] { acceptLoop(); });
    }
    ~CPermanentDevice()
    {
        m_bStop = true;
        // Closing alone would not wake a thread blocked in accept4(); the shutdown makes the call
        // fail, and acceptLoop() returns.
        shutdown(m_iListen, SHUT_RDWR);
        // Joined before the connections are handled, because acceptLoop() is what adds to
        // m_vecOpen and m_listThreads. From here on no new connection can slip past the shutdowns
        // below.
        m_oAccept.join();
        {
            // Held for the shutdowns and released before the joins: a serving thread needs this
            // mutex in closeClient() to finish, so joining under it would deadlock.
            std::lock_guard<std::mutex> guard(m_oMutex);
            for (int iSocket : m_vecOpen)
                shutdown(iSocket, SHUT_RDWR);
        }
        for (std::thread& thread : m_listThreads)
            thread.join();
        close(m_iListen);
    }
    CPermanentDevice(const CPermanentDevice&) = delete;
    CPermanentDevice& operator=(const CPermanentDevice&) = delete;

    int port() const { return m_iPort; }

    /** The challenge of a request without credentials ("Digest", "Basic" or any other word). */
    void setScheme(const std::string& strScheme)
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        m_strScheme = strScheme;
    }
    /** The body of every answer to a request with credentials (or to any, when no scheme is set). */
    void setAnswer(const std::string& strMethod, const std::string& strBody)
    {
        // Any method other than POST and PUT sets the DELETE body, the same choice that answer()
        // makes when it picks one.
        std::lock_guard<std::mutex> guard(m_oMutex);
        (strMethod == "POST" ? m_strPostBody : strMethod == "PUT" ? m_strPutBody : m_strDeleteBody) = strBody;
    }
    /** Reads requests from now on and answers none. */
    void fallSilent()
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        // Nothing sets this back. Requests are still recorded in m_vecSeen, the connection stays
        // open and push() still writes on it.
        m_bSilent = true;
    }
    /** Bytes sent straight behind the next answer to a PUT, in the same write. */
    void glueToNextRenewal(const std::string& strData)
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        // Replaces text that is still waiting, and is used once. A PUT that gets the challenge or
        // the refusal leaves it in place for a later one.
        m_strGlue = strData;
    }

    std::vector<Seen> seen()
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        // A copy, so the caller can walk it while the serving threads go on recording.
        return m_vecSeen;
    }
    std::size_t count(const std::string& strMethod)
    {
        std::size_t n = 0;
        // Goes through seen(), which takes the lock itself; locking here as well would lock a
        // non-recursive mutex twice.
        for (const Seen& seen : this->seen())
            n += seen.strMethod == strMethod;
        return n;
    }
    /** How many permanent connections were opened so far. */
    int connections()
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        return m_iConnections;
    }

    /** Writes on the permanent connection, byte by byte when `bTrickle`. False without one. */
    bool push(const std::string& strData, bool bTrickle = false)
    {
        // Held for the whole text, so an answer cannot land in the middle of a trickled event. It
        // also keeps the socket open meanwhile, as serve() needs this mutex before it gives the
        // socket up. A trickle of 100 bytes holds it for at least 30 ms.
        std::lock_guard<std::mutex> write(m_oWriteMutex);
        const int iSocket = m_iPermanent;
        if (iSocket < 0)
            return false;
        if (!bTrickle)
            return sendAll(iSocket, strData);
        for (char c : strData) {
            if (!sendAll(iSocket, std::string(1, c)))
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    /** Closes the permanent connection from the device's side. */
    void hangUp()
    {
        std::lock_guard<std::mutex> write(m_oWriteMutex);
        // Shuts down without closing, since the descriptor belongs to the serving thread: its
        // recv() ends, and it clears m_iPermanent and closes the socket.
        if (m_iPermanent >= 0)
            shutdown(m_iPermanent, SHUT_RDWR);
    }

private:
    static bool sendAll(int iSocket, const std::string& strData)
    {
        // A single send, where a partial write counts as a failure. MSG_NOSIGNAL turns a write to
        // a closed peer into an error instead of a SIGPIPE that would end the test program.
        return ::send(iSocket, strData.data(), strData.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(strData.size());
    }
    static std::string reply(const std::string& strStatus, const std::string& strHeaders, const std::string& strBody)
    {
        // Content-Length follows strHeaders directly, so each header passed in must bring its own
        // line end.
        return "HTTP/1.1 " + strStatus + "\r\n" + strHeaders + "Content-Length: " + std::to_string(strBody.size()) +
               "\r\n\r\n" + strBody;
    }

    /** Cuts one whole request off `strData`, or gives an empty text. */
    static std::string takeRequest(std::string& strData)
    {
        // Works on whatever has arrived so far. For "PUT / HTTP/1.1", "Content-Length: 2" and the
        // body "{}", the blank line is found at 33, so the request is whole at 33 + 4 + 2 = 39
        // bytes. Bytes beyond that stay in strData as the start of the next request.
        const std::size_t nHeader = strData.find("\r\n\r\n");
        if (nHeader == std::string::npos)
            return {};
        std::size_t nBody = 0;
        const std::size_t nLength = strData.find("Content-Length: ");
        // A match behind the blank line belongs to a body, not to this header. The 16 is the
        // length of "Content-Length: ", and stoul() stops at the line end after the digits.
        if (nLength != std::string::npos && nLength < nHeader)
            nBody = std::stoul(strData.substr(nLength + 16));
        if (strData.size() < nHeader + 4 + nBody)
            return {};
        std::string strRequest = strData.substr(0, nHeader + 4 + nBody);
        strData.erase(0, strRequest.size());
        return strRequest;
    }

    void acceptLoop()
    {
        while (!m_bStop) {
            const int iClient = accept4(m_iListen, nullptr, nullptr, SOCK_CLOEXEC);
            // This is the way out when the destructor has shut the listener down.
            if (iClient < 0)
                return;
            // The socket is listed and its thread stored under one lock, so a connection that ends
            // at once still finds its entry when closeClient() looks for it.
            std::lock_guard<std::mutex> guard(m_oMutex);
            m_vecOpen.push_back(iClient);
            m_listThreads.emplace_back([this, iClient] { serve(iClient); });
        }
    }

    void serve(int iClient)
    {
        std::string strData;
        char szBuffer[4096];
        bool bPermanent = false;
        while (true) {
            // Decided once, as soon as the first line is complete; later requests on the
            // connection are not examined for their path again.
            if (!bPermanent && strData.find("\r\n") != std::string::npos) {
                const std::string strFirst = strData.substr(0, strData.find("\r\n"));
                if (strFirst.find("/Subscription/Permanent") == std::string::npos && m_iBackendPort != 0) {
                    // The bytes read so far go along, as the backend has not seen them. relay()
                    // closes the client itself, hence the return that skips the cleanup below.
                    relay(iClient, strData);
                    return;
                }
                bPermanent = true;
                std::lock_guard<std::mutex> write(m_oWriteMutex);
                // The newest permanent connection is the one that push() and hangUp() act on; an
                // older one is still served until it closes.
                m_iPermanent = iClient;
                std::lock_guard<std::mutex> guard(m_oMutex);
                ++m_iConnections;
            }
            // One read can bring several requests, or a part of one. Whole ones are answered in
            // order, and the empty text ends the loop until more arrives.
            for (std::string strRequest = takeRequest(strData); !strRequest.empty(); strRequest = takeRequest(strData))
                answer(iClient, strRequest);
            const ssize_t lRead = recv(iClient, szBuffer, sizeof(szBuffer), 0);
            if (lRead <= 0)
                break;
            strData.append(szBuffer, static_cast<std::size_t>(lRead));
        }
        {
            std::lock_guard<std::mutex> write(m_oWriteMutex);
            // A newer connection may have taken the place: if 9 has replaced 7, the end of 7 must
            // leave 9 alone. Clearing comes before the close, so that push() cannot write to a
            // descriptor number that has since been reused.
            if (m_iPermanent == iClient)
                m_iPermanent = -1;
        }
        closeClient(iClient);
    }

    void closeClient(int iClient)
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        for (auto it = m_vecOpen.begin(); it != m_vecOpen.end(); ++it)
            if (*it == iClient) {
                // Unlisted and closed under one lock. Otherwise the destructor could shut down a
                // number that the system has already given to another socket.
                m_vecOpen.erase(it);
                break;
            }
        close(iClient);
    }

    void answer(int iClient, const std::string& strRequest)
    {
        Seen seen;
        seen.strMethod = strRequest.substr(0, strRequest.find(' '));
        const std::size_t nAuth = strRequest.find("Authorization: ");
        if (nAuth != std::string::npos)
            seen.strAuthorization = strRequest.substr(nAuth, strRequest.find("\r\n", nAuth) - nAuth);
        seen.strBody = strRequest.substr(strRequest.find("\r\n\r\n") + 4);
        std::string strAnswer;
        {
            std::lock_guard<std::mutex> guard(m_oMutex);
            // Recorded before the silence check, so a test can see requests that get no answer.
            m_vecSeen.push_back(seen);
            if (m_bSilent)
                return;
            // The challenge comes before the look at the body, so a request without credentials
            // gets 401 whatever it carries.
            if (!m_strScheme.empty() && seen.strAuthorization.empty()) {
                strAnswer =
                    reply("401 Unauthorized",
                          "WWW-Authenticate: " + m_strScheme + " realm=\"dev\", nonce=\"abc\", qop=\"auth\"\r\n", "");
            } else if (offTable(seen)) {
                // As the device refuses a body whose keys it does not know.
                strAnswer =
                    reply("200 OK", "Content-Type: application/json\r\n",
                          "{\"Response\":{\"StatusCode\":" + std::to_string(sim::kHylaBadRequest) + ",\"Data\":{}}}");
            } else {
                const std::string& strBody = seen.strMethod == "POST"  ? m_strPostBody
                                             : seen.strMethod == "PUT" ? m_strPutBody
                                                                       : m_strDeleteBody;
                strAnswer = reply("200 OK", "Content-Type: application/json\r\n", strBody);
                if (seen.strMethod == "PUT") {
                    // Appended behind the answer's counted body, so Content-Length does not cover
                    // it and the reader has to treat it as the start of something new.
                    strAnswer += m_strGlue;
                    m_strGlue.clear();
                }
            }
        }
        // Taken after m_oMutex is released. Nesting it inside would reverse the order used in
        // serve(), and the two could deadlock.
        std::lock_guard<std::mutex> write(m_oWriteMutex);
        sendAll(iClient, strAnswer);
    }

    static bool offTable(const Seen& seen)
    {
        // The false makes the parser return a discarded value instead of throwing in the serving
        // thread. An empty body is not JSON either and is refused the same way.
        const nlohmann::json jBody = nlohmann::json::parse(seen.strBody, nullptr, false);
        return jBody.is_discarded() ||
               !sim::hylaMismatch(seen.strMethod, "System/Event/Subscription/Permanent", jBody, true).empty();
    }

    /** Pipes the connection to the simulator behind, both ways, until either side closes. */
    void relay(int iClient, const std::string& strAlready)
    {
        const int iBackend = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(m_iBackendPort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(iBackend, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            sendAll(iBackend, strAlready)) {
            pollfd fds[2] = {{iClient, POLLIN, 0}, {iBackend, POLLIN, 0}};
            char szBuffer[16384];
            while (poll(fds, 2, -1) > 0) {
                // Any event counts, not just readable data, so a hang-up also leads to recv(),
                // which then ends the loop. When both sides are ready the client goes first; the
                // backend's data is still pending at the next poll().
                const int iFrom = (fds[0].revents != 0) ? 0 : 1;
                const ssize_t lRead = recv(fds[iFrom].fd, szBuffer, sizeof(szBuffer), 0);
                if (lRead <= 0 || !sendAll(fds[1 - iFrom].fd, std::string(szBuffer, static_cast<std::size_t>(lRead))))
                    break;
            }
        }
        close(iBackend);
        closeClient(iClient);
    }

    int m_iBackendPort;
    int m_iListen = -1;
    int m_iPort = 0;
    std::atomic<bool> m_bStop{false};
    std::thread m_oAccept;
    std::mutex m_oMutex;
    // Connections not yet closed by their threads, kept so that the destructor can wake threads
    // blocked in recv() or poll().
    std::vector<int> m_vecOpen;
    std::list<std::thread> m_listThreads;
    std::string m_strScheme;
    std::string m_strPostBody = "{\"Response\":{\"StatusCode\":0,\"Data\":{\"ID\":7}}}";
    std::string m_strPutBody = "{\"Response\":{\"StatusCode\":0,\"Data\":{}}}";
    std::string m_strDeleteBody = "{\"Response\":{\"StatusCode\":0,\"Data\":{}}}";
    std::string m_strGlue;
    bool m_bSilent = false;
    std::vector<Seen> m_vecSeen;
    int m_iConnections = 0;
    std::mutex m_oWriteMutex; // guards m_iPermanent and the writes on it
    int m_iPermanent = -1;
};
