// The simulated ONVIF device, driven with raw requests.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "simulator/http_server.h"
#include "simulator/onvif_device.h"
#include "soap_client.h"
#include "support/wait_for.h"

namespace {

using simtest::Reply;
using simtest::Token;

// The port is read from the running device. Callers pass another path to reach another of its
// services.
std::string mediaUrl(const sim::OnvifDevice& device, const char* path = "/onvif/media_service")
{
    return "http://127.0.0.1:" + std::to_string(device.port()) + path;
}

constexpr std::string_view kSearchDeclarations = "xmlns:tse=\"http://www.onvif.org/ver10/search/wsdl\" "
                                                 "xmlns:tpl=\"http://www.onvif.org/ver10/plus/wsdl\" "
                                                 "xmlns:tplt=\"http://www.onvif.org/ver10/plus/schema\" "
                                                 "xmlns:tt=\"http://www.onvif.org/ver10/schema\"";

constexpr std::string_view kEventDeclarations = "xmlns:tev=\"http://www.onvif.org/ver10/events/wsdl\" "
                                                "xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\"";

// One token may sign several envelopes, as many tests below do; a token is taken anew where a test
// changes the credentials or another device is asked.
Token goodToken(const sim::OnvifDevice& device)
{
    return Token{device.config().user, device.config().password, "", "", "PasswordDigest"};
}

// A missing attribute is given as "(none)", which keeps it apart from an attribute that is present
// and empty. Only siblings of the first match with the same prefixed name are walked.
std::vector<std::string> attributes(const Reply& reply, const char* element, const char* attribute)
{
    std::vector<std::string> out;
    for (pugi::xml_node node = reply.find(element); node; node = node.next_sibling(node.name()))
        out.push_back(node.attribute(attribute) ? node.attribute(attribute).value() : "(none)");
    return out;
}

TEST(OnvifDevice, ChecksTheUsernameTokenDigest)
{
    sim::OnvifDevice device;
    ASSERT_TRUE(device.running());
    const std::string user = device.config().user;
    const std::string password = device.config().password;
    // A nonce as the library sends it, 19 digits and a zero byte, with a digest worked out apart from this code.
    const std::string libraryNonce("0123456789abcdef012\0", 20);
    const Token known{user, password, libraryNonce, "2026-12-28T19:00:00Z", "PasswordDigest"};
    const std::string knownRequest = simtest::envelope("<tds:GetDeviceInformation/>", &known);
    // With nonce, creation time and password fixed, the digest in the envelope is fixed too. It is
    // checked before anything is sent, so a failure here lies in the test's own client and not in
    // the device.
    ASSERT_NE(knownRequest.find("yUZynha+KBSLRojpDSjrSy8tpfs="), std::string::npos);

    struct Case {
        const char* what;
        std::string request;
        bool accepted;
    };
    const Token wrongPassword{user, password + "x", "", "", "PasswordDigest"};
    const Token wrongUser{"operator", password, "", "", "PasswordDigest"};
    const Token plainText{user, password, "", "", "PasswordText"};
    const Token emptyPassword{user, "", "", "", "PasswordDigest"};
    const Token fresh = goodToken(device);
    // The order matters for the first two rows: the same bytes are sent twice, and the second time
    // the device refuses them for the nonce it has already seen. The rest carry a wrong password,
    // user or password type, or no token, except the fresh digest, which shows that the device
    // goes on accepting others after a refusal.
    const Case cases[] = {
        {"known digest", knownRequest, true},
        {"the same nonce again", knownRequest, false},
        {"fresh digest", simtest::envelope("<tds:GetDeviceInformation/>", &fresh), true},
        {"wrong password", simtest::envelope("<tds:GetDeviceInformation/>", &wrongPassword), false},
        {"wrong user", simtest::envelope("<tds:GetDeviceInformation/>", &wrongUser), false},
        {"password as text", simtest::envelope("<tds:GetDeviceInformation/>", &plainText), false},
        {"empty password", simtest::envelope("<tds:GetDeviceInformation/>", &emptyPassword), false},
        {"no token", simtest::envelope("<tds:GetDeviceInformation/>"), false},
    };
    for (const Case& c : cases) {
        Reply reply;
        simtest::post(device.deviceUrl(), c.request, reply);
        if (c.accepted) {
            EXPECT_EQ(reply.status, 200) << c.what;
            EXPECT_STREQ(reply.find("Manufacturer").text().get(), "Tavrin Sim") << c.what;
        } else {
            // Each kind of refusal gets the same status and codes, so a client can't tell a wrong
            // user from a wrong password or a repeated nonce.
            EXPECT_EQ(reply.status, 400) << c.what;
            EXPECT_EQ(reply.subcodes(), "ter:NotAuthorized") << c.what;
            EXPECT_STREQ(reply.find("Code").child("env:Value").text().get(), "env:Sender") << c.what;
        }
    }
    // The clock may be asked without a token, but not with a wrong one.
    Reply reply;
    simtest::post(device.deviceUrl(), simtest::envelope("<tds:GetSystemDateAndTime/>"), reply);
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.find("UTCDateTime"));
    simtest::post(device.deviceUrl(), simtest::envelope("<tds:GetSystemDateAndTime/>", &wrongPassword), reply);
    EXPECT_EQ(reply.subcodes(), "ter:NotAuthorized");

    const std::vector<sim::SoapRequest> seen = device.requests();
    // Refused requests are recorded as well: eight cases and the two for the clock make ten. The
    // index of a record is that of its case, so moving a row moves the checks below.
    ASSERT_EQ(seen.size(), std::size(cases) + 2);
    EXPECT_TRUE(seen[0].authorized);
    EXPECT_EQ(seen[0].username, user);
    EXPECT_FALSE(seen[1].authorized);
    // The user name is kept as it was sent, though the request was refused.
    EXPECT_EQ(seen[4].username, "operator");
}

TEST(OnvifDevice, AsksForHttpDigestWhenSwitchedOnUnlessTheTokenAuthenticates)
{
    sim::OnvifConfig config;
    config.httpDigest = true;
    sim::OnvifDevice device{config};
    // User and password in one text with a colon between, the form in which the test client takes
    // the HTTP credentials.
    const std::string right = config.user + ":" + config.password;
    // A web service request is authenticated by HTTP Digest or by its UsernameToken, either one.
    enum class Signed { None, Good, Wrong };
    struct Case {
        const char* what;
        Signed token;
        std::string digest;
        long status;
        bool answered;
    };
    // The status shows which layer refused. 401 is the HTTP challenge for a request that has no
    // valid credentials of either kind, while 400 is the SOAP fault for a token that is present
    // and wrong.
    const Case cases[] = {
        {"nothing", Signed::None, "", 401, false},
        {"a wrong password over HTTP", Signed::None, config.user + ":nope", 401, false},
        {"the right password over HTTP", Signed::None, right, 200, true},
        {"a good token", Signed::Good, "", 200, true},
        {"a wrong token, whatever HTTP says", Signed::Wrong, right, 400, false},
    };
    for (const Case& c : cases) {
        Token token = goodToken(device);
        if (c.token == Signed::Wrong)
            token.password = "nope";
        Reply reply;
        simtest::post(device.deviceUrl(),
                      simtest::envelope("<tds:GetScopes/>", c.token == Signed::None ? nullptr : &token), reply, "",
                      c.digest);
        EXPECT_EQ(reply.status, c.status) << c.what;
        EXPECT_EQ(bool(reply.find("GetScopesResponse")), c.answered) << c.what;
    }
    // The time is open to all, and the pages ask for credentials.
    Reply time;
    simtest::post(device.deviceUrl(), simtest::envelope("<tds:GetSystemDateAndTime/>"), time);
    EXPECT_TRUE(time.find("GetSystemDateAndTimeResponse"));
    Reply page;
    // The page is fetched without credentials. It is not a SOAP request and so has no token that
    // could stand in for them.
    simtest::get(device.http().url("/Version.html"), page);
    EXPECT_EQ(page.status, 401);
}

TEST(OnvifDevice, RequiresHttpDigestOnSoapWhenSetToWhateverTheToken)
{
    for (const char* algorithm : {"MD5", "SHA-256"}) {
        SCOPED_TRACE(algorithm);
        sim::OnvifConfig config(sim::DeviceKind::StandardCamera);
        // This switch is stricter than httpDigest in the test above: there a good token was enough
        // by itself, here it gets 401 until the HTTP password is right too.
        config.soapDigest = true;
        config.digestAlgorithm = algorithm;
        sim::OnvifDevice device{config};
        ASSERT_TRUE(device.running());
        const std::string right = config.user + ":" + config.password;
        enum class Signed { None, Good, Wrong };
        struct Case {
            const char* what;
            Signed token;
            std::string digest;
            long status;
        };
        // The token is optional once HTTP has authenticated the sender, but if there is one it has
        // to be right: the last row passes the digest and still fails with 400 for its token.
        const Case cases[] = {
            {"a good token alone", Signed::Good, "", 401},
            {"a good token and a wrong password over HTTP", Signed::Good, config.user + ":nope", 401},
            {"a good token and the right password over HTTP", Signed::Good, right, 200},
            {"the right password over HTTP alone", Signed::None, right, 200},
            {"a wrong token, whatever HTTP says", Signed::Wrong, right, 400},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Token token = goodToken(device);
            if (c.token == Signed::Wrong)
                token.password = "nope";
            Reply reply;
            simtest::post(device.deviceUrl(),
                          simtest::envelope("<tds:GetScopes/>", c.token == Signed::None ? nullptr : &token), reply, "",
                          c.digest);
            EXPECT_EQ(reply.status, c.status);
            EXPECT_EQ(bool(reply.find("GetScopesResponse")), c.status == 200);
        }
        // The clock is open to a request without a token; the first request was challenged.
        Reply time;
        simtest::post(device.deviceUrl(), simtest::envelope("<tds:GetSystemDateAndTime/>"), time);
        EXPECT_TRUE(time.find("GetSystemDateAndTimeResponse"));
        // The HTTP server's list also holds the exchanges that ended in a challenge. The first one
        // is that of the first row, a good token without HTTP credentials.
        const std::vector<sim::Request> seen = device.http().requests();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front().replyStatus, 401);
    }
}

TEST(OnvifDevice, SearchesFindOnlyWhatMeetsTheirSpan)
{
    sim::OnvifConfig config(sim::DeviceKind::Recorder);
    config.search = true;
    // Begin and end are seconds since 1970. 1000000 is 12 January 13:46:40 and 2000000 is 24
    // January 03:33:20, and each recording lasts 60 seconds. The spans below are chosen around
    // these four moments.
    config.model.recordings = {sim::Recording{"Rec_1", "VideoSource_1", 1000000, 1000060, {"Normal"}},
                               sim::Recording{"Rec_2", "VideoSource_1", 2000000, 2000060, {"Motion"}}};
    sim::OnvifDevice device{config};
    const std::string base = "http://" + config.address + ":" + std::to_string(device.port());
    // Runs a search in two requests: the first starts it and returns a search token, the second
    // asks for the results under that token. The count is that of the result elements in the one
    // reply.
    const auto count = [&](const std::string& service, const std::string& start, const std::string& results,
                           const char* result) {
        Token token = goodToken(device);
        Reply started;
        simtest::post(base + service, simtest::envelope(start, &token, kSearchDeclarations), started);
        const std::string search = started.find("SearchToken").text().get();
        EXPECT_FALSE(search.empty()) << started.body;
        token = goodToken(device);
        Reply got;
        // The results element may come with a namespace declaration behind its name, as the
        // recording search passes it. The closing tag takes the part before the blank; without a
        // blank, find gives npos and substr keeps the whole text.
        const std::string ask = "<" + results + "><tse:SearchToken>" + search + "</tse:SearchToken></" +
                                results.substr(0, results.find(' ')) + ">";
        simtest::post(base + service, simtest::envelope(ask, &token, kSearchDeclarations), got);
        std::size_t found = 0;
        for (pugi::xml_node node = got.find(result); node; node = node.next_sibling(node.name()))
            ++found;
        return found;
    };
    // The scope and filter are empty and no start states are asked for, so the span alone decides.
    // Each recording gives two events, one at its begin and one at its end.
    const auto events = [&](const char* span) {
        return count("/onvif/search_service",
                     std::string("<tse:FindEvents>") + span +
                         "<tse:Scope/><tse:SearchFilter/><tse:IncludeStartState>false"
                         "</tse:IncludeStartState><tse:KeepAliveTime>PT10S</tse:KeepAliveTime>"
                         "</tse:FindEvents>",
                     "tse:GetEventSearchResults", "Result");
    };
    EXPECT_EQ(events("<tse:StartPoint>1970-01-01T00:16:40Z</tse:StartPoint>"
                     "<tse:EndPoint>1970-01-01T00:33:20Z</tse:EndPoint>"),
              0u)
        << "1000 to 2000";
    // The span is 1000000 to 1000030. The begin lies exactly on its first second and counts, while
    // the end at 1000060 lies outside.
    EXPECT_EQ(events("<tse:StartPoint>1970-01-12T13:46:40Z</tse:StartPoint>"
                     "<tse:EndPoint>1970-01-12T13:47:10Z</tse:EndPoint>"),
              1u)
        << "the first recording's begin alone";
    // The span starts at 1998000, which is after the first recording and 2000 seconds before the
    // second, so the second's begin and end are found.
    EXPECT_EQ(events("<tse:StartPoint>1970-01-24T03:00:00Z</tse:StartPoint>"), 2u) << "open to the end: the second one";
    // The start point is later than the end point, which asks for a search backwards in time. Both
    // recordings lie between, with two events each.
    EXPECT_EQ(events("<tse:StartPoint>1970-01-30T00:00:00Z</tse:StartPoint>"
                     "<tse:EndPoint>1970-01-01T00:00:00Z</tse:EndPoint>"),
              4u)
        << "backwards over both";

    const auto recordings = [&](const char* start, const char* end) {
        return count("/onvif/plus",
                     std::string("<tpl:StartRecordingSearch><tpl:StartPoint>") + start +
                         "</tpl:StartPoint><tpl:EndPoint>" + end +
                         "</tpl:EndPoint><tpl:Scope><tplt:IncludedSources>VideoSource_1</tplt:IncludedSources>"
                         "</tpl:Scope><tpl:KeepAliveTime>0</tpl:KeepAliveTime></tpl:StartRecordingSearch>",
                     "tpl:GetRecordingSearchResults xmlns:tpl=\"http://www.onvif.org/ver10/plus/wsdl\"", "Result");
    };
    EXPECT_EQ(recordings("1970-01-01T00:16:40Z", "1970-01-01T00:33:20Z"), 0u);
    // The span runs from 1000020 to 1999980. It begins inside the first recording and stops 20
    // seconds before the second, so an overlap is enough for a recording to be found.
    EXPECT_EQ(recordings("1970-01-12T13:47:00Z", "1970-01-24T03:33:00Z"), 1u) << "the end of the first";
    EXPECT_EQ(recordings("1970-01-01T00:00:00Z", "1970-02-01T00:00:00Z"), 2u);
}

TEST(OnvifDevice, ASearchEndsWhenItsKeepAliveRunsOutSinceTheLastRequestForIt)
{
    sim::OnvifConfig config(sim::DeviceKind::Recorder);
    config.search = true;
    config.model.recordings = {sim::Recording{"Rec_1", "VideoSource_1", 1000000, 1000060, {"Normal"}}};
    sim::OnvifDevice device{config};
    const std::string url = mediaUrl(device, "/onvif/search_service");
    const auto send = [&](const std::string& content) {
        const Token token = goodToken(device);
        Reply reply;
        simtest::post(url, simtest::envelope(content, &token, kSearchDeclarations), reply);
        return reply;
    };
    const auto find = [&](const std::string& keepAlive) {
        return send("<tse:FindRecordings><tse:Scope/>" + keepAlive + "</tse:FindRecordings>");
    };
    // Asks for the results of a search and gives the status alone. The request itself counts as a
    // sign of life for the search, so calling this changes what the test measures.
    const auto results = [&](const std::string& search) {
        return send("<tse:GetRecordingSearchResults><tse:SearchToken>" + search +
                    "</tse:SearchToken></tse:GetRecordingSearchResults>")
            .status;
    };
    // The token is returned although the search is kept for no time, so starting it succeeds and
    // the next request is the first to be refused.
    const std::string brief = find("<tse:KeepAliveTime>PT0S</tse:KeepAliveTime>").find("SearchToken").text().get();
    EXPECT_EQ(results(brief), 400) << "kept for no time after its start";
    const std::string search = find("<tse:KeepAliveTime>PT1S</tse:KeepAliveTime>").find("SearchToken").text().get();
    ASSERT_FALSE(search.empty());
    // Each request keeps it a second more: four over two seconds, then none for two.
    for (int i = 0; i < 4; ++i) {
        // Four waits of half a second make two seconds, twice the keep-alive. The later requests
        // can succeed only if each one before them started the second afresh.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_EQ(results(search), 200) << i;
    }
    // Two seconds without a request are well over the one second allowed, so a busy machine
    // doesn't change the outcome here.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    EXPECT_EQ(results(search), 400) << "left idle past its keep-alive";
}

TEST(OnvifDevice, WebPagesNameThePortsItListensOn)
{
    sim::OnvifConfig config;
    // The test opens no RTSP connection; the number is there to be found again in the mapping
    // page.
    config.rtspPort = 8554;
    sim::OnvifDevice camera{config};
    sim::OnvifDevice plain{sim::OnvifConfig(sim::DeviceKind::PlainCamera)};
    const std::string base = "http://127.0.0.1:" + std::to_string(camera.port());
    Reply reply;
    simtest::get(base + "/Version.html", reply);
    // The client's way has two steps: the version page names the mapping page, and that one holds
    // the ports. The HTTP and ONVIF ports are both the port that the device listens on.
    EXPECT_EQ(reply.body, R"({"URL":"/Mapping.html"})");
    simtest::get(base + "/Mapping.html", reply);
    const std::string port = std::to_string(camera.port());
    EXPECT_EQ(reply.body, R"({"HTTPPort":")" + port + R"(","RTSPPort":"8554","ONVIFPort":")" + port + R"("})");
    // The plain camera has no such page, so a client that probes for it gets a plain 404.
    simtest::get("http://127.0.0.1:" + std::to_string(plain.port()) + "/Version.html", reply);
    EXPECT_EQ(reply.status, 404);
}

TEST(OnvifDevice, ListsTheProfilesOfEachKind)
{
    // What one kind of device is expected to answer. The tokens and the fixed values run in step,
    // one entry for each profile in the order of the reply, and "(none)" stands for a profile
    // without the attribute.
    struct Case {
        sim::DeviceKind kind;
        const char* path;
        std::vector<std::string> tokens;
        std::vector<std::string> fixed;
        const char* envelopePrefix;
    };
    // The decoder has no profiles, yet its media service answers with 200 and an empty list. The
    // plain camera differs in its path, its token names and the prefix of its envelope.
    const Case cases[] = {
        {sim::DeviceKind::Camera,
         "/onvif/media_service",
         {"Profile_1", "Profile_2", "Profile_3"},
         {"true", "false", "(none)"},
         "env:"},
        {sim::DeviceKind::Recorder,
         "/onvif/media_service",
         {"Profile_1_1", "Profile_1_2", "Profile_2_1", "Profile_2_2", "Profile_3_1", "Profile_3_2", "Profile_4_1",
          "Profile_4_2"},
         {"true", "true", "true", "true", "true", "true", "true", "true"},
         "env:"},
        {sim::DeviceKind::Decoder, "/onvif/media_service", {}, {}, "env:"},
        {sim::DeviceKind::PlainCamera,
         "/onvif/Media",
         {"MainProfileToken", "SubProfileToken"},
         {"true", "false"},
         "SOAP-ENV:"},
        {sim::DeviceKind::FishEyeCamera,
         "/onvif/media_service",
         {"Profile_View_1", "Profile_View_2", "Profile_View_3", "Profile_View_4"},
         {"true", "true", "true", "true"},
         "env:"},
    };
    for (const Case& c : cases) {
        sim::OnvifDevice device{sim::OnvifConfig(c.kind)};
        const Token token = goodToken(device);
        Reply reply;
        simtest::post(mediaUrl(device, c.path), simtest::envelope("<trt:GetProfiles/>", &token), reply);
        EXPECT_EQ(reply.status, 200) << c.path;
        // The root's name is compared with its prefix, so this fails if a device changes its style
        // of envelope even though the XML would mean the same.
        EXPECT_EQ(reply.document.document_element().name(), std::string(c.envelopePrefix) + "Envelope");
        EXPECT_EQ(attributes(reply, "Profiles", "token"), c.tokens);
        EXPECT_EQ(attributes(reply, "Profiles", "fixed"), c.fixed);
        // A fish-eye camera ties each profile to a view of its one source.
        std::vector<std::string> views;
        // A configuration without a view mode gives an empty text, so each profile adds one entry
        // and the list stays in step with the tokens.
        for (pugi::xml_node profile = reply.find("Profiles"); profile; profile = profile.next_sibling(profile.name())) {
            const pugi::xml_node configuration = profile.first_element_by_path("tt:VideoSourceConfiguration");
            views.push_back(configuration.attribute("ViewMode").value());
        }
        // The expected list has one entry for each token: "Quad" four times for the fish-eye
        // camera, empty texts for the others and no entries for the decoder.
        EXPECT_EQ(views,
                  std::vector<std::string>(c.tokens.size(), c.kind == sim::DeviceKind::FishEyeCamera ? "Quad" : ""));
        // Another make adds what the standard does not know; a reader must skip it.
        EXPECT_EQ(bool(reply.find("Tuning")), c.kind == sim::DeviceKind::PlainCamera);
    }
}

TEST(OnvifDevice, AnswersEveryOperationOfTheMainRoad)
{
    struct Operation {
        const char* path;
        const char* request;
    };
    // "{profile}" is filled in for each device with one of its own tokens. Each request has to
    // begin with a prefix of three letters, because the operation's name is cut out by position
    // below.
    const Operation operations[] = {
        {"device_service", "<tds:GetCapabilities><tds:Category>All</tds:Category></tds:GetCapabilities>"},
        {"device_service", "<tds:GetServices><tds:IncludeCapability>false</tds:IncludeCapability></tds:GetServices>"},
        {"device_service", "<tds:GetDeviceInformation/>"},
        {"device_service", "<tds:GetScopes/>"},
        {"device_service", "<tds:GetSystemDateAndTime/>"},
        {"device_service", "<tds:GetNetworkProtocols/>"},
        {"device_service", "<tds:GetHostname/>"},
        {"device_service", "<tds:GetNetworkInterfaces/>"},
        {"device_service", "<tds:GetRelayOutputs/>"},
        {"media_service", "<trt:GetProfiles/>"},
        {"media_service", "<trt:GetVideoSources/>"},
        {"media_service", "<trt:GetAudioSources/>"},
        {"media_service", "<trt:GetVideoSourceConfigurations/>"},
        {"media_service", "<trt:GetVideoEncoderConfigurations/>"},
        {"media_service", "<trt:GetVideoEncoderConfiguration><trt:ConfigurationToken>Encoder_{profile}"
                          "</trt:ConfigurationToken></trt:GetVideoEncoderConfiguration>"},
        {"media_service", "<trt:GetStreamUri><trt:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport>"
                          "<tt:Protocol>RTSP</tt:Protocol></tt:Transport></trt:StreamSetup><trt:ProfileToken>{profile}"
                          "</trt:ProfileToken></trt:GetStreamUri>"},
        {"media_service", "<trt:GetSnapshotUri><trt:ProfileToken>{profile}</trt:ProfileToken></trt:GetSnapshotUri>"},
        {"media_service", "<trt:SetSynchronizationPoint><trt:ProfileToken>{profile}</trt:ProfileToken>"
                          "</trt:SetSynchronizationPoint>"},
        {"deviceio_service", "<tds:GetRelayOutputs/>"},
        {"deviceio_service", "<tmd:GetDigitalInputs/>"},
        {"deviceio_service", "<tmd:GetVideoOutputs/>"},
    };
    for (const sim::DeviceKind kind : {sim::DeviceKind::Camera, sim::DeviceKind::Recorder, sim::DeviceKind::Decoder,
                                       sim::DeviceKind::PlainCamera, sim::DeviceKind::FishEyeCamera}) {
        sim::OnvifConfig config(kind);
        // Two of the kinds listen on the IPv6 loopback address and the rest on the IPv4 one, so
        // both families are covered without running each kind twice.
        config.address = kind == sim::DeviceKind::Camera || kind == sim::DeviceKind::Decoder ? "::1" : "127.0.0.1";
        sim::OnvifDevice device{config};
        ASSERT_TRUE(device.running());
        const sim::DeviceModel& model = device.config().model;
        const bool other = model.otherMake;
        for (const Operation& operation : operations) {
            std::string request = operation.request;
            // A device without profiles has no token to put in, so operations that need one are
            // skipped for it. GetProfiles and the like are still sent.
            if (request.find("{profile}") != std::string::npos && model.profiles.empty())
                continue;
            // Each round replaces one placeholder, nine characters long, until none is left. With
            // the last profile "Profile_3" the text "Encoder_{profile}" becomes
            // "Encoder_Profile_3". The loop ends because a token doesn't contain the placeholder
            // itself.
            for (std::size_t at; (at = request.find("{profile}")) != std::string::npos;)
                request.replace(at, 9, model.profiles.back().token);
            std::string path = std::string("/onvif/") + operation.path;
            // The other make has the same device service path but its own names for the rest. The
            // table has three paths in all, so what is neither the device nor the media service is
            // the device-I/O one.
            if (other && path != "/onvif/device_service")
                path = path == "/onvif/media_service" ? "/onvif/Media" : "/onvif/DeviceIO";
            const Token token = goodToken(device);
            Reply reply;
            // An IPv6 address must stand in brackets in a URL, or its colons would be read as the
            // start of the port.
            const std::string host = config.address == "::1" ? "[::1]" : config.address;
            simtest::post("http://" + host + ":" + std::to_string(device.port()) + path,
                          simtest::envelope(request, &token), reply);
            // Skips the bracket, three letters and colon, and stops at the first slash or bracket
            // behind the name: "<tds:GetScopes/>" gives "GetScopes". The reply is expected to hold
            // that name with "Response" behind it.
            const std::string name = request.substr(5, request.find_first_of("/>") - 5);
            EXPECT_EQ(reply.status, 200) << name << " " << model.model;
            EXPECT_TRUE(reply.find(name + "Response")) << name << " " << model.model;
        }
    }
}

TEST(OnvifDevice, ServiceAddressesNameTheReportedHost)
{
    sim::OnvifConfig mapped;
    // The reported host goes into the addresses that the device hands out, as for a device behind
    // a port mapping. The test still reaches it at its real address, since nothing listens at the
    // reported one for this test.
    mapped.reportedHost = "127.0.0.9:80";
    mapped.imaging = false;
    sim::OnvifDevice device{mapped};
    sim::OnvifDevice direct;
    const Token mappedToken = goodToken(device);
    const Token directToken = goodToken(direct);

    Reply reply;
    simtest::post(device.deviceUrl(), simtest::envelope("<tds:GetCapabilities/>", &mappedToken), reply);
    EXPECT_STREQ(reply.find("Media").child("tt:XAddr").text().get(), "http://127.0.0.9:80/onvif/media_service");
    EXPECT_STREQ(reply.find("DeviceIO").child("tt:XAddr").text().get(), "http://127.0.0.9:80/onvif/deviceio_service");
    // Imaging was switched off for this device, so the capability is left out altogether. The
    // second device, with its defaults, has it.
    EXPECT_FALSE(reply.find("Imaging"));

    simtest::post(direct.deviceUrl(), simtest::envelope("<tds:GetCapabilities/>", &directToken), reply);
    // Without a reported host the addresses carry the port that the device listens on, so a client
    // can follow them.
    const std::string own = "http://127.0.0.1:" + std::to_string(direct.port());
    EXPECT_EQ(reply.find("Media").child("tt:XAddr").text().get(), own + "/onvif/media_service");
    EXPECT_EQ(reply.find("Imaging").child("tt:XAddr").text().get(), own + "/onvif/imaging_service");

    // The device's HTTP port is the one it listens on, whatever the addresses say.
    simtest::post(device.deviceUrl(), simtest::envelope("<tds:GetNetworkProtocols/>", &mappedToken), reply);
    EXPECT_STREQ(reply.find("NetworkProtocols").child("tt:Port").text().get(), std::to_string(device.port()).c_str());
}

TEST(OnvifDevice, AnswersOnlyTheOperationsOfEachService)
{
    sim::OnvifDevice device;
    const Token token = goodToken(device);
    struct Case {
        const char* path;
        const char* operation;
        bool answered;
    };
    // The first row must stay first and keep its profile: its request is sent once more after the
    // loop, and the stream address checked there ends in that profile's token.
    const Case cases[] = {
        {"/onvif/media_service",
         "<trt:GetStreamUri><trt:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport>"
         "<tt:Protocol>RTSP</tt:Protocol></tt:Transport></trt:StreamSetup>"
         "<trt:ProfileToken>Profile_2</trt:ProfileToken></trt:GetStreamUri>",
         true},
        {"/onvif/device_service", "<trt:GetProfiles/>", false},
        // The element of another service, though its name is right.
        {"/onvif/media_service", "<tmd:GetVideoSources/>", false},
        {"/onvif/deviceio_service", "<tds:GetRelayOutputs/>", true},
        {"/onvif/device_service", "<tmd:GetDigitalInputs/>", false},
        {"/onvif/device_service", "<tds:GetSystemLog><tds:LogType>System</tds:LogType></tds:GetSystemLog>", false},
    };
    for (const Case& c : cases) {
        Reply reply;
        simtest::post(mediaUrl(device, c.path), simtest::envelope(c.operation, &token), reply);
        // A wrong pairing of service and operation gives a SOAP fault with its subcode. An address
        // where no service exists gives an HTTP 404 instead, as the last request shows.
        if (c.answered)
            EXPECT_EQ(reply.status, 200) << c.path << " " << c.operation;
        else
            EXPECT_EQ(reply.subcodes(), "ter:ActionNotSupported") << c.path << " " << c.operation;
    }
    Reply reply;
    simtest::post(mediaUrl(device), simtest::envelope(cases[0].operation, &token), reply);
    EXPECT_EQ(reply.find("Uri").text().get(), std::string("rtsp://127.0.0.1:554/Profile_2"));
    simtest::post(mediaUrl(device, "/onvif/other"), simtest::envelope("<tds:GetScopes/>", &token), reply);
    EXPECT_EQ(reply.status, 404);
}

TEST(OnvifDevice, KeepsTheRelaySettingsAndState)
{
    sim::OnvifDevice device;
    const Token token = goodToken(device);
    Reply reply;
    // The delay is written with zero hours and minutes on purpose. It is stored as 10000
    // milliseconds and comes back as "PT10S", so the device keeps the value and not the text that
    // it was sent.
    simtest::post(
        device.deviceUrl(),
        simtest::envelope("<tds:SetRelayOutputSettings><tds:RelayOutputToken>AlarmOut_1</tds:RelayOutputToken>"
                          "<tds:Properties><tt:Mode>Monostable</tt:Mode><tt:DelayTime>PT0H0M10S</tt:DelayTime>"
                          "<tt:IdleState>closed</tt:IdleState></tds:Properties></tds:SetRelayOutputSettings>",
                          &token),
        reply);
    EXPECT_EQ(reply.status, 200);
    simtest::post(device.deviceUrl(),
                  simtest::envelope("<tds:SetRelayOutputState><tds:RelayOutputToken>AlarmOut_1</tds:RelayOutputToken>"
                                    "<tds:LogicalState>active</tds:LogicalState></tds:SetRelayOutputState>",
                                    &token),
                  reply);
    EXPECT_EQ(reply.status, 200);
    // Settings and state arrive in two requests, and the second must leave the first one's values
    // alone, so all four fields are checked after both.
    ASSERT_EQ(device.relays().size(), 1u);
    EXPECT_EQ(device.relays()[0].mode, "Monostable");
    EXPECT_EQ(device.relays()[0].delayMs, 10000);
    EXPECT_EQ(device.relays()[0].idleState, "closed");
    EXPECT_EQ(device.relays()[0].logicalState, "active");

    simtest::post(device.deviceUrl(), simtest::envelope("<tds:GetRelayOutputs/>", &token), reply);
    EXPECT_STREQ(reply.find("DelayTime").text().get(), "PT10S");
    EXPECT_STREQ(reply.find("IdleState").text().get(), "closed");

    // The device-I/O form names the relay inside a whole relay output.
    simtest::post(mediaUrl(device, "/onvif/deviceio_service"),
                  simtest::envelope("<tmd:SetRelayOutputSettings><tmd:RelayOutput token=\"AlarmOut_1\"><tt:Properties>"
                                    "<tt:Mode>Bistable</tt:Mode><tt:DelayTime>PT1.5S</tt:DelayTime>"
                                    "<tt:IdleState>open</tt:IdleState></tt:Properties></tmd:RelayOutput>"
                                    "</tmd:SetRelayOutputSettings>",
                                    &token),
                  reply);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(device.relays()[0].delayMs, 1500);

    simtest::post(device.deviceUrl(),
                  simtest::envelope("<tds:SetRelayOutputState><tds:RelayOutputToken>AlarmOut_9</tds:RelayOutputToken>"
                                    "<tds:LogicalState>active</tds:LogicalState></tds:SetRelayOutputState>",
                                    &token),
                  reply);
    // The camera has one relay, so this token names none. The subcodes are joined with a blank,
    // the outer one first.
    EXPECT_EQ(reply.subcodes(), "ter:InvalidArgVal ter:RelayToken");
}

TEST(OnvifDevice, GivesATestsLiteralReplyAndKeepsTheRequest)
{
    sim::OnvifDevice device;
    const Token token = goodToken(device);
    sim::SoapReply noMedia;
    // The capabilities are empty, so the absence of the media entry in the reply shows that this
    // text was served and not the device's own answer.
    noMedia.body = sim::envelope("<tds:GetCapabilitiesResponse><tds:Capabilities/></tds:GetCapabilitiesResponse>");
    // A reply may be registered under the operation's name or, as the next one is, under the full
    // action URI. The request for the profiles below therefore passes that action, and the reply
    // is found by it.
    device.setReply("GetCapabilities", noMedia);
    device.setReply("http://www.onvif.org/ver10/media/wsdl/GetProfiles",
                    sim::fault("env:Sender", {"ter:InvalidArgVal"}));

    Reply reply;
    simtest::post(device.deviceUrl(),
                  simtest::envelope("<tds:GetCapabilities><tds:Category>All</tds:Category>"
                                    "</tds:GetCapabilities>",
                                    &token),
                  reply);
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.find("Capabilities"));
    EXPECT_FALSE(reply.find("Media"));
    simtest::post(mediaUrl(device), simtest::envelope("<trt:GetProfiles/>", &token), reply,
                  "http://www.onvif.org/ver10/media/wsdl/GetProfiles");
    EXPECT_EQ(reply.subcodes(), "ter:InvalidArgVal");

    // A literal reply is still given only to a signed request, unless the test says otherwise.
    simtest::post(device.deviceUrl(), simtest::envelope("<tds:GetCapabilities/>"), reply);
    EXPECT_EQ(reply.subcodes(), "ter:NotAuthorized");

    // The vendor's own service answers only what a test gives it; another make has none.
    simtest::post(mediaUrl(device, "/onvif/plus"), simtest::envelope("<trt:GetProfiles/>", &token), reply,
                  "http://www.onvif.org/ver10/media/wsdl/GetProfiles");
    EXPECT_EQ(reply.subcodes(), "ter:InvalidArgVal");
    simtest::post(mediaUrl(device, "/onvif/plus"), simtest::envelope("<tds:GetScopes/>", &token), reply);
    EXPECT_EQ(reply.subcodes(), "ter:ActionNotSupported");
    for (const sim::DeviceKind kind : {sim::DeviceKind::PlainCamera, sim::DeviceKind::StandardCamera}) {
        sim::OnvifDevice other{sim::OnvifConfig(kind)};
        const Token signedByOther = goodToken(other);
        simtest::post(mediaUrl(other, "/onvif/plus"), simtest::envelope("<tds:GetScopes/>", &signedByOther), reply);
        EXPECT_EQ(reply.status, 404);
    }

    // With the registered reply gone, the device's own answer is back, and it does name the media
    // service.
    device.clearReply("GetCapabilities");
    simtest::post(device.deviceUrl(), simtest::envelope("<tds:GetCapabilities/>", &token), reply);
    EXPECT_TRUE(reply.find("Media"));

    const std::vector<sim::SoapRequest> seen = device.requests();
    // Six requests went to this device, among them the unsigned one and those that got a fault.
    // The two sent to the other makes are in their own lists and don't count here.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].operation, "GetCapabilities");
    EXPECT_EQ(seen[0].ns, "http://www.onvif.org/ver10/device/wsdl");
    EXPECT_EQ(seen[0].field("Category"), "All");
    // The action is recorded next to the operation, as it was sent with the request. The path
    // tells the two requests for the profiles apart, since operation and action are the same.
    EXPECT_EQ(seen[1].action, "http://www.onvif.org/ver10/media/wsdl/GetProfiles");
    EXPECT_EQ(seen[1].path, "/onvif/media_service");
    EXPECT_EQ(seen[3].path, "/onvif/plus");
    EXPECT_EQ(device.operations(), (std::vector<std::string>{"GetCapabilities", "GetProfiles", "GetCapabilities",
                                                             "GetProfiles", "GetScopes", "GetCapabilities"}));
}

TEST(OnvifDevice, RecordsEveryMessageWhenAsked)
{
    const std::filesystem::path folder = std::filesystem::current_path() / "record";
    // Leftovers of an earlier run are removed first, because the test compares the complete list
    // of files.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    const char* outer = std::getenv("TAVRIN_SIM_RECORD");
    // The value is copied because the pointer from getenv may no longer be valid once setenv
    // changes the variable. Afterwards the pointer serves just to tell whether the variable was
    // set at all.
    const std::string kept = outer ? outer : "";
    // Set before the device is built, so it is in place for the device's whole life. The block
    // below ends that life before the variable is put back and the folder is read.
    setenv("TAVRIN_SIM_RECORD", folder.c_str(), 1);
    {
        sim::OnvifDevice device;
        const Token token = goodToken(device);
        Reply reply;
        simtest::post(device.deviceUrl(), simtest::envelope("<tds:GetScopes/>", &token), reply);
        sim::SoapReply broken;
        // A body that is no XML has no element that could name it, and the label takes that place
        // in the file's name.
        broken.body = "not XML";
        broken.label = "JunkReply";
        device.setReply("GetHostname", broken);
        simtest::post(device.deviceUrl(), simtest::envelope("<tds:GetHostname/>", &token), reply);
        EXPECT_EQ(reply.body, "not XML");
    }
    // Puts the variable back as it was for the tests that follow in this process. One that was not
    // set is removed, since an empty value is not the same as none.
    if (outer)
        setenv("TAVRIN_SIM_RECORD", kept.c_str(), 1);
    else
        unsetenv("TAVRIN_SIM_RECORD");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Drops the first two parts of the name, up to and with the second hyphen:
        // "a-b-GetScopes-reply.xml" gives "GetScopes-reply.xml". What stands in front is not
        // compared.
        names.push_back(name.substr(name.find('-', name.find('-') + 1) + 1));
    }
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"GetHostname-request.xml", "GetScopes-reply.xml",
                                               "GetScopes-request.xml", "JunkReply-reply.xml"}));
}

} // namespace

namespace {

TEST(OnvifDevice, AStandardCameraHasItsRelaysOnTheDeviceIOServiceOnly)
{
    sim::OnvifDevice device{sim::OnvifConfig(sim::DeviceKind::StandardCamera)};
    ASSERT_TRUE(device.running());
    const Token token = goodToken(device);
    Reply services;
    // The capabilities are asked for along with the services, because the number of relays is read
    // from them.
    simtest::post(device.deviceUrl(),
                  simtest::envelope(
                      "<tds:GetServices><tds:IncludeCapability>true</tds:IncludeCapability></tds:GetServices>", &token),
                  services);
    ASSERT_EQ(services.status, 200);
    const pugi::xml_node capabilities = services.find("Capabilities").first_child();
    // The device service reports one relay and still refuses to list it; the list is at the
    // device-I/O service. A client that goes by the number alone and asks the device service gets
    // the fault below.
    EXPECT_STREQ(capabilities.attribute("RelayOutputs").value(), "1");

    const std::string deviceIO = mediaUrl(device, "/onvif/deviceio_service");
    const Token second = goodToken(device);
    Reply refused;
    simtest::post(device.deviceUrl(), simtest::envelope("<tds:GetRelayOutputs/>", &second), refused);
    EXPECT_EQ(refused.subcodes(), "ter:ActionNotSupported");
    const Token third = goodToken(device);
    Reply listed;
    simtest::post(deviceIO, simtest::envelope("<tds:GetRelayOutputs/>", &third), listed);
    EXPECT_EQ(listed.status, 200);
    EXPECT_STREQ(listed.find("RelayOutputs").attribute("token").value(), "RelayOutputToken");
}

/** The UTC xs:dateTime text of now plus `seconds`. */
std::string createdIn(long long seconds)
{
    const std::time_t when = std::time(nullptr) + seconds;
    std::tm utc{};
    // The parts are taken in UTC, which is what the "Z" in the format claims. A negative number
    // gives a moment in the past.
    gmtime_r(&when, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

TEST(OnvifDevice, AStandardCameraChecksTheHeaderAsTheStandardsSay)
{
    sim::OnvifDevice device{sim::OnvifConfig(sim::DeviceKind::StandardCamera)};
    ASSERT_TRUE(device.running());
    constexpr const char* kWsa = "xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\"";
    const std::string own = std::string("<wsa5:Action ") + kWsa +
                            " env:mustUnderstand=\"1\">http://www.onvif.org/ver10/device/wsdl/GetDeviceInformation"
                            "</wsa5:Action>";
    // The two blocks differ in one attribute, so the pair shows that the device goes by
    // mustUnderstand and not by whether it knows the block. The value is an xs:boolean, so "true"
    // here and "1" in the block for a role mean the same.
    const std::string unknown = "<x:Trace xmlns:x=\"urn:example:trace\" env:mustUnderstand=\"true\">1</x:Trace>";
    const std::string optional = "<x:Trace xmlns:x=\"urn:example:trace\" env:mustUnderstand=\"false\">1</x:Trace>";
    // A block that must be understood but is addressed to a role. Whether the device has to mind
    // it depends on the role being one that it plays.
    const auto forRole = [](const std::string& role) {
        return "<x:Trace xmlns:x=\"urn:example:trace\" env:mustUnderstand=\"1\" env:role=\"" + role + "\">1</x:Trace>";
    };
    const std::string roles = "http://www.w3.org/2003/05/soap-envelope/role/";
    // Takes the year with its hyphen, then "1-1", then the text from the "T" on. Month and day
    // have one digit each, which xs:dateTime doesn't allow, so the text is refused for its form.
    const std::string unpadded = createdIn(0).substr(0, 5) + "1-1" + createdIn(0).substr(10);
    // One request header and what the device makes of it. A null ID leaves the attribute out and
    // an empty one sends it empty, and the two have different outcomes.
    struct Case {
        const char* what;
        std::string blocks;
        std::string created; // empty: now
        const char* id;      // the token's wsu:Id; null: none
        long status;
        const char* code; // the fault's code; empty: the operation's answer
    };
    // The roles "next" and "ultimateReceiver" are played by the device, so their blocks are
    // refused, while "none" and a stranger's role are passed over. Two minutes of difference in
    // the clock are accepted and ten are not, in either direction, so the limit lies between them.
    const Case cases[] = {
        {"the operation's own action", own, "", nullptr, 200, ""},
        {"an optional unknown block", optional, "", nullptr, 200, ""},
        {"an unknown block that must be understood", unknown, "", nullptr, 500, "MustUnderstand"},
        {"one for the next node", forRole(roles + "next"), "", nullptr, 500, "MustUnderstand"},
        {"one for the ultimate receiver", forRole(roles + "ultimateReceiver"), "", nullptr, 500, "MustUnderstand"},
        {"one for no node", forRole(roles + "none"), "", nullptr, 200, ""},
        {"one for another role", forRole("urn:example:auditor"), "", nullptr, 200, ""},
        {"created two minutes ago", "", createdIn(-120), nullptr, 200, ""},
        {"created ten minutes ago", "", createdIn(-600), nullptr, 400, "Sender"},
        {"created ten minutes ahead", "", createdIn(600), nullptr, 400, "Sender"},
        {"a creation time that is no xs:dateTime", "", unpadded, nullptr, 400, "Sender"},
        {"a token with an ID", "", "", "Token-1", 200, ""},
        {"a token with an empty ID", "", "", "", 400, "Sender"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Token token = goodToken(device);
        token.created = c.created;
        // Neither the ID nor the other blocks are part of the digest.
        std::string request = simtest::envelope("<tds:GetDeviceInformation/>", &token);
        // The position is that of the opening tag plus its length, so the blocks land as the first
        // children of the header, before the security block.
        request.insert(request.find("<env:Header>") + std::string("<env:Header>").size(), c.blocks);
        if (c.id)
            request.insert(request.find("<wsse:UsernameToken>") + std::string("<wsse:UsernameToken").size(),
                           " wsu:Id=\"" + std::string(c.id) + "\"");
        Reply reply;
        simtest::post(device.deviceUrl(), request, reply);
        EXPECT_EQ(reply.status, c.status);
        // The reply's action names the operation that it answers, or says that it is a fault.
        const std::string action = reply.find("Header").child("wsa5:Action").text().get();
        if (*c.code == '\0') {
            EXPECT_TRUE(reply.find("GetDeviceInformationResponse"));
            // The reply's action has the port type, "Device", between the namespace and the name,
            // though the request's action in the first row goes without it.
            EXPECT_EQ(action, "http://www.onvif.org/ver10/device/wsdl/Device/GetDeviceInformationResponse");
            continue;
        }
        EXPECT_NE(reply.body.find("<SOAP-ENV:Fault>"), std::string::npos) << reply.body;
        EXPECT_EQ(std::string(reply.find("Code").first_child().text().get()), std::string("SOAP-ENV:") + c.code);
        // Token and time errors have status 400 and the ONVIF subcode. A block that was not
        // understood has status 500 and is named in the reply's header, under a prefix of the
        // device's own and not the one that the request used.
        if (c.status == 400)
            EXPECT_EQ(reply.subcodes(), "ter:NotAuthorized");
        else
            EXPECT_STREQ(reply.find("NotUnderstood").attribute("qname").value(), "nu:Trace");
    }
    // Faults other than the header's carry the fault action.
    const Token token = goodToken(device);
    // This camera has no relay operation at its device service. The action in the header names the
    // same operation as the body, so the refusal is about the missing operation and not about a
    // mismatch.
    std::string request = simtest::envelope("<tds:GetRelayOutputs/>", &token);
    request.insert(request.find("<env:Header>") + std::string("<env:Header>").size(),
                   std::string("<wsa5:Action ") + kWsa +
                       ">http://www.onvif.org/ver10/device/wsdl/GetRelayOutputs</wsa5:Action>");
    Reply refused;
    simtest::post(device.deviceUrl(), request, refused);
    EXPECT_EQ(refused.subcodes(), "ter:ActionNotSupported");
    EXPECT_STREQ(refused.find("Header").child("wsa5:Action").text().get(),
                 "http://www.w3.org/2005/08/addressing/soap/fault");
}

/** The namespace that the prefix of the reply's root element stands for. */
std::string rootNamespace(const Reply& reply)
{
    // For "SOAP-ENV:Envelope" the prefix is "SOAP-ENV" and the attribute looked up is
    // "xmlns:SOAP-ENV". Going through the declaration lets the test compare the SOAP version
    // without depending on a prefix.
    const std::string name = reply.document.document_element().name();
    const std::string prefix = name.substr(0, name.find(':'));
    return reply.document.document_element().attribute(("xmlns:" + prefix).c_str()).value();
}

TEST(OnvifDevice, AStandardCameraRefusesAnotherVersionMediaTypeOrAction)
{
    // The first camera checks version, media type and action; the second, of the default kind, is
    // sent similar requests to show that it doesn't.
    sim::OnvifDevice standard{sim::OnvifConfig(sim::DeviceKind::StandardCamera)};
    sim::OnvifDevice vendor;
    ASSERT_TRUE(standard.running() && vendor.running());
    constexpr const char* kSoap12 = "http://www.w3.org/2003/05/soap-envelope";
    constexpr const char* kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";
    const std::string own = "http://www.onvif.org/ver10/device/wsdl/GetDeviceInformation";
    const std::string other = "http://www.onvif.org/ver10/device/wsdl/GetScopes";
    const std::string soap12Type = "Content-Type: application/soap+xml; charset=utf-8";
    const auto wsaAction = [](const std::string& action) {
        return "<wsa5:Action xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\">" + action + "</wsa5:Action>";
    };
    struct Case {
        const char* what;
        // A reference, so the two devices must outlive the table; each row signs its request with
        // the credentials of the device it names.
        const sim::OnvifDevice& device;
        const char* space; // of the envelope
        std::vector<std::string> headers;
        std::string blocks;
        long status;
        // The three states are told apart below: null means that the status alone is checked, an
        // empty text that the operation is answered, and anything else names the fault.
        const char* fault; // the fault's subcode, or its code where it has none; empty: the operation's answer
    };
    // Version errors come with 500, media type errors with 415 and action errors with 400. The
    // third row is SOAP 1.1 without the header that its HTTP binding demands, so it fails as an
    // HTTP request before its version is answered. An action is compared wherever it stands, in
    // the content type or in the header, and both must name the body's operation.
    const Case cases[] = {
        {"SOAP 1.2", standard, kSoap12, {soap12Type}, "", 200, ""},
        {"SOAP 1.1 as SOAP 1.1 sends it",
         standard,
         kSoap11,
         {"Content-Type: text/xml", "SOAPAction: \"" + own + "\""},
         "",
         500,
         "VersionMismatch"},
        {"SOAP 1.1 without its SOAPAction", standard, kSoap11, {"Content-Type: text/xml"}, "", 400, nullptr},
        {"an envelope of no SOAP version", standard, "urn:example:envelope", {soap12Type}, "", 500, "VersionMismatch"},
        {"SOAP 1.2 as text/xml",
         standard,
         kSoap12,
         {"Content-Type: text/xml", "SOAPAction: \"" + own + "\""},
         "",
         415,
         nullptr},
        {"SOAP 1.2 without a content type", standard, kSoap12, {"Content-Type:"}, "", 415, nullptr},
        {"the operation's HTTP action", standard, kSoap12, {soap12Type + "; action=\"" + own + "\""}, "", 200, ""},
        {"another operation's HTTP action",
         standard,
         kSoap12,
         {soap12Type + "; action=\"" + other + "\""},
         "",
         400,
         "wsa5:ActionMismatch"},
        {"another operation's wsa:Action",
         standard,
         kSoap12,
         {soap12Type},
         wsaAction(other),
         400,
         "wsa5:ActionMismatch"},
        {"a wsa:Action that the HTTP action contradicts",
         standard,
         kSoap12,
         {soap12Type + "; action=\"" + other + "\""},
         wsaAction(own),
         400,
         "wsa5:ActionMismatch"},
        {"the operation's action in both",
         standard,
         kSoap12,
         {soap12Type + "; action=\"" + own + "\""},
         wsaAction(own),
         200,
         ""},
        // The vendor's camera reads what it is given.
        {"SOAP 1.1 to the vendor's camera",
         vendor,
         kSoap11,
         {"Content-Type: text/xml", "SOAPAction: \"" + own + "\""},
         "",
         200,
         ""},
        {"another wsa:Action to the vendor's camera", vendor, kSoap12, {soap12Type}, wsaAction(other), 200, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Token token = goodToken(c.device);
        std::string request = simtest::envelope("<tds:GetDeviceInformation/>", &token);
        request.insert(request.find("<env:Header>") + std::string("<env:Header>").size(), c.blocks);
        // The first occurrence is the declaration on the root element, so this changes the SOAP
        // version of the whole envelope. The token's digest covers nonce, creation time and
        // password, and so stays right.
        request.replace(request.find(kSoap12), std::strlen(kSoap12), c.space);
        Reply reply;
        simtest::postWith(c.device.deviceUrl(), request, c.headers, reply);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        if (!c.fault)
            continue;
        // The successful rows are handled first. One of them is in SOAP 1.1, to the vendor's
        // camera, and would otherwise be taken for a version fault by the next branch.
        if (*c.fault == '\0') {
            EXPECT_TRUE(reply.find("GetDeviceInformationResponse")) << reply.body;
        } else if (std::string(c.space) == kSoap11) {
            // A SOAP 1.1 sender is told in SOAP 1.1 which envelope the device speaks.
            EXPECT_EQ(rootNamespace(reply), kSoap11);
            EXPECT_EQ(reply.contentType.rfind("text/xml", 0), 0u) << reply.contentType;
            const std::string code = reply.find("faultcode").text().get();
            // The prefix of the code is cut off before the comparison, since it is the device's
            // choice.
            EXPECT_EQ(code.substr(code.find(':') + 1), c.fault);
            EXPECT_TRUE(reply.find("SupportedEnvelope")) << reply.body;
        } else if (c.status == 500) {
            EXPECT_EQ(rootNamespace(reply), kSoap12);
            const std::string code = reply.find("Code").first_child().text().get();
            EXPECT_EQ(code.substr(code.find(':') + 1), c.fault);
            EXPECT_TRUE(reply.find("SupportedEnvelope")) << reply.body;
        } else {
            // What is left are the mismatched actions. The fault names the header at issue even
            // for a row whose wrong action came with the content type.
            EXPECT_EQ(reply.subcodes(), c.fault);
            EXPECT_STREQ(reply.find("ProblemHeaderQName").text().get(), "wsa5:Action");
        }
    }
    // The notification WSDLs name their operations' actions with the port type.
    const Token token = goodToken(standard);
    Reply events;
    // The action has the port type in it and "Request" at its end, unlike the shorter form used
    // above, and must still be taken for the body's operation.
    simtest::post(mediaUrl(standard, "/onvif/event_service"),
                  simtest::envelope("<tev:GetEventProperties/>", &token, kEventDeclarations), events,
                  "http://www.onvif.org/ver10/events/wsdl/EventPortType/GetEventPropertiesRequest");
    EXPECT_TRUE(events.find("GetEventPropertiesResponse")) << events.body;
}

// Clients name an operation by the published binding's action, by namespace, "/" and operation, or by the
// WS-Addressing default; where the binding spells it otherwise, each of them is the operation's, and only another
// operation's action is refused.
TEST(OnvifDevice, AStandardCameraTakesEveryActionThatNamesTheOperation)
{
    sim::OnvifDevice device{sim::OnvifConfig(sim::DeviceKind::StandardCamera)};
    ASSERT_TRUE(device.running());
    const std::string media = "http://www.onvif.org/ver10/media/wsdl";
    const std::string imaging = "http://www.onvif.org/ver20/imaging/wsdl";
    // The two spellings differ in the case of one letter pair, and URIs are compared letter by
    // letter. The body uses the first, while some of the accepted actions use the second.
    const std::string deviceIO = "http://www.onvif.org/ver10/deviceIO/wsdl";
    const std::string deviceio = "http://www.onvif.org/ver10/deviceio/wsdl";
    constexpr std::string_view kImaging = "xmlns:timg=\"http://www.onvif.org/ver20/imaging/wsdl\"";
    struct Case {
        const char* path;
        std::string body;
        std::string_view declarations;
        std::vector<std::string> actions; // the binding's, then those that clients derive
        std::string other;                // another operation's
    };
    const std::string_view kMedia = "xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\"";
    const std::string_view kDeviceIO = "xmlns:tmd=\"http://www.onvif.org/ver10/deviceIO/wsdl\"";
    // The first action of a row can look odd and still be right: for the video sources the name
    // follows "wsdl" without a slash and has one at its end. The last column is often a near
    // neighbour, such as GetProfiles for GetProfile, so a comparison of beginnings would let it
    // through and fail the test.
    const Case cases[] = {
        {"/onvif/media_service",
         "<trt:GetVideoSources/>",
         kMedia,
         {media + "GetVideoSources/", media + "/GetVideoSources", media + "/Media/GetVideoSourcesRequest"},
         media + "GetProfile/"},
        {"/onvif/media_service",
         "<trt:GetProfile><trt:ProfileToken>MainStreamProfileToken</trt:ProfileToken></trt:GetProfile>",
         kMedia,
         {media + "GetProfile/", media + "/GetProfile", media + "/Media/GetProfileRequest"},
         media + "/GetProfiles"},
        {"/onvif/media_service",
         "<trt:GetAudioSourceConfigurations/>",
         kMedia,
         {media + "GetAudioSourceConfigurations/", media + "/GetAudioSourceConfigurations",
          media + "/Media/GetAudioSourceConfigurationsRequest"},
         media + "/GetAudioSourceConfiguration"},
        {"/onvif/media_service",
         "<trt:GetVideoSourceConfigurationOptions/>",
         kMedia,
         {media + "GetVideoSourceConfigurationOptions/", media + "/GetVideoSourceConfigurationOptions",
          media + "/Media/GetVideoSourceConfigurationOptionsRequest"},
         media + "/GetVideoEncoderConfigurationOptions"},
        {"/onvif/imaging_service",
         "<timg:Stop><timg:VideoSourceToken>VideoSourceToken</timg:VideoSourceToken></timg:Stop>",
         kImaging,
         {imaging + "/FocusStop", imaging + "/Stop", imaging + "/ImagingPort/StopRequest"},
         imaging + "/Move"},
        {"/onvif/deviceio_service",
         "<tmd:GetSerialPortConfiguration><tmd:SerialPortToken>Port</tmd:SerialPortToken>"
         "</tmd:GetSerialPortConfiguration>",
         kDeviceIO,
         {deviceio + "/GetSerialPortConfigurations", deviceio + "/GetSerialPortConfiguration",
          deviceIO + "/GetSerialPortConfiguration", deviceIO + "/DeviceIOPort/GetSerialPortConfigurationRequest"},
         deviceio + "/GetSerialPorts"},
    };
    for (const Case& c : cases) {
        // Pairs each action with whether it names the row's operation. The refused one goes
        // through the same two ways of sending as the others.
        std::vector<std::pair<std::string, bool>> sent;
        for (const std::string& action : c.actions)
            sent.emplace_back(action, true);
        sent.emplace_back(c.other, false);
        for (const auto& [action, names] : sent) {
            // In the HTTP binding's action parameter and in wsa:Action alike.
            for (const bool inHeader : {false, true}) {
                SCOPED_TRACE(c.body + " as " + action + (inHeader ? " in wsa:Action" : " over HTTP"));
                const Token token = goodToken(device);
                std::string request = simtest::envelope(c.body, &token, c.declarations);
                if (inHeader)
                    request.insert(request.find("<env:Header>") + std::strlen("<env:Header>"),
                                   "<wsa5:Action xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\">" + action +
                                       "</wsa5:Action>");
                Reply reply;
                // An action goes either over HTTP or in the header, so each place is tested
                // without help from the other.
                simtest::post(mediaUrl(device, c.path), request, reply, inHeader ? "" : action);
                if (names) {
                    // The check is merely that the action was not refused. Some rows ask for
                    // things that the camera may turn down for another reason, and that is not
                    // this test's concern.
                    EXPECT_NE(reply.subcodes(), "wsa5:ActionMismatch") << reply.body;
                } else {
                    EXPECT_EQ(reply.status, 400);
                    EXPECT_EQ(reply.subcodes(), "wsa5:ActionMismatch") << reply.body;
                }
            }
        }
    }
    // What the camera answers itself is answered by every name.
    const Token token = goodToken(device);
    // Complements the loop, which doesn't ask for success: here the operation has to be answered,
    // under the form of the action with port type and "Request".
    Reply sources;
    simtest::post(mediaUrl(device), simtest::envelope("<trt:GetVideoSources/>", &token, kMedia), sources,
                  media + "/Media/GetVideoSourcesRequest");
    EXPECT_TRUE(sources.find("GetVideoSourcesResponse")) << sources.body;
}

// The event service says what it has, by its WSDL's action, on the standard camera and on a camera whose alarms can
// be pulled.
TEST(OnvifDevice, TheEventServiceAnswersGetServiceCapabilities)
{
    sim::OnvifConfig pulled(sim::DeviceKind::Camera);
    // The vendor's camera is given the pull point service here by its model, so that its alarms
    // can be pulled as well.
    pulled.model.pullPointService = true;
    sim::OnvifDevice standard{sim::OnvifConfig(sim::DeviceKind::StandardCamera)};
    sim::OnvifDevice live{pulled};
    // The list holds pointers, so the two running devices themselves are used and the address
    // tells below which one it is.
    for (const sim::OnvifDevice* device : {&standard, &live}) {
        ASSERT_TRUE(device->running());
        const Token token = goodToken(*device);
        Reply reply;
        simtest::post(mediaUrl(*device, "/onvif/event_service"),
                      simtest::envelope("<tev:GetServiceCapabilities/>", &token, kEventDeclarations), reply,
                      "http://www.onvif.org/ver10/events/wsdl/EventPortType/GetServiceCapabilitiesRequest");
        EXPECT_EQ(reply.status, 200) << reply.body;
        const pugi::xml_node capabilities = reply.find("GetServiceCapabilitiesResponse").child("tev:Capabilities");
        ASSERT_TRUE(capabilities) << reply.body;
        EXPECT_STREQ(capabilities.attribute("WSPausableSubscriptionManagerInterfaceSupport").value(), "false");
        // A missing attribute reads as an empty text, which atoi turns into 0, so this also fails
        // when the number is left out.
        EXPECT_GT(std::atoi(capabilities.attribute("MaxPullPoints").value()), 0);
        // The reply's action is checked for the standard camera alone. It is the request's action
        // with "Response" in place of "Request".
        if (device == &standard) {
            EXPECT_STREQ(reply.find("Header").child("wsa5:Action").text().get(),
                         "http://www.onvif.org/ver10/events/wsdl/EventPortType/GetServiceCapabilitiesResponse");
        }
    }
}

TEST(OnvifDevice, ALiteralReplyIsGivenOnlyToARequestThatPassesTheChecks)
{
    sim::OnvifDevice device{sim::OnvifConfig(sim::DeviceKind::StandardCamera)};
    ASSERT_TRUE(device.running());
    sim::SoapReply literal;
    literal.body = sim::envelope("<tds:GetHostnameResponse><tds:HostnameInformation><tt:FromDHCP>false</tt:FromDHCP>"
                                 "<tt:Name>literal</tt:Name></tds:HostnameInformation></tds:GetHostnameResponse>");
    device.setReply("GetHostname", literal);
    const std::string unknown = "<x:Trace xmlns:x=\"urn:example:trace\" env:mustUnderstand=\"true\">1</x:Trace>";
    // The request has a valid token and a single defect, the block that must be understood, so the
    // outcome depends on that check alone. It is signed anew for each call.
    const auto ask = [&](Reply& reply) {
        const Token token = goodToken(device);
        std::string request = simtest::envelope("<tds:GetHostname/>", &token);
        request.insert(request.find("<env:Header>") + std::string("<env:Header>").size(), unknown);
        simtest::post(device.deviceUrl(), request, reply);
    };
    Reply refused;
    ask(refused);
    EXPECT_EQ(refused.status, 500);
    EXPECT_TRUE(refused.find("NotUnderstood"));
    // The name stands in the literal reply, so its absence shows that the refusal was sent in its
    // place.
    EXPECT_FALSE(refused.find("Name")) << refused.body;

    // A test that wants the request unchecked says so.
    literal.checkRequest = false;
    // The changed reply is registered again under the same operation. The second request has the
    // same defect as the first, so the switch alone makes the difference.
    device.setReply("GetHostname", literal);
    Reply given;
    ask(given);
    EXPECT_EQ(given.status, 200);
    EXPECT_STREQ(given.find("Name").text().get(), "literal");
}

} // namespace

namespace {

/** Seconds since 1970 of an event time "2019-03-01T08:00:00Z", or -1. */
long long secondsOf(const std::string& text)
{
    std::tm parts{};
    // All six numbers have to be read, or the result is -1. What follows the seconds, such as the
    // "Z" or a fraction, isn't looked at.
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &parts.tm_year, &parts.tm_mon, &parts.tm_mday, &parts.tm_hour,
                    &parts.tm_min, &parts.tm_sec) != 6)
        return -1;
    // The calendar structure counts years from 1900 and months from 0, so 2019 becomes 119 and
    // March becomes 2.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    // Reads the parts as UTC, so the result doesn't depend on the machine's time zone.
    return static_cast<long long>(timegm(&parts));
}

TEST(OnvifDevice, PullPointsTakeSlotsUntilTheyEndAndAnswerTheirOwnRenewAndUnsubscribe)
{
    sim::OnvifConfig config(sim::DeviceKind::StandardCamera);
    // Two slots are enough to fill the service with the second pull point and have the third
    // refused.
    config.model.maxSubscriptions = 2;
    sim::OnvifDevice device{config};
    ASSERT_TRUE(device.running());
    const std::string events = mediaUrl(device, "/onvif/event_service");
    const auto send = [&](const std::string& url, const std::string& content, Reply& reply) {
        const Token token = goodToken(device);
        simtest::post(url, simtest::envelope(content, &token, kEventDeclarations), reply);
    };
    // Returns the address of the new pull point and leaves the whole reply to the caller, who
    // checks its status. For a refused creation the address is of no use.
    const auto create = [&](Reply& reply) {
        send(events,
             "<tev:CreatePullPointSubscription><tev:InitialTerminationTime>PT1M</tev:InitialTerminationTime>"
             "</tev:CreatePullPointSubscription>",
             reply);
        return std::string(reply.find("Address").text().get());
    };
    Reply first;
    const std::string strFirst = create(first);
    ASSERT_EQ(first.status, 200) << first.body;
    const long long now = std::time(nullptr);
    // The device and the test read the clock at different moments and in whole seconds, so two
    // seconds of difference are allowed. The life of the pull point is exact, since both of its
    // times come from one reply: one minute is 60.
    EXPECT_LE(std::abs(secondsOf(first.find("CurrentTime").text().get()) - now), 2);
    EXPECT_EQ(secondsOf(first.find("TerminationTime").text().get()) - secondsOf(first.find("CurrentTime").text().get()),
              60);
    Reply second;
    const std::string strSecond = create(second);
    ASSERT_EQ(second.status, 200);
    Reply full;
    create(full);
    EXPECT_EQ(full.status, 500) << "two slots";

    // A Renew at the second pull point moves its own termination time, and the pull tells it.
    Reply renewed;
    // Five minutes from the Renew make 300 seconds by the reply's own times, where the creation
    // had asked for 60.
    send(strSecond, "<wsnt:Renew><wsnt:TerminationTime>PT5M</wsnt:TerminationTime></wsnt:Renew>", renewed);
    ASSERT_EQ(renewed.status, 200);
    EXPECT_EQ(secondsOf(renewed.find("TerminationTime").text().get()) -
                  secondsOf(renewed.find("CurrentTime").text().get()),
              300);
    Reply pulled;
    send(strSecond,
         "<tev:PullMessages><tev:Timeout>PT0S</tev:Timeout><tev:MessageLimit>5</tev:MessageLimit>"
         "</tev:PullMessages>",
         pulled);
    ASSERT_EQ(pulled.status, 200);
    // The absolute times are compared: the pull reports the end that the Renew set, and pulling
    // doesn't move it.
    EXPECT_EQ(secondsOf(pulled.find("TerminationTime").text().get()),
              secondsOf(renewed.find("TerminationTime").text().get()));

    // An Unsubscribe there ends that pull point alone and frees its slot.
    Reply ended;
    send(strFirst, "<wsnt:Unsubscribe/>", ended);
    ASSERT_EQ(ended.status, 200);
    // One of two is left, and it is the freed slot that lets the third creation succeed where the
    // earlier attempt got 500.
    EXPECT_EQ(device.pullPoints().size(), 1u);
    Reply again;
    // The ended pull point can't be revived by a Renew at its address.
    send(strFirst, "<wsnt:Renew><wsnt:TerminationTime>PT1M</wsnt:TerminationTime></wsnt:Renew>", again);
    EXPECT_EQ(again.status, 400);
    Reply third;
    create(third);
    EXPECT_EQ(third.status, 200);

    // One that is not renewed ends at its termination time.
    sim::OnvifConfig brief(sim::DeviceKind::StandardCamera);
    // The creation below names no termination time, so the pull point gets its life from the
    // device, which is limited here to one second.
    brief.model.maxPullPointLife = 1;
    sim::OnvifDevice shortLived{brief};
    Reply made;
    const Token token = goodToken(shortLived);
    simtest::post(mediaUrl(shortLived, "/onvif/event_service"),
                  simtest::envelope("<tev:CreatePullPointSubscription/>", &token, kEventDeclarations), made);
    ASSERT_EQ(made.status, 200);
    const std::string strShort = made.find("Address").text().get();
    // Waits until the end lies strictly before the current second, because both are whole seconds
    // and at equality the pull point might still be valid. The point must still be listed after
    // its end: an empty list counts as not yet, and the wait would fail.
    ASSERT_TRUE(test_support::waitFor([&] {
        const std::map<int, sim::PullPoint> mapPoints = shortLived.pullPoints();
        return !mapPoints.empty() && mapPoints.begin()->second.termination < std::time(nullptr);
    }));
    Reply late;
    const Token lateToken = goodToken(shortLived);
    simtest::post(strShort,
                  simtest::envelope("<tev:PullMessages><tev:Timeout>PT0S</tev:Timeout><tev:MessageLimit>5"
                                    "</tev:MessageLimit></tev:PullMessages>",
                                    &lateToken, kEventDeclarations),
                  late);
    EXPECT_EQ(late.status, 400) << late.body;
}

TEST(OnvifDevice, TheStandardAndTheLiveCameraDescribeTheirEvents)
{
    sim::OnvifConfig live(sim::DeviceKind::Camera);
    live.model.pullPointService = true;
    // The list copies the configurations, and each round builds a device of its own from one of
    // them.
    for (const sim::OnvifConfig& config : {sim::OnvifConfig(sim::DeviceKind::StandardCamera), live}) {
        sim::OnvifDevice device{config};
        const Token token = goodToken(device);
        Reply properties;
        simtest::post(mediaUrl(device, "/onvif/event_service"),
                      simtest::envelope("<tev:GetEventProperties/>", &token, kEventDeclarations), properties);
        ASSERT_EQ(properties.status, 200) << properties.body;
        // Both topics are sought by name in the topic set, one for the video source and one for
        // the input.
        EXPECT_TRUE(properties.find("MotionAlarm"));
        EXPECT_TRUE(properties.find("DigitalInput"));
        EXPECT_STREQ(properties.find("FixedTopicSet").text().get(), "true");
    }
}

/** The texts of every element of that local name in the reply, in document order. */
std::set<std::string> textsOf(const Reply& reply, const char* localName)
{
    // A set keeps one copy of each text and sorts them, so the caller can ask whether an address
    // is there but not how often or where.
    std::set<std::string> out;
    // The query goes by local name, so it finds the elements under any prefix and at any depth.
    // The name is put between single quotes and so must not contain one.
    for (const pugi::xpath_node& node :
         reply.document.select_nodes((std::string("//*[local-name()='") + localName + "']").c_str()))
        out.insert(node.node().text().get());
    return out;
}

TEST(OnvifDevice, ListsInItsServicesEveryServiceThatItsCapabilitiesName)
{
    // The options add services to the defaults, so that those which a device has only when told to
    // are compared as well.
    sim::OnvifConfig live(sim::DeviceKind::Camera);
    live.search = true;
    live.model.pullPointService = true;
    sim::OnvifConfig decoder(sim::DeviceKind::Decoder);
    decoder.model.decoder.services = true;
    for (const sim::OnvifConfig& config : {live, decoder, sim::OnvifConfig(sim::DeviceKind::StandardCamera)}) {
        sim::OnvifDevice device{config};
        ASSERT_TRUE(device.running());
        const Token first = goodToken(device);
        Reply capabilities;
        simtest::post(device.deviceUrl(), simtest::envelope("<tds:GetCapabilities/>", &first), capabilities);
        const Token second = goodToken(device);
        Reply services;
        simtest::post(
            device.deviceUrl(),
            simtest::envelope("<tds:GetServices><tds:IncludeCapability>false</tds:IncludeCapability></tds:GetServices>",
                              &second),
            services);
        const std::set<std::string> named = textsOf(capabilities, "XAddr");
        const std::set<std::string> listed = textsOf(services, "XAddr");
        // Without this the loop would pass over an empty set and the test would succeed without
        // having compared anything.
        ASSERT_FALSE(named.empty());
        // The comparison goes one way: each address in the capabilities must be among the
        // services, while the services may list further ones that the capabilities have no place
        // for.
        for (const std::string& address : named)
            EXPECT_EQ(listed.count(address), 1u) << config.model.model << ": " << address;
    }
}

} // namespace
