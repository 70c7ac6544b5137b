// The simulator's HTTP core: a server on a loopback address that answers from routes a test sets, records every
// request, checks Digest and Basic credentials for real and misbehaves on demand.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sim {

using Header = std::pair<std::string, std::string>;

/** One part of a multipart form that the server received. */
struct FormPart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string content;
};

/** A request as the server received it. */
struct Request {
    std::string method;
    std::string target; // path and query, as sent in the request line
    std::string path;
    std::string query; // without the "?"
    std::vector<Header> headers;
    std::string body; // empty for a multipart form, whose parts are in `parts`
    std::vector<FormPart> parts;
    int replyStatus = 0;       // what the server answered
    bool credentialed = false; // the server accepted the HTTP credentials that it carries

    /** The first header of that name (any letter case), or an empty text. */
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
};

/** A reply as a test gives it: sent as it stands, with Content-Length added. */
struct Reply {
    int status = 200;
    std::vector<Header> headers;
    std::string body;
};

/** Credentials that every request must carry, and the challenges that ask for them. */
struct AuthConfig {
    std::string user;
    std::string password;
    std::string realm = "tavrin-sim";
    /** The challenges offered, one header line each, in this order: "Digest", "Basic" or a line of its own
     *  (such as "Negotiate") that no credentials satisfy. */
    std::vector<std::string> schemes = {"Digest"};
    /** The Digest quality of protection offered ("auth", "auth,auth-int"); empty offers none (RFC 2069). */
    std::string qop = "auth";
    /** The Digest algorithms offered, each as a challenge of its own in this order, and taken: "MD5", "SHA-256",
     *  or a comma-separated list such as "SHA-256,MD5" (the most preferred first). */
    std::string algorithm = "MD5";
    /** How long a Digest nonce serves; a right answer with an older one is challenged with stale=true. Zero: for
     *  ever. */
    std::chrono::milliseconds nonceLife{0};
    /** Whether each Digest challenge carries an opaque value that the answer must give back unchanged. */
    bool opaque = false;
    /** The body of the 401 reply. */
    std::string body;
    /** A request that this accepts needs no HTTP credentials, as a SOAP request that authenticates itself with a
     *  WS-Security token. Called with the server's lock held: it must not call the server. */
    std::function<bool(const Request&)> exempt;
    /** The paths whose requests need the credentials; empty: every path. */
    std::vector<std::string> paths;
};

/** Ways to misbehave, decided per connection by its first request line. */
enum class Fault {
    None,
    Silence,    // read the request and never answer
    Trickle,    // send the reply a byte at a time, one per trickle interval
    EarlyClose, // read the request and close the connection without a byte
    Junk,       // answer with bytes that are no HTTP, then close
    CutChunked, // send the reply's body in chunks, and close before the last chunk that would end them
    // Answer 200 and then send without end (up to 256 MB, while the client reads): body bytes after a header
    // without a length, or header lines that never end.
    EndlessBody,
    EndlessHeader,
};

class CFrontDoor;
struct FaultPlan;

class CHttpServer {
public:
    using Handler = std::function<Reply(const Request&)>;
    /** Sees every reply that a route gave before it is sent, and may change it. */
    using ReplyFilter = std::function<void(const Request&, Reply&)>;

    /** Listens on `port` of `host` ("127.0.0.1" or "::1"), or on an ephemeral port for 0. */
    explicit CHttpServer(const std::string& host = "127.0.0.1", int port = 0);
    ~CHttpServer();
    CHttpServer(const CHttpServer&) = delete;
    CHttpServer& operator=(const CHttpServer&) = delete;

    /**
     * For a process that serves many devices: the number of worker threads of each server made after the call;
     * 0, the default, leaves the engine's own number (one per core). A worker serves one connection at a time.
     */
    static void setWorkerThreads(int count);

    /** False when the server could not start. */
    bool isRunning() const;
    int port() const;
    /** The address it listens on, as given. */
    const std::string& host() const { return m_strHost; }
    /** "http://host:port" followed by the target, with an IPv6 host in brackets. */
    std::string url(const std::string& target) const;

    /** Answers `method` requests for `path` (without query) with the reply; unknown routes get 404. */
    void setReply(const std::string& method, const std::string& path, Reply reply);
    /** Answers them with what the handler returns. The handler may run on any thread. */
    void setHandler(const std::string& method, const std::string& path, Handler handler);

    /** Passes every routed reply through `filter` (none when empty); challenges and 404 replies pass unseen. The
     *  filter may run on any thread. */
    void setReplyFilter(ReplyFilter filter);

    void requireAuth(AuthConfig config);
    void clearAuth();

    /** Misbehaves on connections whose first request is for `path`, or on all when it is empty. */
    void setFault(Fault fault, const std::string& path = {});
    void setTrickleInterval(std::chrono::milliseconds interval);
    /** Bytes sent so far on connections of an endless fault: what a client took in before it gave up. */
    std::uint64_t endlessBytesSent() const;

    std::vector<Request> requests() const;
    /** Waits until at least `count` requests have been recorded; false after the time-out. */
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
    void clearRequests();

private:
    struct Engine;
    /** A Digest nonce that was handed out: when, and the nonce counts that answers with it have used. */
    struct NonceUse {
        std::chrono::steady_clock::time_point issued;
        std::set<unsigned long> counts;
    };
    /** What a request's credentials are worth: a Digest answer that was right but for an old nonce is stale. */
    enum class Check { Refused, Stale, Accepted };

    Reply answer(Request& request);
    Check authorized(Request& request);
    Check checkCredentials(const Request& request);
    Check checkDigest(const Request& request, const std::string& params);
    Reply challenge(bool stale);
    FaultPlan faultFor(const std::string& path) const;

    mutable std::mutex m_oMutex;
    mutable std::condition_variable m_oRecorded;
    std::map<std::pair<std::string, std::string>, Handler> m_mapRoutes;
    ReplyFilter m_fnFilter;
    std::unique_ptr<AuthConfig> m_pAuth;
    std::map<std::string, NonceUse> m_mapNonces;
    std::string m_strOpaque; ///< the opaque value of every challenge
    Fault m_eFault = Fault::None;
    std::string m_strFaultPath;
    std::chrono::milliseconds m_oTrickle{200};
    std::vector<Request> m_vecRequests;

    std::string m_strHost;
    std::unique_ptr<Engine> m_pEngine;
    std::unique_ptr<CFrontDoor> m_pFront;
};

} // namespace sim
