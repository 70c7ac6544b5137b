/*
 * Runs an HTTP engine on a loopback port behind a front door that listens on the host and port
 * asked for. An engine handler turns what the front door relays into a Request and passes it to
 * answer(), which checks credentials, runs the route's handler and the filter, and records the
 * request. Digest spans two requests: challenge() stores a nonce that checkDigest() later looks
 * up. m_oMutex guards the settings, nonces and records that callers share with the engine's
 * workers; route handlers and filters run without it.
 */
#include "simulator/http_server.h"

#include <httplib.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <sstream>

#include "simulator/front_door.h"
#include "simulator/http_auth.h"
#include "simulator/hyla_table.h"

namespace sim {

namespace {

bool sameWord(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool listHolds(const std::string& list, const std::string& word)
{
    std::stringstream items(list);
    for (std::string item; std::getline(items, item, ',');) {
        // An item of spaces alone becomes empty here, and the next line then erases from 0 (npos +
        // 1).
        item.erase(0, item.find_first_not_of(' '));
        item.erase(item.find_last_not_of(' ') + 1);
        if (sameWord(item, word))
            return true;
    }
    return false;
}

Request recordOf(const httplib::Request& raw)
{
    Request request;
    request.method = raw.method;
    request.target = raw.target;
    const std::size_t question = raw.target.find('?');
    request.path = raw.target.substr(0, question);
    if (question != std::string::npos)
        request.query = raw.target.substr(question + 1);
    request.headers.assign(raw.headers.begin(), raw.headers.end());
    return request;
}

} // namespace

std::string Request::header(const std::string& name) const
{
    for (const Header& header : headers)
        if (sameWord(header.first, name))
            return header.second;
    return {};
}

bool Request::hasHeader(const std::string& name) const
{
    return std::any_of(headers.begin(), headers.end(),
                       [&](const Header& header) { return sameWord(header.first, name); });
}

// Owns the library's server and the thread that runs it. The destructor must stop the server
// first, as that ends the listening call, and then join: a std::thread destroyed while joinable
// terminates the process.
struct CHttpServer::Engine {
    httplib::Server server;
    std::thread thread;
    int port = -1;

    ~Engine()
    {
        server.stop();
        if (thread.joinable())
            thread.join();
    }
};

namespace {
std::atomic<int> s_iWorkerThreads{0};
}

void CHttpServer::setWorkerThreads(int count)
{
    s_iWorkerThreads = count;
}

// The order matters: the engine binds, its thread starts, and the front door opens last, as it
// needs the engine's port. When the bind or the front door fails, m_pFront stays null, which
// isRunning() and port() report.
CHttpServer::CHttpServer(const std::string& host, int port) : m_strHost(host), m_pEngine(std::make_unique<Engine>())
{
    httplib::Server& server = m_pEngine->server;
    // Read once for each server, so a later setWorkerThreads() leaves this one as it is. The
    // library takes ownership of the pool that the factory returns.
    if (const int workers = s_iWorkerThreads.load(); workers > 0)
        server.new_task_queue = [workers] { return new httplib::ThreadPool(static_cast<std::size_t>(workers)); };
    const auto respond = [this](Request& request, httplib::Response& response) {
        const Reply reply = answer(request);
        response.status = reply.status;
        for (const Header& header : reply.headers)
            response.headers.emplace(header.first, header.second);
        response.body = reply.body;
    };
    const auto withoutBody = [respond](const httplib::Request& raw, httplib::Response& response) {
        Request request = recordOf(raw);
        respond(request, response);
    };
    // A request that gives neither a length nor chunks has no body; the engine would wait for one until the
    // connection closes, so the body is read here, and only when there is one.
    const auto withBody = [respond](const httplib::Request& raw, httplib::Response& response,
                                    const httplib::ContentReader& reader) {
        Request request = recordOf(raw);
        const bool chunked = raw.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos;
        if (raw.is_multipart_form_data()) {
            // The first callback opens a part and the second appends to the part opened last, as a
            // part's content may come in several pieces.
            reader(
                [&](const httplib::MultipartFormData& part) {
                    request.parts.push_back({part.name, part.filename, part.content_type, {}});
                    return true;
                },
                [&](const char* data, std::size_t size) {
                    request.parts.back().content.append(data, size);
                    return true;
                });
        } else if (chunked || raw.has_header("Content-Length")) {
            reader([&](const char* data, std::size_t size) {
                request.body.append(data, size);
                return true;
            });
        }
        respond(request, response);
    };
    // The pattern leaves the choice of route to answer(). The library also sends HEAD to the Get
    // handler, where the method stays HEAD, so a HEAD needs a route of its own.
    server.Get(".*", withoutBody);
    server.Options(".*", withoutBody);
    server.Post(".*", withBody);
    server.Put(".*", withBody);
    server.Patch(".*", withBody);
    server.Delete(".*", withBody);
    m_pEngine->port = server.bind_to_any_port("127.0.0.1");
    if (m_pEngine->port <= 0)
        return;
    m_pEngine->thread = std::thread([&server] { server.listen_after_bind(); });
    // A stop that comes before the engine runs would be lost, and the engine would never end.
    for (int wait = 0; wait < 5000 && !server.is_running(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    auto front =
        std::make_unique<CFrontDoor>([this](const std::string& path) { return faultFor(path); }, m_pEngine->port);
    if (front->start(host, port))
        m_pFront = std::move(front);
}

CHttpServer::~CHttpServer()
{
    // The front door goes first because it relays to the engine. Both must end while the mutex,
    // routes and records still exist, as their callbacks use this object.
    m_pFront.reset();
    m_pEngine.reset();
}

bool CHttpServer::isRunning() const
{
    return m_pFront != nullptr;
}

int CHttpServer::port() const
{
    return m_pFront ? m_pFront->port() : -1;
}

std::string CHttpServer::url(const std::string& target) const
{
    const bool bracket = m_strHost.find(':') != std::string::npos;
    return "http://" + (bracket ? "[" + m_strHost + "]" : m_strHost) + ":" + std::to_string(port()) + target;
}

void CHttpServer::setReply(const std::string& method, const std::string& path, Reply reply)
{
    // The handler keeps its own copy and returns a fresh one each time, so what a filter changes
    // does not carry over to the next reply.
    setHandler(method, path, [reply = std::move(reply)](const Request&) { return reply; });
}

void CHttpServer::setHandler(const std::string& method, const std::string& path, Handler handler)
{
    const std::lock_guard<std::mutex> lock(m_oMutex);
    m_mapRoutes[{method, path}] = std::move(handler);
}

void CHttpServer::setReplyFilter(ReplyFilter filter)
{
    const std::lock_guard<std::mutex> lock(m_oMutex);
    m_fnFilter = std::move(filter);
}

void CHttpServer::requireAuth(AuthConfig config)
{
    const std::lock_guard<std::mutex> lock(m_oMutex);
    m_pAuth = std::make_unique<AuthConfig>(std::move(config));
    // Each configuration gets a new opaque value, so with opaque set, an answer to an earlier
    // configuration's challenge is refused. Nonces handed out before stay known.
    m_strOpaque = randomHex();
}

void CHttpServer::clearAuth()
{
    const std::lock_guard<std::mutex> lock(m_oMutex);
    m_pAuth.reset();
}

void CHttpServer::setFault(Fault fault, const std::string& path)
{
    const std::lock_guard<std::mutex> lock(m_oMutex);
    m_eFault = fault;
    m_strFaultPath = path;
}

void CHttpServer::setTrickleInterval(std::chrono::milliseconds interval)
{
    const std::lock_guard<std::mutex> lock(m_oMutex);
    m_oTrickle = interval;
}

std::uint64_t CHttpServer::endlessBytesSent() const
{
    return m_pFront ? m_pFront->endlessBytesSent() : 0;
}

FaultPlan CHttpServer::faultFor(const std::string& path) const
{
    const std::lock_guard<std::mutex> lock(m_oMutex);
    if (!m_strFaultPath.empty() && m_strFaultPath != path)
        return {};
    return {m_eFault, m_oTrickle};
}

std::vector<Request> CHttpServer::requests() const
{
    const std::lock_guard<std::mutex> lock(m_oMutex);
    return m_vecRequests;
}

bool CHttpServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_oMutex);
    // The condition is tested before waiting, so records that are already there count. Waiting
    // releases the mutex, without which answer() could not record.
    return m_oRecorded.wait_for(lock, timeout, [&] { return m_vecRequests.size() >= count; });
}

void CHttpServer::clearRequests()
{
    const std::lock_guard<std::mutex> lock(m_oMutex);
    m_vecRequests.clear();
}

// Decides under the lock, runs handler and filter without it, then locks again to record. Requests
// that got a 401 or 404 are recorded as well. A handler that asks for requests() does not find its
// own request yet, but the record is there before the reply is sent.
Reply CHttpServer::answer(Request& request)
{
    Reply reply;
    Handler handler;
    ReplyFilter filter;
    {
        const std::lock_guard<std::mutex> lock(m_oMutex);
        const Check check = authorized(request);
        if (check != Check::Accepted) {
            reply = challenge(check == Check::Stale);
        } else {
            const auto route = m_mapRoutes.find({request.method, request.path});
            if (route != m_mapRoutes.end()) {
                // Copies, so that a setter called meanwhile cannot replace a handler or filter in
                // the middle of its run. The filter is taken just with a route, which keeps
                // challenges and 404 replies from it.
                handler = route->second;
                filter = m_fnFilter;
            } else
                reply.status = 404;
        }
    }
    // The handler runs unlocked: it may ask the server for what it has recorded.
    if (handler) {
        // A HYLA path answers only what its device takes and gives (hyla_table.h).
        if (std::optional<Reply> refusal = hylaRefusal(request))
            reply = std::move(*refusal);
        else {
            reply = handler(request);
            hylaVet(request, reply);
        }
    }
    if (filter)
        filter(request, reply);
    // Taken after the filter, so the record holds the status as the filter left it.
    request.replyStatus = reply.status;
    {
        const std::lock_guard<std::mutex> lock(m_oMutex);
        m_vecRequests.push_back(request);
    }
    m_oRecorded.notify_all();
    return reply;
}

namespace {

/** The Digest algorithms of an offer such as "SHA-256,MD5", in order. */
std::vector<std::string> algorithmsOf(const std::string& offer)
{
    std::vector<std::string> out;
    std::stringstream items(offer);
    for (std::string item; std::getline(items, item, ',');) {
        item.erase(0, item.find_first_not_of(' '));
        item.erase(item.find_last_not_of(' ') + 1);
        if (!item.empty())
            out.push_back(item);
    }
    return out;
}

// The most nonces kept at once: the oldest is forgotten first, and an answer with it is refused.
constexpr std::size_t kMaxNonces = 1024;

} // namespace

// Under m_oMutex. Every Digest challenge of one reply shares its nonce, as RFC 7616 shows for two algorithms.
Reply CHttpServer::challenge(bool stale)
{
    // Builds the 401: with schemes Digest and Basic and algorithm "SHA-256,MD5", it carries three
    // WWW-Authenticate lines, of which the two Digest ones share a nonce.
    Reply reply;
    reply.status = 401;
    reply.body = m_pAuth->body;
    std::string nonce;
    for (const std::string& scheme : m_pAuth->schemes) {
        if (!sameWord(scheme, "Digest")) {
            reply.headers.emplace_back("WWW-Authenticate",
                                       sameWord(scheme, "Basic") ? "Basic realm=\"" + m_pAuth->realm + "\"" : scheme);
            continue;
        }
        if (nonce.empty()) {
            nonce = randomHex();
            // Makes room before inserting, which holds the map at 1024 entries or fewer;
            // min_element scans them for the earliest issue time.
            if (m_mapNonces.size() >= kMaxNonces) {
                m_mapNonces.erase(
                    std::min_element(m_mapNonces.begin(), m_mapNonces.end(),
                                     [](const auto& a, const auto& b) { return a.second.issued < b.second.issued; }));
            }
            m_mapNonces[nonce] = NonceUse{std::chrono::steady_clock::now(), {}};
        }
        for (const std::string& algorithm : algorithmsOf(m_pAuth->algorithm)) {
            std::string line = "Digest realm=\"" + m_pAuth->realm + "\", ";
            if (!m_pAuth->qop.empty())
                line += "qop=\"" + m_pAuth->qop + "\", ";
            line += "nonce=\"" + nonce + "\", algorithm=" + algorithm;
            if (m_pAuth->opaque)
                line += ", opaque=\"" + m_strOpaque + "\"";
            // Tells the client that its password was right and that it can answer again with the
            // new nonce.
            if (stale)
                line += ", stale=true";
            reply.headers.emplace_back("WWW-Authenticate", line);
        }
    }
    return reply;
}

namespace {

// The HTTP library hands header values over percent-decoded, so a Digest uri that holds escapes arrives decoded.
bool sameUri(const std::string& uri, const std::string& target)
{
    // A target "/a%20b" matches a uri that arrives as either "/a%20b" or "/a b"; the false leaves
    // "+" as it is.
    return uri == target || uri == httplib::detail::decode_url(target, false);
}

/** The value of a nonce count: eight hexadecimal digits (RFC 7616); nullopt for anything else. */
std::optional<unsigned long> nonceCount(const std::string& text)
{
    // The check comes first because stoul would accept signs and leading space, and throw on text
    // without digits. "0000000a" gives 10; "a" gives nullopt.
    if (text.size() != 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    return std::stoul(text, nullptr, 16);
}

} // namespace

// Under m_oMutex.
CHttpServer::Check CHttpServer::authorized(Request& request)
{
    // This and the next two ways out accept a request without looking at its credentials, so
    // credentialed stays false in the record.
    if (!m_pAuth)
        return Check::Accepted;
    if (!m_pAuth->paths.empty() &&
        std::find(m_pAuth->paths.begin(), m_pAuth->paths.end(), request.path) == m_pAuth->paths.end())
        return Check::Accepted;
    // A request that authenticates itself in another way goes on to its handler, which checks that.
    if (m_pAuth->exempt && m_pAuth->exempt(request))
        return Check::Accepted;
    const Check check = checkCredentials(request);
    request.credentialed = check == Check::Accepted;
    return check;
}

// Under m_oMutex.
CHttpServer::Check CHttpServer::checkCredentials(const Request& request)
{
    std::string rest;
    const std::string scheme = authScheme(request.header("Authorization"), rest);
    const bool offered = std::any_of(m_pAuth->schemes.begin(), m_pAuth->schemes.end(),
                                     [&](const std::string& word) { return sameWord(word, scheme); });
    if (!offered)
        return Check::Refused;
    if (sameWord(scheme, "Basic"))
        return rest == base64(m_pAuth->user + ":" + m_pAuth->password) ? Check::Accepted : Check::Refused;
    if (!sameWord(scheme, "Digest"))
        return Check::Refused;
    return checkDigest(request, rest);
}

// Under m_oMutex. A right answer is taken once for each nonce count, while its nonce is fresh.
CHttpServer::Check CHttpServer::checkDigest(const Request& request, const std::string& text)
{
    // Not const: operator[] adds an empty value for a missing name, which is why algorithm and
    // opaque are tested with count() before they are read. References into a std::map survive such
    // insertions, so qop stays valid.
    std::map<std::string, std::string> params = authParams(text);
    const std::string& qop = params["qop"];
    // RFC 7616: a Digest without an algorithm is MD5.
    const std::string algorithm = params.count("algorithm") == 0 ? "MD5" : params["algorithm"];
    const std::vector<std::string> offers = algorithmsOf(m_pAuth->algorithm);
    if (std::none_of(offers.begin(), offers.end(),
                     [&](const std::string& offer) { return sameWord(offer, algorithm); }))
        return Check::Refused;
    const bool sha256 = sameWord(algorithm, "SHA-256");
    const auto hash = [sha256](const std::string& digestText) {
        return sha256 ? sha256Hex(digestText) : md5Hex(digestText);
    };
    const auto nonce = m_mapNonces.find(params["nonce"]);
    if (params["username"] != m_pAuth->user || params["realm"] != m_pAuth->realm || nonce == m_mapNonces.end() ||
        !sameUri(params["uri"], request.target))
        return Check::Refused;
    if (m_pAuth->opaque && (params.count("opaque") == 0 || params["opaque"] != m_strOpaque))
        return Check::Refused;
    // Offered a qop, the client must answer with auth; offered none, it must send none.
    const std::optional<unsigned long> count = nonceCount(params["nc"]);
    // For an offer of "auth" the answer needs qop=auth, an eight-digit nc and a cnonce. An answer
    // with auth-int is refused even when that is offered.
    if (m_pAuth->qop.empty()
            ? !qop.empty()
            : (qop != "auth" || !listHolds(m_pAuth->qop, "auth") || !count || params["cnonce"].empty()))
        return Check::Refused;
    const std::string ha1 = hash(m_pAuth->user + ":" + m_pAuth->realm + ":" + m_pAuth->password);
    // Uses the method and target as received, which ties the answer to this very request line.
    const std::string ha2 = hash(request.method + ":" + request.target);
    // Without a qop this is the older form of RFC 2069, which leaves nc, cnonce and qop out of the
    // hash.
    const std::string expected =
        qop.empty()
            ? hash(ha1 + ":" + params["nonce"] + ":" + ha2)
            : hash(ha1 + ":" + params["nonce"] + ":" + params["nc"] + ":" + params["cnonce"] + ":" + qop + ":" + ha2);
    if (!sameWord(params["response"], expected))
        return Check::Refused;
    // The client knows the password: an old nonce is only stale, and a count used before is a replay.
    const auto life = m_pAuth->nonceLife;
    // With a life of 500 ms, a right answer 600 ms after the challenge is Stale. It returns before
    // its count is stored.
    if (life.count() > 0 && std::chrono::steady_clock::now() - nonce->second.issued > life)
        return Check::Stale;
    // The insert reports false for a count already in the set. A set, not a highest value, lets
    // counts arrive out of order: 3 and then 2 are both taken, a second 3 is refused.
    if (count && !nonce->second.counts.insert(*count).second)
        return Check::Refused;
    return Check::Accepted;
}

} // namespace sim
