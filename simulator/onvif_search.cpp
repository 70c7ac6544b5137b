// The recorder's search, replay and private search services. A search finds its results when it starts and hands
// them out a pass at a time, saying "Searching" until the last pass, which says "Completed".
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <limits>
#include <optional>

#include "simulator/onvif_services.h"
#include "simulator/soap_xml.h"

namespace sim {

namespace {

constexpr const char* kSearchNs = "http://www.onvif.org/ver10/search/wsdl";
constexpr const char* kReplayNs = "http://www.onvif.org/ver10/replay/wsdl";
constexpr const char* kPlusNs = "http://www.onvif.org/ver10/plus/wsdl";
constexpr const char* kPlusSchemaNs = "http://www.onvif.org/ver10/plus/schema";
constexpr const char* kNotificationNs = "http://docs.oasis-open.org/wsn/b-2";

std::string el(std::string_view name, std::string_view text)
{
    return "<" + std::string(name) + ">" + xmlEscape(text) + "</" + std::string(name) + ">";
}

std::string utc(long long seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm t{};
    gmtime_r(&time, &t);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &t);
    return text;
}

SoapReply ok(const std::string& content)
{
    SoapReply reply;
    reply.body = envelope(content);
    return reply;
}

SoapReply invalidToken()
{
    return fault("env:Sender", {"ter:InvalidArgVal", "ter:NoRecording"}, "The token names nothing that the device has");
}

std::vector<std::string> texts(const pugi::xml_node& node, std::string_view name)
{
    std::vector<std::string> out;
    for (const pugi::xml_node& child : node.children()) {
        if (localName(child.name()) == name)
            out.push_back(child.text().get());
    }
    return out;
}

/** The source tokens of a search scope, however the service names them. */
std::vector<std::string> sources(const pugi::xml_node& scope)
{
    std::vector<std::string> out;
    for (const pugi::xml_node& child : scope.children()) {
        if (localName(child.name()) != "IncludedSources")
            continue;
        const pugi::xml_node token = childByLocalName(child, "Token");
        out.push_back(token ? token.text().get() : child.text().get());
    }
    return out;
}

/** Seconds since 1970 of an xs:dateTime in UTC ("2026-01-02T03:04:05Z", fractions and offsets allowed). */
std::optional<long long> secondsOf(const std::string& text)
{
    std::tm parts{};
    const char* rest = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &parts);
    if (!rest)
        return std::nullopt;
    long long seconds = static_cast<long long>(timegm(&parts));
    if (*rest == '.')
        while (std::isdigit(static_cast<unsigned char>(*++rest)))
            ;
    int hours = 0;
    int minutes = 0;
    if ((*rest == '+' || *rest == '-') && std::sscanf(rest + 1, "%d:%d", &hours, &minutes) == 2)
        seconds -= (*rest == '+' ? 1 : -1) * (hours * 3600LL + minutes * 60LL);
    return seconds;
}

/** The span from StartPoint to EndPoint of a search, either way round; without EndPoint it is open. */
struct Span {
    long long from = 0;
    long long until = std::numeric_limits<long long>::max();
    bool holds(long long time) const { return time >= from && time <= until; }
    bool meets(long long begin, long long end) const { return begin <= until && end >= from; }
};

Span spanOf(const pugi::xml_node& request)
{
    Span span;
    const std::optional<long long> start = secondsOf(childByLocalName(request, "StartPoint").text().get());
    const std::optional<long long> end = secondsOf(childByLocalName(request, "EndPoint").text().get());
    if (start)
        span.from = *start;
    if (end) {
        span.until = *end;
        if (span.until < span.from)
            std::swap(span.from, span.until);
    }
    return span;
}

bool fromSource(const Recording& recording, const std::vector<std::string>& wanted)
{
    return wanted.empty() || std::find(wanted.begin(), wanted.end(), recording.source) != wanted.end();
}

long long steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/** The search that a request's token names, kept for its keep-alive again; null after dropping those left idle. */
SearchJob* searchAt(Exchange& x)
{
    const long long now = steadyMs();
    for (auto it = x.model.searches.begin(); it != x.model.searches.end();)
        it = it->second.keepAliveMs >= 0 && it->second.idleEndMs <= now ? x.model.searches.erase(it) : std::next(it);
    const auto found = x.model.searches.find(elementAt(x.request, "SearchToken").text().get());
    if (found == x.model.searches.end())
        return nullptr;
    found->second.idleEndMs = now + found->second.keepAliveMs;
    return &found->second;
}

/** Starts a search with these results, kept `keepAliveMs` after each request for it (-1: until it is ended), and
 *  answers with its token under `response` of `prefix`. */
SoapReply start(Exchange& x, std::vector<std::string> results, const std::string& prefix, const std::string& ns,
                const std::string& response, long long keepAliveMs = -1)
{
    const std::string token = "Search_" + std::to_string(++x.model.searchCount);
    x.model.searches[token] = SearchJob{std::move(results), 0, keepAliveMs, steadyMs() + keepAliveMs};
    return ok("<" + prefix + ":" + response + " xmlns:" + prefix + "=\"" + ns + "\">" +
              el(prefix + ":SearchToken", token) + "</" + prefix + ":" + response + ">");
}

/**
 * The next pass of a search: `list` of `prefix` holding the search state under `statePrefix`, then the results
 * as they were found.
 */
SoapReply pass(Exchange& x, const std::string& prefix, const std::string& ns, const std::string& response,
               const std::string& statePrefix)
{
    SearchJob* found = searchAt(x);
    if (!found)
        return invalidToken();
    SearchJob& job = *found;
    std::size_t count = job.results.size() - job.next;
    if (x.model.resultsPerPass != 0)
        count = std::min(count, x.model.resultsPerPass);
    std::string results;
    for (std::size_t i = 0; i < count; ++i)
        results += job.results[job.next++];
    const bool completed = x.model.searchCompletes && job.next == job.results.size();
    std::string c = "<" + prefix + ":" + response + " xmlns:" + prefix + "=\"" + ns + "\" xmlns:tplt=\"" +
                    kPlusSchemaNs + "\" xmlns:wsnt=\"" + kNotificationNs + "\"><" + prefix + ":ResultList>" +
                    el(statePrefix + ":SearchState", completed ? "Completed" : "Searching") + results + "</" + prefix +
                    ":ResultList></" + prefix + ":" + response + ">";
    return ok(c);
}

SoapReply end(Exchange& x, const std::string& prefix, const std::string& ns, const std::string& response,
              const std::string& content)
{
    if (!searchAt(x))
        return invalidToken();
    x.model.searches.erase(elementAt(x.request, "SearchToken").text().get());
    return ok("<" + prefix + ":" + response + " xmlns:" + prefix + "=\"" + ns + "\">" + content + "</" + prefix + ":" +
              response + ">");
}

// Search service. A search is kept for the KeepAliveTime that started it after each request for it, and then ends;
// the time is required, and one that is missing or no duration is refused.

/** The keep-alive of a search request in milliseconds, or -1 when it names none. */
long long keepAlive(const Exchange& x)
{
    return durationMs(elementAt(x.request, "KeepAliveTime").text().get());
}

SoapReply noKeepAlive()
{
    return fault("env:Sender", {"ter:InvalidArgVal"}, "The search names no keep-alive time");
}

SoapReply findRecordings(Exchange& x)
{
    const long long keep = keepAlive(x);
    if (keep < 0)
        return noKeepAlive();
    const std::vector<std::string> wanted = sources(elementAt(x.request, "Scope"));
    std::vector<std::string> results;
    for (const Recording& r : x.model.recordings) {
        if (!fromSource(r, wanted))
            continue;
        results.push_back("<tt:RecordingInformation>" + el("tt:RecordingToken", r.token) + "<tt:Source>" +
                          el("tt:SourceId", "urn:sim:source:" + r.source) + el("tt:Name", r.source) +
                          el("tt:Location", "") + el("tt:Description", "") + el("tt:Address", x.serviceBase) +
                          "</tt:Source>" + el("tt:EarliestRecording", utc(r.begin)) +
                          el("tt:LatestRecording", utc(r.end)) + el("tt:Content", "") +
                          el("tt:RecordingStatus", "Stopped") + "</tt:RecordingInformation>");
    }
    return start(x, std::move(results), "tse", kSearchNs, "FindRecordingsResponse", keep);
}

std::string eventResult(const Recording& r, long long time, bool recording)
{
    return "<tt:Result>" + el("tt:RecordingToken", r.token) + el("tt:TrackToken", "") + el("tt:Time", utc(time)) +
           "<tt:Event><wsnt:Message><tt:Message UtcTime=\"" + utc(time) +
           "\"><tt:Data><tt:SimpleItem Name=\"IsRecording\" Value=\"" + (recording ? "true" : "false") +
           "\"/></tt:Data></tt:Message></wsnt:Message></tt:Event>" + el("tt:StartStateEvent", "false") + "</tt:Result>";
}

// Each recording gives two events, each found when it lies in the search's span: it began and it ended.
SoapReply findEvents(Exchange& x)
{
    const long long keep = keepAlive(x);
    if (keep < 0)
        return noKeepAlive();
    const std::vector<std::string> wanted = sources(elementAt(x.request, "Scope"));
    const Span span = spanOf(x.request);
    std::vector<std::string> results;
    for (const Recording& r : x.model.recordings) {
        if (!fromSource(r, wanted))
            continue;
        if (span.holds(r.begin))
            results.push_back(eventResult(r, r.begin, true));
        if (span.holds(r.end))
            results.push_back(eventResult(r, r.end, false));
    }
    return start(x, std::move(results), "tse", kSearchNs, "FindEventsResponse", keep);
}

SoapReply getRecordingSearchResults(Exchange& x)
{
    return pass(x, "tse", kSearchNs, "GetRecordingSearchResultsResponse", "tt");
}

SoapReply getEventSearchResults(Exchange& x)
{
    return pass(x, "tse", kSearchNs, "GetEventSearchResultsResponse", "tt");
}

SoapReply endSearch(Exchange& x)
{
    return end(x, "tse", kSearchNs, "EndSearchResponse", el("tse:Endpoint", utc(std::time(nullptr))));
}

SoapReply getRecordingSummary(Exchange& x)
{
    long long from = 0;
    long long until = 0;
    for (const Recording& r : x.model.recordings) {
        from = from == 0 ? r.begin : std::min(from, r.begin);
        until = std::max(until, r.end);
    }
    return ok(std::string("<tse:GetRecordingSummaryResponse xmlns:tse=\"") + kSearchNs + "\"><tse:Summary>" +
              el("tt:DataFrom", utc(from)) + el("tt:DataUntil", utc(until)) +
              el("tt:NumberRecordings", std::to_string(x.model.recordings.size())) +
              "</tse:Summary></tse:GetRecordingSummaryResponse>");
}

// Replay service.

SoapReply getReplayUri(Exchange& x)
{
    // A camera also takes the token of a recording search for its one recording, so any token is played.
    const std::string token = elementAt(x.request, "RecordingToken").text().get();
    if (token.empty())
        return invalidToken();
    return ok(std::string("<trp:GetReplayUriResponse xmlns:trp=\"") + kReplayNs + "\">" +
              el("trp:Uri", "rtsp://" + x.streamHost + ":" + std::to_string(x.config.rtspPort) + "/replay/" + token) +
              "</trp:GetReplayUriResponse>");
}

// The private service: a search of one source for record types, each recording matching any type asked for and
// meeting the search's span.

SoapReply startRecordingSearch(Exchange& x)
{
    const pugi::xml_node scope = elementAt(x.request, "Scope");
    const std::vector<std::string> wanted = sources(scope);
    const std::vector<std::string> types = texts(elementAt(scope, "Filter"), "RecordingType");
    const Span span = spanOf(x.request);
    std::vector<std::string> results;
    for (const Recording& r : x.model.recordings) {
        const bool typed = types.empty() || std::any_of(r.types.begin(), r.types.end(), [&](const std::string& t) {
                               return std::find(types.begin(), types.end(), t) != types.end();
                           });
        if (!fromSource(r, wanted) || !typed || !span.meets(r.begin, r.end))
            continue;
        std::string result = "<tplt:Result>" + el("tplt:RecordingToken", r.token) + "<tplt:TimePeriod>" +
                             el("tplt:StartTime", utc(r.begin)) + el("tplt:EndTime", utc(r.end)) + "</tplt:TimePeriod>";
        for (const std::string& type : r.types)
            result += el("tplt:RecordingType", type);
        results.push_back(result + "</tplt:Result>");
    }
    return start(x, std::move(results), "tpl", kPlusNs, "StartRecordingSearchResponse");
}

SoapReply getPlusSearchResults(Exchange& x)
{
    return pass(x, "tpl", kPlusNs, "GetRecordingSearchResultsResponse", "tplt");
}

SoapReply endRecordingSearch(Exchange& x)
{
    return end(x, "tpl", kPlusNs, "EndRecordingSearchResponse", "");
}

struct Entry {
    Service service;
    const char* ns;
    const char* name;
    Operation run;
};

const Entry kOperations[] = {
    {Service::Search, kSearchNs, "FindRecordings", findRecordings},
    {Service::Search, kSearchNs, "FindEvents", findEvents},
    {Service::Search, kSearchNs, "GetRecordingSearchResults", getRecordingSearchResults},
    {Service::Search, kSearchNs, "GetEventSearchResults", getEventSearchResults},
    {Service::Search, kSearchNs, "EndSearch", endSearch},
    {Service::Search, kSearchNs, "GetRecordingSummary", getRecordingSummary},
    // Clients may ask the device service for the summary too.
    {Service::Device, kSearchNs, "GetRecordingSummary", getRecordingSummary},
    {Service::Replay, kReplayNs, "GetReplayUri", getReplayUri},
    {Service::Plus, kPlusNs, "StartRecordingSearch", startRecordingSearch},
    {Service::Plus, kPlusNs, "GetRecordingSearchResults", getPlusSearchResults},
    {Service::Plus, kPlusNs, "EndRecordingSearch", endRecordingSearch},
};

} // namespace

Operation findRecordingOperation(Service service, std::string_view ns, std::string_view name)
{
    return operationOf(kOperations, service, ns, name);
}

std::string recordingCapabilities(const Exchange& x)
{
    if (!x.config.search)
        return std::string();
    return "<tt:Search>" + el("tt:XAddr", x.serviceBase + servicePath(Service::Search, x.model)) +
           el("tt:MetadataSearch", "false") + "</tt:Search><tt:Replay>" +
           el("tt:XAddr", x.serviceBase + servicePath(Service::Replay, x.model)) + "</tt:Replay>";
}

} // namespace sim
