/*
 * Runs a simulated ONVIF device on top of an HTTP server: the constructor routes the service paths
 * to one SOAP handler, and the destructor stops the server before the rest goes away. Each request
 * is parsed, recorded and checked for credentials; then it gets either a reply set beforehand or
 * the result of an operation run on the device's model. One mutex guards the model, the recorded
 * requests, the set replies and the token nonces, because server threads and the owner's thread
 * both use them. A pull for events may wait on a condition variable, which gives up that mutex
 * meanwhile.
 */
#include "simulator/onvif_device.h"

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "simulator/http_server.h"
#include "simulator/onvif_access.h"
#include "simulator/onvif_addressing.h"
#include "simulator/onvif_device_impl.h"
#include "simulator/onvif_events.h"
#include "simulator/onvif_services.h"
#include "simulator/onvif_strict.h"
#include "simulator/soap_record.h"
#include "simulator/soap_xml.h"
#include "simulator/wsse.h"

namespace sim {

namespace {

/** The prefixes of another make's replies. */
const std::map<std::string, std::string> kOtherMakePrefixes = {
    {"env", "SOAP-ENV"}, {"tt", "sch"}, {"tds", "dev"}, {"trt", "med"}, {"tmd", "io"}, {"timg", "img"}, {"ter", "err"},
};

/** A standard camera's envelope prefix, which gSOAP-based devices write: a prefix is the writer's choice. */
const std::map<std::string, std::string> kStandardPrefixes = {{"env", "SOAP-ENV"}};

std::string hostInUrl(const std::string& address)
{
    return address.find(':') != std::string::npos ? "[" + address + "]" : address;
}

} // namespace

// Covers the same paths, under the same conditions, as the constructor registers handlers for. A
// path added in one place must be added in the other, or its requests reach the handler and are
// answered as unsupported.
std::optional<Service> OnvifDevice::Impl::serviceAt(const std::string& path) const
{
    for (const Service service : kServices) {
        if (path == servicePath(service, model))
            return service;
    }
    if (servesPlus(model) && path == servicePath(Service::Plus, model))
        return Service::Plus;
    if (path == kSubscriptionPath || (model.pullPointService && path == kPullPointPath))
        return Service::Events;
    return std::nullopt;
}

// Turns a SOAP reply into an HTTP one. `own` is true for replies that the device composed, whose
// prefixes are renamed to suit the make; a reply set by setReply goes out exactly as given. The
// record is made after the renaming, so it holds the text that is sent.
Reply OnvifDevice::Impl::send(const SoapReply& reply, const std::string& label, bool own)
{
    std::string body = reply.body;
    if (own && model.otherMake)
        body = renamePrefixes(body, kOtherMakePrefixes);
    else if (own && model.standard)
        body = renamePrefixes(body, kStandardPrefixes);
    recordSoap(reply.label.empty() ? label : reply.label, "reply", body);
    return Reply{reply.status, {{"Content-Type", reply.contentType}}, body};
}

SoapReply OnvifDevice::Impl::answer(const pugi::xml_node& operation, const Request& in, bool authorized)
{
    const std::optional<Service> service = serviceAt(in.path);
    // The lookup uses the namespace and the local name, so the client's choice of prefix does not
    // matter.
    const Operation run =
        service ? findOperation(*service, elementNamespace(operation), localName(operation.name())) : nullptr;
    // This comes before the credentials check, so an unknown operation is reported as unsupported
    // even to a client that is not authorized.
    if (!run)
        return actionNotSupported();
    if (!authorized)
        return notAuthorized();
    const std::string base =
        "http://" +
        (config.reportedHost.empty() ? hostInUrl(config.address) + ":" + std::to_string(port) : config.reportedHost);
    Exchange exchange{operation, config, model, base, hostInUrl(config.address), port, in.target};
    return run(exchange);
}

// The order of the steps decides which answer wins: a set reply that skips the request check, then
// a strict refusal, then the fault for unreadable XML, then a set reply that wants a readable
// request, and last the device's own operation.
Reply OnvifDevice::Impl::handle(const Request& in)
{
    pugi::xml_document document;
    // A failed parse does not end the method here, because the request is still recorded and may
    // still have a set reply waiting for it.
    const bool parsed = bool(document.load_buffer(in.body.data(), in.body.size()));
    const pugi::xml_node body = childByLocalName(document.document_element(), "Body");
    // Whitespace or a comment may stand before the operation, so the first child that is an
    // element is taken.
    pugi::xml_node operation = body.first_child();
    while (operation && operation.type() != pugi::node_element)
        operation = operation.next_sibling();

    SoapRequest request;
    request.path = in.path;
    request.action = actionOf(in);
    request.operation = std::string(localName(operation.name()));
    request.ns = operation ? elementNamespace(operation) : std::string();
    request.envelope = in.body;
    request.authorization = in.header("Authorization");
    recordSoap(request.operation.empty() ? "unreadable" : eventRequestLabel(operation, request.operation), "request",
               in.body);

    // Held until the method returns, except while awaitChange waits. Operations therefore run one
    // at a time and may change the model without locking; an operation that took this lock itself
    // would deadlock.
    std::unique_lock<std::mutex> guard(lock);
    // The nonces belong to the device and outlast the request, so the check can compare a token
    // with earlier ones.
    const TokenCheck token = checkUsernameToken(document, config.user, config.password, nonces,
                                                TokenRules{model.standard, model.network.clockOffset});
    request.username = token.username;
    // The time may be asked before a client knows the device's clock, so it needs no token; a wrong one is refused.
    // A request without a token may authenticate itself by HTTP instead, where the device asks for that.
    // A device that requires HTTP Digest takes a token only beside it.
    if (config.soapDigest)
        request.authorized = (in.credentialed && (token.valid || !token.present)) ||
                             (!token.present && request.operation == "GetSystemDateAndTime");
    else
        request.authorized =
            token.valid || (!token.present && (in.credentialed || request.operation == "GetSystemDateAndTime"));
    // Recorded before any refusal, so requests() also lists those that were turned away, and a
    // pull that is still waiting shows up at once.
    requests.push_back(request);

    // A reply set for the exact action goes before one set for the operation name. An empty action
    // is not used as a key.
    auto found = replies.find(request.action);
    if (found == replies.end() || request.action.empty())
        found = replies.find(request.operation);
    const std::optional<SoapReply> literal =
        found != replies.end() ? std::optional<SoapReply>(found->second) : std::nullopt;
    // A set reply with checkToken still yields to the fault for bad credentials. That fault is the
    // device's own, so its prefixes are renamed; the set reply's are not.
    const auto giveLiteral = [&] {
        if (literal->checkToken && !request.authorized)
            return send(notAuthorized(), request.operation, true);
        return send(*literal, request.operation, false);
    };
    // A reply that a test set is given only to a request that the device would have read, unless it says otherwise.
    if (literal && !literal->checkRequest)
        return giveLiteral();
    if (parsed && model.standard) {
        if (std::optional<SoapReply> refusal = strictRefusal(document, in, operation))
            return send(*refusal, request.operation, true);
    }
    if (!parsed || !operation) {
        // The standard's own subcode for XML that is not well formed; the vendor's devices give none.
        SoapReply reply = fault(
            "env:Sender", model.standard ? std::vector<std::string>{"ter:WellFormed"} : std::vector<std::string>{},
            "The request is not a SOAP envelope");
        return send(reply, "unreadable", true);
    }
    if (literal)
        return giveLiteral();
    const pugi::xml_node header = childByLocalName(document.document_element(), "Header");
    // The wait comes before the operation is run, so the reply holds the events that arrived
    // meanwhile. An unauthorized pull skips it and is refused without delay.
    if (model.pullPointService && request.authorized && request.operation == "PullMessages")
        awaitChange(guard, operation, in.target);
    SoapReply reply = answer(operation, in, request.authorized);
    if (model.standard) {
        // Both this test and withHeaders look for the "env" prefix, which send() renames for a
        // standard camera, so they must come first. The counter is raised under the lock, which
        // gives each reply its own MessageID.
        const bool faulted = reply.body.find("<env:Fault>") != std::string::npos;
        reply.body = withHeaders(
            reply.body, addressingHeaders(header, replyAction(request.ns, request.operation, faulted), ++replyNumber));
    }
    // A camera that took another address answers this request from the old one, and nothing after it.
    if (model.network.moved)
        http->setFault(Fault::EarlyClose);
    return send(reply, request.operation, true);
}

// A pull at a pull point that has handed out its first states and holds no change waits for one, up to the
// pull's own time-out (at most 10 s, so that a test's device goes away soon).
void OnvifDevice::Impl::awaitChange(std::unique_lock<std::mutex>& guard, const pugi::xml_node& operation,
                                    const std::string& target)
{
    const int number = pullPointNumber(target);
    // True while there is a reason to keep waiting. The pull point is looked up afresh each time,
    // since another request may remove it while the lock is released; its absence, like a stopping
    // device, ends the wait.
    const auto waiting = [&] {
        const auto found = model.pullPoints.find(number);
        return !stopping && found != model.pullPoints.end() && found->second.initialSent &&
               found->second.pending.empty();
    };
    const long long asked = pullWaitMs(model, operation);
    if (asked < 0 || std::atoll(elementAt(operation, "MessageLimit").text().get()) < 1)
        return; // refused at once
    // A pull asking for 60000 ms waits at most 10000, one asking for 2000 waits 2000.
    const long long timeout = std::min(asked, 10000LL);
    // The condition is tested before the first sleep, so a pull with events pending returns at
    // once. The lock is released during the sleep, which lets other requests bring the change, and
    // is held again on return whether or not the time ran out.
    changed.wait_for(guard, std::chrono::milliseconds(timeout), [&] { return !waiting(); });
}

OnvifDevice::OnvifDevice(OnvifConfig config) : impl_(std::make_unique<Impl>(std::move(config)))
{
    Impl& d = *impl_;
    d.http = std::make_unique<CHttpServer>(d.config.address, d.config.port);
    // Without a running server no handler is registered and the port is not set, so a caller
    // should ask running() before using the device.
    if (!d.http->isRunning())
        return;
    // Taken from the server rather than from the configuration, so it is the port actually in use;
    // URLs and web pages are built from it.
    d.port = static_cast<std::uint16_t>(d.http->port());
    // The handler keeps a reference to the Impl, which lives on the heap and stays at its address
    // for as long as the server runs.
    const auto soap = [&d](const Request& in) { return d.handle(in); };
    for (const Service service : kServices)
        d.http->setHandler("POST", servicePath(service, d.model), soap);
    d.http->setHandler("POST", kSubscriptionPath, soap);
    if (d.model.pullPointService)
        d.http->setHandler("POST", kPullPointPath, soap);
    if (servesPlus(d.model))
        d.http->setHandler("POST", servicePath(Service::Plus, d.model), soap);
    // The transfers get the device's lock along with the model, since they work on state that SOAP
    // requests also use.
    if (d.model.dmc.controller)
        addBaseMapTransfers(*d.http, d.model, d.lock);
    if (d.model.webPages) {
        // The pages name the port the device is reached on as its own, so a client stays on it.
        const std::string port = std::to_string(d.port);
        const std::string rtsp = std::to_string(d.config.rtspPort);
        d.http->setReply("GET", "/Version.html",
                         Reply{200, {{"Content-Type", "text/html"}}, R"({"URL":"/Mapping.html"})"});
        d.http->setReply(
            "GET", "/Mapping.html",
            Reply{200,
                  {{"Content-Type", "text/html"}},
                  R"({"HTTPPort":")" + port + R"(","RTSPPort":")" + rtsp + R"(","ONVIFPort":")" + port + R"("})"});
    }
    requireCredentials(*d.http, d.config, d.model);
}

// The server goes first: its threads call into the rest.
OnvifDevice::~OnvifDevice()
{
    {
        // The flag is set under the lock so that a pull cannot test its condition, miss the change
        // and then sleep through the notification. The block ends before the server is stopped
        // because a woken pull needs the lock to finish; keeping it here could block both sides.
        std::lock_guard<std::mutex> guard(impl_->lock);
        impl_->stopping = true;
    }
    impl_->changed.notify_all();
    impl_->http.reset();
}

bool OnvifDevice::running() const
{
    return impl_->http->isRunning();
}
CHttpServer& OnvifDevice::http()
{
    return *impl_->http;
}
std::uint16_t OnvifDevice::port() const
{
    return impl_->port;
}
const std::string& OnvifDevice::address() const
{
    return impl_->config.address;
}
const OnvifConfig& OnvifDevice::config() const
{
    return impl_->config;
}

std::string OnvifDevice::deviceUrl() const
{
    // Uses the real address and port even when the configuration reports another host to clients,
    // so it leads to this device.
    return "http://" + hostInUrl(impl_->config.address) + ":" + std::to_string(impl_->port) +
           servicePath(Service::Device, impl_->model);
}

// `match` is either a full SOAP action or an operation's local name. A second reply for the same
// key replaces the first, and it stays in force for later requests until cleared.
void OnvifDevice::setReply(const std::string& match, SoapReply reply)
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->replies[match] = std::move(reply);
}

void OnvifDevice::clearReply(const std::string& match)
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->replies.erase(match);
}

// Returns a copy made under the lock, because server threads may append to the list at any moment;
// a reference would be read while it changes.
std::vector<SoapRequest> OnvifDevice::requests() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->requests;
}

std::vector<std::string> OnvifDevice::operations() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    std::vector<std::string> out;
    for (const SoapRequest& request : impl_->requests)
        out.push_back(request.operation);
    return out;
}

void OnvifDevice::clearRequests()
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->requests.clear();
}

// This and the state readers below copy their part of the model under the lock. Each copy is
// consistent in itself, but two calls in a row may see the device before and after a request.
std::vector<RelayOutput> OnvifDevice::relays() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->model.relays;
}

PtzState OnvifDevice::ptz() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->model.ptz;
}

NetworkState OnvifDevice::network() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->model.network;
}

std::vector<MediaProfile> OnvifDevice::profiles() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->model.profiles;
}

ImagingState OnvifDevice::imaging() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->model.imaging;
}

std::vector<AnalyticsConfig> OnvifDevice::rules() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->model.rules;
}

std::vector<AnalyticsConfig> OnvifDevice::analyticsModules() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->model.analyticsModules;
}

DecoderState OnvifDevice::decoder() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->model.decoder;
}

DmcState OnvifDevice::dmc() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->model.dmc;
}

} // namespace sim
