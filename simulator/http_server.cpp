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

CHttpServer::CHttpServer(const std::string& host, int port) : m_strHost(host), m_pEngine(std::make_unique<Engine>())
{
    httplib::Server& server = m_pEngine->server;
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
    return m_oRecorded.wait_for(lock, timeout, [&] { return m_vecRequests.size() >= count; });
}

void CHttpServer::clearRequests()
{
    const std::lock_guard<std::mutex> lock(m_oMutex);
    m_vecRequests.clear();
}

Reply CHttpServer::answer(Request& request)
{
    Reply reply;
    Handler handler;
    ReplyFilter filter;
    bool allowed;
    {
        const std::lock_guard<std::mutex> lock(m_oMutex);
        allowed = authorized(request);
        if (!allowed) {
            reply = challenge();
        } else {
            const auto route = m_mapRoutes.find({request.method, request.path});
            if (route != m_mapRoutes.end()) {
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
    request.replyStatus = reply.status;
    {
        const std::lock_guard<std::mutex> lock(m_oMutex);
        m_vecRequests.push_back(request);
    }
    m_oRecorded.notify_all();
    return reply;
}

// Under m_oMutex.
Reply CHttpServer::challenge()
{
    Reply reply;
    reply.status = 401;
    reply.body = m_pAuth->body;
    for (const std::string& scheme : m_pAuth->schemes) {
        std::string line = scheme;
        if (sameWord(scheme, "Digest")) {
            const std::string nonce = randomHex();
            m_setNonces.insert(nonce);
            line = "Digest realm=\"" + m_pAuth->realm + "\", ";
            if (!m_pAuth->qop.empty())
                line += "qop=\"" + m_pAuth->qop + "\", ";
            line += "nonce=\"" + nonce + "\", algorithm=" + m_pAuth->algorithm;
        } else if (sameWord(scheme, "Basic")) {
            line = "Basic realm=\"" + m_pAuth->realm + "\"";
        }
        reply.headers.emplace_back("WWW-Authenticate", line);
    }
    return reply;
}

namespace {

// The HTTP library hands header values over percent-decoded, so a Digest uri that holds escapes arrives decoded.
bool sameUri(const std::string& uri, const std::string& target)
{
    return uri == target || uri == httplib::detail::decode_url(target, false);
}

} // namespace

// Under m_oMutex.
bool CHttpServer::authorized(Request& request)
{
    if (!m_pAuth)
        return true;
    if (!m_pAuth->paths.empty() &&
        std::find(m_pAuth->paths.begin(), m_pAuth->paths.end(), request.path) == m_pAuth->paths.end())
        return true;
    // A request that authenticates itself in another way goes on to its handler, which checks that.
    if (m_pAuth->exempt && m_pAuth->exempt(request))
        return true;
    request.credentialed = checkCredentials(request);
    return request.credentialed;
}

// Under m_oMutex.
bool CHttpServer::checkCredentials(const Request& request) const
{
    std::string rest;
    const std::string scheme = authScheme(request.header("Authorization"), rest);
    const bool offered = std::any_of(m_pAuth->schemes.begin(), m_pAuth->schemes.end(),
                                     [&](const std::string& word) { return sameWord(word, scheme); });
    if (!offered)
        return false;
    if (sameWord(scheme, "Basic"))
        return rest == base64(m_pAuth->user + ":" + m_pAuth->password);
    if (!sameWord(scheme, "Digest"))
        return false;

    std::map<std::string, std::string> params = authParams(rest);
    const std::string& qop = params["qop"];
    // RFC 7616: a Digest without an algorithm is MD5.
    const bool sha256 = sameWord(m_pAuth->algorithm, "SHA-256");
    const bool algorithmOk =
        params.count("algorithm") == 0 ? !sha256 : sameWord(params["algorithm"], m_pAuth->algorithm);
    const auto hash = [sha256](const std::string& text) { return sha256 ? sha256Hex(text) : md5Hex(text); };
    if (params["username"] != m_pAuth->user || params["realm"] != m_pAuth->realm ||
        m_setNonces.count(params["nonce"]) == 0 || !sameUri(params["uri"], request.target) || !algorithmOk)
        return false;
    // Offered a qop, the client must answer with auth; offered none, it must send none.
    if (m_pAuth->qop.empty()
            ? !qop.empty()
            : (qop != "auth" || !listHolds(m_pAuth->qop, "auth") || params["nc"].empty() || params["cnonce"].empty()))
        return false;
    const std::string ha1 = hash(m_pAuth->user + ":" + m_pAuth->realm + ":" + m_pAuth->password);
    const std::string ha2 = hash(request.method + ":" + request.target);
    const std::string expected =
        qop.empty()
            ? hash(ha1 + ":" + params["nonce"] + ":" + ha2)
            : hash(ha1 + ":" + params["nonce"] + ":" + params["nc"] + ":" + params["cnonce"] + ":" + qop + ":" + ha2);
    return sameWord(params["response"], expected);
}

} // namespace sim
