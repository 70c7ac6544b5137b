// Live views and playbacks through the exported functions against an RTSP server that misbehaves as real ones do:
// each answer past a bound fails its call at once, each refusal fails its call, a speed is what the server grants,
// a control that fails leaves the stream as it was, a lost connection is reported once, the unusual but valid
// answers (control URLs, channels, a refusal of UDP, short sessions, stale nonces) play, and a server that floods its
// session holds back no other stream, start, stop or clean-up.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "simulator/onvif_device.h"
#include "simulator/rtsp_server.h"
#include "support/frame_count.h"
#include "support/holdings.h"
#include "support/hostile_camera.h"
#include "support/hostile_rtsp.h"
#include "support/wait_for.h"
#include "tavrin/TavrinSDK.h"

namespace {

using namespace std::chrono_literals;
using test_support::HostileRtspServer;
using test_support::residentBytes;
using test_support::waitFor;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The most that the process grew while it lived, sampled every few milliseconds.
class PeakGrowth {
public:
    PeakGrowth() : m_lStart(residentBytes()), m_lPeak(m_lStart)
    {
        m_oThread = std::thread([this] {
            while (!m_bStop) {
                const long lNow = residentBytes();
                if (lNow > m_lPeak)
                    m_lPeak = lNow;
                std::this_thread::sleep_for(2ms);
            }
        });
    }
    ~PeakGrowth() { stop(); }
    long stop()
    {
        if (m_oThread.joinable()) {
            m_bStop = true;
            m_oThread.join();
        }
        return m_lPeak - m_lStart;
    }

private:
    long m_lStart;
    std::atomic<long> m_lPeak;
    std::atomic<bool> m_bStop{false};
    std::thread m_oThread;
};

// A camera logged in through the library whose streams come from a hostile server that the test configures.
class HostileRtsp : public test_support::HostileCamera {
protected:
    // A start that fails as soon as the answer passes its bound: well within the request time-out, without growing
    // the process by more than the bound's order, and with the connection closed at once.
    void expectBoundedFailure(int iLinkMode)
    {
        PeakGrowth growth;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(live(iLinkMode), nullptr);
        const double dSeconds = secondsSince(started);
        const long lGrowth = growth.stop();
        RecordProperty("seconds", std::to_string(dSeconds));
        RecordProperty("peak growth", std::to_string(lGrowth));
        EXPECT_LT(dSeconds, 2.0) << "the answer's bound did not end the start";
        EXPECT_LT(lGrowth, 32L << 20) << "the process grew by " << lGrowth << " bytes";
        EXPECT_TRUE(waitFor([&] { return m_pServer->openConnections() == 0; }, 1s));
    }
};

TEST_F(HostileRtsp, AnEndlessAnswerFailsTheStartAtOnceAndHoldsNoMemory)
{
    HostileRtspServer::Options options;
    options.eDescribe = HostileRtspServer::Describe::EndlessBody;
    start(options);
    expectBoundedFailure(1);
    const long lBefore = residentBytes();
    expectBoundedFailure(1);
    expectBoundedFailure(0);
    EXPECT_LT(residentBytes() - lBefore, 16L << 20) << "what the starts took stayed";
    // Nothing of the failed starts is left for the clean-up to wait for.
    ASSERT_EQ(TAVRIN_Logout(m_pvUser), TAVRIN_TRUE);
    m_pvUser = nullptr;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    EXPECT_LT(secondsSince(started), 1.0);
}

TEST_F(HostileRtsp, AnEndlessHeaderFailsTheStartAtOnce)
{
    HostileRtspServer::Options options;
    options.eDescribe = HostileRtspServer::Describe::EndlessHeader;
    start(options);
    expectBoundedFailure(1);
}

TEST_F(HostileRtsp, AFirstPlayRefusedFailsTheStartAtOnce)
{
    HostileRtspServer::Options options;
    options.iRefusePlayFrom = 1;
    start(options);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(live(1), nullptr);
    EXPECT_LT(secondsSince(started), 2.0);
    EXPECT_NE(TAVRIN_GetLastError(), 0);
    ASSERT_EQ(m_pServer->requests("PLAY").size(), 1u);
    EXPECT_EQ(m_pServer->requests("PLAY")[0].iStatus, 501);
}

TEST_F(HostileRtsp, ALaterPlayRefusedFailsItsControlAndLeavesThePositionAndSpeed)
{
    HostileRtspServer::Options options;
    options.iRefusePlayFrom = 2;
    start(options);
    ASSERT_NE(playback(), nullptr) << TAVRIN_GetLastError();
    ASSERT_TRUE(packetsFlow());
    EXPECT_EQ(jump(kBegin + 30), TAVRIN_FALSE) << "a jump answered 501";
    EXPECT_LT(position(), kBegin + 30) << "the refused jump's position";
    EXPECT_EQ(setSpeed(kDoubleSpeed), TAVRIN_FALSE) << "a speed answered 501";
    EXPECT_EQ(speed(), kNormalSpeed);
    EXPECT_TRUE(packetsFlow()) << "the refusals stopped the stream";
    ASSERT_EQ(TAVRIN_PlayBackControl(m_pvPlay, TAVRIN_PLAY_CTRL_PAUSE, nullptr), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_PlayBackControl(m_pvPlay, TAVRIN_PLAY_CTRL_RESUME, nullptr), TAVRIN_FALSE)
        << "a resume answered 501";
    for (const HostileRtspServer::Request& play : m_pServer->requests("PLAY"))
        EXPECT_TRUE(play.iStatus == 200 || play.iStatus == 501) << play.iStatus;
}

TEST_F(HostileRtsp, ASpeedThatTheServerDoesNotGrantFailsAndLeavesTheOneBefore)
{
    HostileRtspServer::Options options;
    options.bUngrantedScale = true;
    start(options);
    ASSERT_NE(playback(), nullptr) << TAVRIN_GetLastError();
    ASSERT_TRUE(packetsFlow());
    EXPECT_EQ(setSpeed(kDoubleSpeed), TAVRIN_FALSE) << "answered Scale 1.000 with Speed 2.000";
    EXPECT_EQ(speed(), kNormalSpeed);
    EXPECT_TRUE(packetsFlow());
}

TEST_F(HostileRtsp, BackToNormalSpeedAsksTheServerForScaleOne)
{
    start(HostileRtspServer::Options());
    ASSERT_NE(playback(), nullptr) << TAVRIN_GetLastError();
    ASSERT_TRUE(packetsFlow());
    ASSERT_EQ(setSpeed(kDoubleSpeed), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(speed(), kDoubleSpeed);
    ASSERT_EQ(setSpeed(kNormalSpeed), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(speed(), kNormalSpeed);
    const std::vector<HostileRtspServer::Request> plays = m_pServer->requests("PLAY");
    ASSERT_GE(plays.size(), 3u);
    EXPECT_EQ(std::atof(plays[plays.size() - 2].header("Scale").c_str()), 2.0);
    ASSERT_TRUE(plays.back().has("Scale")) << "without Scale the server keeps its speed";
    EXPECT_EQ(std::atof(plays.back().header("Scale").c_str()), 1.0);
}

TEST_F(HostileRtsp, AJumpNeverAnsweredFailsAndLeavesTheSessionPlaying)
{
    HostileRtspServer::Options options;
    options.bSilentJump = true;
    start(options);
    ASSERT_NE(playback(), nullptr) << TAVRIN_GetLastError();
    ASSERT_TRUE(packetsFlow());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(jump(kBegin + 30), TAVRIN_FALSE);
    EXPECT_LT(secondsSince(started), kRequestSeconds + 2.0);
    EXPECT_LT(position(), kBegin + 30) << "the unanswered jump's position";
    EXPECT_TRUE(packetsFlow()) << "the session stopped playing";
    // A control after it either goes to the server and is answered, or fails: never a success without an answer.
    const std::size_t uiPlays = m_pServer->requests("PLAY").size();
    if (setSpeed(kDoubleSpeed) == TAVRIN_TRUE) {
        const std::vector<HostileRtspServer::Request> plays = m_pServer->requests("PLAY");
        ASSERT_GT(plays.size(), uiPlays) << "a speed reported set that no server was asked for";
        EXPECT_EQ(plays.back().iStatus, 200);
    }
}

TEST_F(HostileRtsp, GarbageAfterPlayIsOneLossAndEveryControlFailsAfterIt)
{
    HostileRtspServer::Options options;
    options.bGarbageAfterPlay = true;
    start(options);
    ASSERT_NE(playback(), nullptr) << TAVRIN_GetLastError();
    ASSERT_TRUE(waitFor([&] { return !alarmsOf(200).empty(); }, 5s)) << "the loss was not reported";
    std::this_thread::sleep_for(1s); // a second report would come within this
    EXPECT_EQ(alarmsOf(200).size(), 1u) << "one loss reported more than once";
    EXPECT_EQ(setSpeed(kDoubleSpeed), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_PlayBackControl(m_pvPlay, TAVRIN_PLAY_CTRL_PAUSE, nullptr), TAVRIN_FALSE);
}

TEST_F(HostileRtsp, ControlUrlsResolveFromTheBaseThatTheAnswerGives)
{
    const struct {
        const char* pszWhat;
        HostileRtspServer::Base eBase;
        HostileRtspServer::Control eControl;
    } astCases[] = {
        {"no Content-Base", HostileRtspServer::Base::None, HostileRtspServer::Control::Relative},
        {"Content-Location only", HostileRtspServer::Base::ContentLocation, HostileRtspServer::Control::Relative},
        {"Content-Base without its slash", HostileRtspServer::Base::NoSlash, HostileRtspServer::Control::Relative},
        {"absolute track URL", HostileRtspServer::Base::ContentBase, HostileRtspServer::Control::Absolute},
        {"aggregate URL of its own", HostileRtspServer::Base::ContentBase, HostileRtspServer::Control::AggregateUrl},
    };
    for (const auto& stCase : astCases) {
        SCOPED_TRACE(stCase.pszWhat);
        HostileRtspServer::Options options;
        options.eBase = stCase.eBase;
        options.eControl = stCase.eControl;
        start(options);
        ASSERT_NE(live(1), nullptr) << TAVRIN_GetLastError();
        EXPECT_TRUE(packetsFlow());
        for (const std::string strMethod : {"SETUP", "PLAY"}) {
            const std::vector<HostileRtspServer::Request> vecSent = m_pServer->requests(strMethod);
            ASSERT_FALSE(vecSent.empty()) << strMethod;
            // A base without its slash is read as RFC 3986 reads it first, and no base as the request URL for a
            // folder: a server that expects the other reading refuses that SETUP once.
            const std::size_t uiRefused =
                (stCase.eBase == HostileRtspServer::Base::NoSlash || stCase.eBase == HostileRtspServer::Base::None) &&
                        strMethod == "SETUP"
                    ? 1
                    : 0;
            for (std::size_t i = 0; i < vecSent.size(); ++i)
                EXPECT_EQ(vecSent[i].iStatus, i < uiRefused ? 404 : 200)
                    << strMethod << " " << vecSent[i].strUri << " of " << m_pServer->url();
        }
        stopPlay();
    }
}

// A recorder that sends its streams from another server: the DESCRIBE is followed to the Location that it names,
// there on a connection of its own, with the credentials of the device's own host.
TEST_F(HostileRtsp, ADescribeRedirectedIsFollowedToTheServerThatItNames)
{
    for (const int iStatus : {301, 302}) {
        SCOPED_TRACE(iStatus);
        HostileRtspServer::Options targetOptions;
        targetOptions.eAuth = HostileRtspServer::Auth::Digest;
        HostileRtspServer target(targetOptions);
        ASSERT_TRUE(target.running());
        HostileRtspServer::Options options;
        options.strRedirectTo = target.url();
        options.iRedirectStatus = iStatus;
        start(options);
        ASSERT_NE(live(1), nullptr) << TAVRIN_GetLastError();
        EXPECT_TRUE(packetsFlow());
        const std::vector<HostileRtspServer::Request> vecRedirected = m_pServer->requests("DESCRIBE");
        ASSERT_EQ(vecRedirected.size(), 1u);
        EXPECT_EQ(vecRedirected[0].iStatus, iStatus);
        EXPECT_TRUE(m_pServer->requests("SETUP").empty());
        const std::vector<HostileRtspServer::Request> vecDescribed = target.requests("DESCRIBE");
        ASSERT_FALSE(vecDescribed.empty());
        EXPECT_EQ(vecDescribed.back().iStatus, 200);
        EXPECT_EQ(vecDescribed.back().strUri, target.url());
        stopPlay();
        EXPECT_TRUE(waitFor([&] { return m_pServer->openConnections() == 0 && target.openConnections() == 0; }, 2s));
    }
}

// A jump whose answer says nothing of where the new range's stream starts: the stream after it is delivered, not
// judged by where an earlier PLAY's stream started.
TEST_F(HostileRtsp, AJumpAnsweredWithoutRtpInfoPlaysTheNewRange)
{
    HostileRtspServer::Options options;
    options.bRtpInfoOnce = true;
    start(options);
    ASSERT_NE(playback(), nullptr) << TAVRIN_GetLastError();
    ASSERT_TRUE(packetsFlow());
    ASSERT_EQ(jump(kBegin + 30), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_TRUE(packetsFlow()) << "the new range's packets were dropped";
    EXPECT_TRUE(waitFor([&] { return position() >= kBegin + 30; }, 2s)) << position();
}

// A server that refuses one transport with 461 is set up over the other, and the stream plays.
TEST_F(HostileRtsp, AServerThatRefusesATransportIsPlayedOverTheOther)
{
    struct Case {
        const char* pszName;
        bool bTcpOnly;
        int32_t iLinkMode;
        const char* pszTaken;
    };
    for (const Case& stCase :
         {Case{"UDP refused", true, 0, "RTP/AVP/TCP"}, Case{"TCP refused", false, 1, "client_port="}}) {
        SCOPED_TRACE(stCase.pszName);
        HostileRtspServer::Options options;
        options.bTcpOnly = stCase.bTcpOnly;
        options.bUdpOnly = !stCase.bTcpOnly;
        start(options);
        ASSERT_NE(live(stCase.iLinkMode), nullptr) << TAVRIN_GetLastError();
        EXPECT_TRUE(packetsFlow());
        const std::vector<HostileRtspServer::Request> setups = m_pServer->requests("SETUP");
        ASSERT_FALSE(setups.empty());
        EXPECT_EQ(setups.back().iStatus, 200);
        EXPECT_NE(setups.back().header("Transport").find(stCase.pszTaken), std::string::npos);
        stopPlay();
    }
}

// A UDP live view or playback whose media never arrives (a firewall drops it), its connection alive, is set up once
// more over interleaved TCP a few seconds after its PLAY, and plays on as one stream, a playback from the start of
// its range: no data is reported only when TCP brings nothing either.
TEST_F(HostileRtsp, AUdpStreamThatBringsNothingIsSetUpAgainOverTcp)
{
    struct Case {
        const char* pszName;
        bool bPlayback;
        bool bUdpOnly;
        bool bPlays;
    };
    for (const Case& stCase : {Case{"TCP plays", false, false, true}, Case{"a playback, TCP plays", true, false, true},
                               Case{"TCP refused", false, true, false}}) {
        SCOPED_TRACE(stCase.pszName);
        HostileRtspServer::Options options;
        options.bUdpLost = true;
        options.bUdpOnly = stCase.bUdpOnly;
        start(options);
        const auto started = std::chrono::steady_clock::now();
        ASSERT_NE(stCase.bPlayback ? playback(0) : live(0), nullptr) << TAVRIN_GetLastError();
        if (stCase.bPlayback) {
            const std::vector<HostileRtspServer::Request> plays = m_pServer->requests("PLAY");
            ASSERT_FALSE(plays.empty());
            EXPECT_EQ(plays.back().header("Range").rfind("clock=20261201T000100Z-", 0), 0u)
                << plays.back().header("Range");
            EXPECT_GE(position(), kBegin);
        }
        if (stCase.bPlays) {
            EXPECT_TRUE(waitFor([&] { return m_iPackets > 0; }, 10s)) << "nothing came over TCP";
            RecordProperty("seconds to the first packet", std::to_string(secondsSince(started)));
            const std::vector<HostileRtspServer::Request> setups = m_pServer->requests("SETUP");
            ASSERT_FALSE(setups.empty());
            EXPECT_NE(setups.back().header("Transport").find("RTP/AVP/TCP"), std::string::npos);
            EXPECT_EQ(m_pServer->requests("TEARDOWN").size(), 1u) << "the UDP session was left at the server";
            EXPECT_TRUE(packetsFlow());
            EXPECT_TRUE(alarmsOf(202).empty()) << "no data was reported for a stream that plays";
        } else {
            EXPECT_TRUE(waitFor([&] { return !alarmsOf(202).empty(); }, 15s)) << "the silence was not reported";
            RecordProperty("seconds to no data", std::to_string(secondsSince(started)));
            EXPECT_EQ(m_iPackets, 0);
        }
        stopPlay();
    }
}

// A recorder of plain RTSP refuses the replay feature tag with 551: the SETUP goes again once without it, no request
// after it carries it, and the recording plays and takes its controls, over either transport.
TEST_F(HostileRtsp, ARecorderThatRefusesTheReplayTagPlaysTheRecording)
{
    for (const int32_t iLinkMode : {0, 1}) {
        SCOPED_TRACE(iLinkMode == 0 ? "UDP" : "TCP");
        HostileRtspServer::Options options;
        options.bPlainRtsp = true;
        start(options);
        ASSERT_NE(playback(iLinkMode), nullptr) << TAVRIN_GetLastError();
        EXPECT_TRUE(packetsFlow());
        EXPECT_EQ(jump(kBegin + 2), TAVRIN_TRUE) << TAVRIN_GetLastError();
        EXPECT_TRUE(packetsFlow());
        std::vector<std::string> vecAsked;
        for (const HostileRtspServer::Request& request : m_pServer->requests())
            if (request.strMethod == "SETUP" || request.strMethod == "PLAY")
                vecAsked.push_back(request.strMethod + " " + request.header("Require") + " " +
                                   std::to_string(request.iStatus));
        const std::vector<std::string> vecExpected = {"SETUP onvif-replay 551", "SETUP  200", "PLAY  200", "PLAY  200"};
        EXPECT_EQ(vecAsked, vecExpected);
        stopPlay();
    }
}

TEST_F(HostileRtsp, InterleavedChannelsOfTheServersChoosingPlay)
{
    HostileRtspServer::Options options;
    options.iChannel = 6;
    start(options);
    ASSERT_NE(live(1), nullptr) << TAVRIN_GetLastError();
    EXPECT_TRUE(packetsFlow());
}

// The server counts a request as a sign of life only when it names the session and is granted (RFC 2326 12.37).
TEST_F(HostileRtsp, AShortSessionTimeoutIsKeptAlive)
{
    const struct {
        const char* pszWhat;
        bool bNoGetParameter;
        bool bNoPublic;
    } astCases[] = {
        {"GET_PARAMETER named", false, false},
        {"Public without GET_PARAMETER", true, false},
        {"no Public, GET_PARAMETER refused", true, true},
    };
    for (const auto& stCase : astCases) {
        SCOPED_TRACE(stCase.pszWhat);
        HostileRtspServer::Options options;
        options.uiTimeout = 3;
        options.bNoGetParameter = stCase.bNoGetParameter;
        options.bNoPublic = stCase.bNoPublic;
        start(options);
        ASSERT_NE(live(0), nullptr) << TAVRIN_GetLastError();
        ASSERT_TRUE(packetsFlow());
        std::this_thread::sleep_for(std::chrono::seconds(3 * options.uiTimeout));
        EXPECT_EQ(m_pServer->sessionsTimedOut(), 0) << "the session ran out for want of a keep-alive";
        EXPECT_TRUE(packetsFlow());
        EXPECT_TRUE(alarmsOf(200).empty());
        stopPlay();
    }
}

// A server that talks on the control connection beside its answers: its own requests between the frames, and
// interim answers before the final ones. The session plays on, its controls are answered, and the server's
// requests are answered by their CSeq: OPTIONS and a GET_PARAMETER ping granted (RFC 2326 10.1, 10.8), ANNOUNCE
// declined.
TEST_F(HostileRtsp, AServerThatSpeaksBetweenItsAnswersIsAnsweredAndPlaysOn)
{
    const struct {
        const char* pszWhat;
        bool bServerRequests;
        bool bInterimAnswers;
    } astCases[] = {
        {"the server's own requests", true, false},
        {"interim answers", false, true},
    };
    for (const auto& stCase : astCases) {
        SCOPED_TRACE(stCase.pszWhat);
        HostileRtspServer::Options options;
        options.bServerRequests = stCase.bServerRequests;
        options.bInterimAnswers = stCase.bInterimAnswers;
        start(options);
        const auto started = std::chrono::steady_clock::now();
        ASSERT_NE(playback(), nullptr) << TAVRIN_GetLastError();
        EXPECT_LT(secondsSince(started), 2.0);
        ASSERT_TRUE(packetsFlow());
        if (stCase.bServerRequests) {
            ASSERT_TRUE(waitFor([&] { return m_pServer->clientAnswers().size() >= 3; }, 5s));
            const std::vector<HostileRtspServer::ClientAnswer> vecAnswers = m_pServer->clientAnswers();
            ASSERT_EQ(vecAnswers.size(), 3u);
            EXPECT_EQ(vecAnswers[0].strMethod, "OPTIONS");
            EXPECT_EQ(vecAnswers[0].iStatus, 200);
            EXPECT_NE(vecAnswers[0].strHeaders.find("Public: "), std::string::npos) << vecAnswers[0].strHeaders;
            EXPECT_EQ(vecAnswers[1].strMethod, "GET_PARAMETER");
            EXPECT_EQ(vecAnswers[1].iStatus, 200);
            EXPECT_EQ(vecAnswers[2].strMethod, "ANNOUNCE");
            EXPECT_EQ(vecAnswers[2].iStatus, 501);
        }
        ASSERT_EQ(setSpeed(kDoubleSpeed), TAVRIN_TRUE) << TAVRIN_GetLastError();
        EXPECT_EQ(speed(), kDoubleSpeed);
        EXPECT_TRUE(packetsFlow());
        EXPECT_TRUE(alarmsOf(200).empty());
        stopPlay();
    }
}

TEST_F(HostileRtsp, DigestWithAStaleNonceAndSha256AndBasicWhenAsked)
{
    const struct {
        const char* pszWhat;
        HostileRtspServer::Auth eAuth;
        bool bStale;
    } astCases[] = {
        {"Digest MD5 with a stale nonce", HostileRtspServer::Auth::Digest, true},
        {"Digest SHA-256 with a stale nonce", HostileRtspServer::Auth::DigestSha256, true},
        {"Basic", HostileRtspServer::Auth::Basic, false},
    };
    for (const auto& stCase : astCases) {
        SCOPED_TRACE(stCase.pszWhat);
        HostileRtspServer::Options options;
        options.eAuth = stCase.eAuth;
        options.bStaleNonce = stCase.bStale;
        start(options);
        ASSERT_NE(live(1), nullptr) << TAVRIN_GetLastError();
        EXPECT_TRUE(packetsFlow());
        int iAuthorised = 0;
        int iRefusedWithCredentials = 0; // the stale nonce's answer
        for (const HostileRtspServer::Request& request : m_pServer->requests()) {
            const std::string strAuthorization = request.header("Authorization");
            if (stCase.eAuth != HostileRtspServer::Auth::Basic) {
                EXPECT_NE(strAuthorization.compare(0, 6, "Basic "), 0) << "Basic sent to a server that asked Digest";
            }
            iAuthorised += request.iStatus == 200 && !strAuthorization.empty();
            iRefusedWithCredentials += request.iStatus == 401 && !strAuthorization.empty();
        }
        EXPECT_GT(iAuthorised, 1);
        EXPECT_EQ(iRefusedWithCredentials, stCase.bStale ? 1 : 0);
        stopPlay();
    }
}

} // namespace

// A recorder whose footage has a gap of ten seconds a second into the range: the stream runs on through it and the
// recording's time skips it, so that the RTP time alone would leave the position ten seconds behind. The position
// follows the server's clock, from its sender reports (over either transport, on the RTCP channel or, unasked, on
// the RTP one) or from the replay extension; after a jump it follows the new range's.
TEST_F(HostileRtsp, ThePositionFollowsTheServersClockThroughAGapInTheFootage)
{
    struct Case {
        const char* pszName;
        HostileRtspServer::StreamClock eClock;
        int32_t iLinkMode;
        bool bReportsOnRtpChannel = false;
    };
    const Case cases[] = {
        {"sender reports, interleaved", HostileRtspServer::StreamClock::Reports, 1},
        {"sender reports over UDP", HostileRtspServer::StreamClock::Reports, 0},
        {"replay extension", HostileRtspServer::StreamClock::ReplayExtension, 1},
        {"sender reports on the RTP channel", HostileRtspServer::StreamClock::Reports, 1, true},
        {"sender reports on the RTP port", HostileRtspServer::StreamClock::Reports, 0, true},
    };
    for (const Case& stCase : cases) {
        SCOPED_TRACE(stCase.pszName);
        HostileRtspServer::Options options;
        options.eClock = stCase.eClock;
        options.bReportsOnRtpChannel = stCase.bReportsOnRtpChannel;
        options.llGapAt = kBegin + 1;
        options.uiGapSeconds = 10;
        start(options);
        ASSERT_NE(playback(stCase.iLinkMode), nullptr) << TAVRIN_GetLastError();
        EXPECT_TRUE(waitFor([&] { return position() >= kBegin + 12; }, 5s)) << position();
        EXPECT_LE(position(), kBegin + 20);
        ASSERT_EQ(jump(kBegin + 40), TAVRIN_TRUE) << TAVRIN_GetLastError();
        EXPECT_TRUE(waitFor([&] { return position() >= kBegin + 42; }, 5s)) << position();
        EXPECT_LE(position(), kBegin + 48);
        stopPlay();
    }
}

// A server whose sender reports carry its wall clock, as RFC 3550 reads them, says nothing of the recording's time:
// the position follows the RTP time from the range's start.
TEST_F(HostileRtsp, SenderReportsOfAWallClockLeaveThePositionToTheRtpTime)
{
    HostileRtspServer::Options options;
    options.eClock = HostileRtspServer::StreamClock::WallClockReports;
    start(options);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_NE(playback(), nullptr) << TAVRIN_GetLastError();
    ASSERT_TRUE(waitFor([&] { return m_pServer->reportsSent() >= 3 && position() >= kBegin + 2; }, 5s)) << position();
    const uint32_t uiPosition = position();
    EXPECT_LE(uiPosition, kBegin + 1 + static_cast<long long>(secondsSince(started)));
}

// An encoder that restarts mid-stream, with a source and numbering of its own, plays on over either transport, and
// nothing is reported lost.
TEST_F(HostileRtsp, AStreamWhoseEncoderRestartsPlaysOn)
{
    for (int32_t iLinkMode : {1, 0}) {
        SCOPED_TRACE(iLinkMode == 1 ? "interleaved" : "UDP");
        HostileRtspServer::Options options;
        options.uiRestartAfterFrames = 25;
        start(options);
        ASSERT_NE(live(iLinkMode), nullptr) << TAVRIN_GetLastError();
        ASSERT_TRUE(waitFor([&] { return m_pServer->restarts() > 0; }, 5s));
        EXPECT_TRUE(packetsFlow()) << "the packets after the restart were not handed on";
        EXPECT_TRUE(alarmsOf(200).empty());
        stopPlay();
    }
}

// A sender's goodbye (RTCP BYE) ends its track only when it names the source that the track receives, and a live
// stream ends only once every track's source has left and no new one took its place within a short while: an
// encoder that restarts says goodbye for its old source and plays on with a new one.
TEST_F(HostileRtsp, AGoodbyeEndsALiveStreamOnlyOnceEveryTracksSourceHasLeft)
{
    using Bye = HostileRtspServer::Bye;
    struct Case {
        const char* pszName;
        Bye eBye;
        bool bAudio;
        bool bEnds;
    };
    const Case cases[] = {
        {"one of two tracks says goodbye twice", Bye::VideoLeavesTwice, true, false},
        {"a goodbye of a source never sent", Bye::Foreign, false, false},
        {"an encoder's restart", Bye::AtRestart, false, false},
        {"every track says goodbye and sends on", Bye::SendsOn, true, false},
        {"every track says goodbye", Bye::AllLeave, true, true},
    };
    for (const Case& stCase : cases) {
        for (int32_t iLinkMode : {1, 0}) {
            SCOPED_TRACE(std::string(stCase.pszName) + (iLinkMode == 1 ? ", interleaved" : ", UDP"));
            HostileRtspServer::Options options;
            options.eBye = stCase.eBye;
            options.bAudio = stCase.bAudio;
            if (stCase.eBye == Bye::AtRestart)
                options.uiRestartAfterFrames = options.uiByeAfterFrames;
            start(options);
            ASSERT_NE(live(iLinkMode), nullptr) << TAVRIN_GetLastError();
            ASSERT_TRUE(waitFor([&] { return m_pServer->byesSent() > 0; }, 5s));
            if (stCase.bEnds) {
                EXPECT_TRUE(waitFor([&] { return !alarmsOf(200).empty(); }, 5s)) << "the end was not reported";
            } else {
                EXPECT_TRUE(packetsFlow()) << "the stream stopped after the goodbye";
                // Past the while that a live stream's end waits for a new source.
                EXPECT_FALSE(waitFor([&] { return !alarmsOf(200).empty(); }, 2s))
                    << "a stream that plays on was reported lost";
            }
            stopPlay();
        }
    }
}

// A recording made across an encoder's restart goes on from where the old source left off: the new source's time
// stamps, hours from the old one's, leave no gap in the file.
TEST_F(HostileRtsp, ARecordingAcrossAnEncodersRestartHasNoGap)
{
    HostileRtspServer::Options options;
    options.uiRestartAfterFrames = 75; // three seconds in: the recording has started at a key frame before it
    start(options);
    ASSERT_NE(live(1), nullptr) << TAVRIN_GetLastError();
    ASSERT_TRUE(packetsFlow());
    const std::string strPath = "across-a-restart.mp4";
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(TAVRIN_SaveRealData(m_pvPlay, strPath.c_str(), 0), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_TRUE(waitFor([&] { return m_pServer->restarts() > 0; }, 5s));
    ASSERT_TRUE(packetsFlow());
    EXPECT_EQ(TAVRIN_StopSaveRealData(m_pvPlay), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const double dRecorded = secondsSince(started);
    const double dDuration = std::atof(
        test_support::run("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + strPath + "'").c_str());
    RecordProperty("duration", std::to_string(dDuration));
    EXPECT_GT(dDuration, 1.0) << "the file holds too little";
    EXPECT_LT(dDuration, dRecorded + 0.5) << "the file's timeline jumps at the restart";
}

// Over UDP the media is taken from the server's host, or from the source that its answer to the SETUP names, or,
// when neither has sent anything, from the address that sends the stream's SSRC (that of the answer, or without one
// the one that keeps coming): a host of several addresses whose media sockets are bound to the wildcard sends from
// another address than the one that it answers on.
TEST_F(HostileRtsp, UdpMediaComesFromTheServerOrTheSourceThatItNamesOrThatSendsItsStream)
{
    struct Case {
        const char* pszName;
        bool bNameSource;
        bool bNoSsrc;
    };
    for (const Case& stCase : {Case{"named", true, false}, Case{"not named", false, false},
                               Case{"not named, and no SSRC named", false, true}}) {
        SCOPED_TRACE(stCase.pszName);
        HostileRtspServer::Options options;
        options.strMediaAddress = "127.0.0.61";
        options.bNameSource = stCase.bNameSource;
        options.bNoSsrc = stCase.bNoSsrc;
        start(options);
        ASSERT_NE(live(0), nullptr) << TAVRIN_GetLastError();
        ASSERT_TRUE(waitFor([&] { return m_pServer->packetsSent() > 20; }, 5s));
        EXPECT_TRUE(packetsFlow());
        stopPlay();
    }
}

// A server whose first RTP-Info names a number behind its stream's, read off a sender that last sent long ago: the
// stream plays from its first packets, over either transport, whether the number seems far ahead of the packets
// (more than RFC 3550 A.1's MAX_DROPOUT of 3000) or a little (a few hundred: a second at most, as packets of an
// earlier range may still be on their way then).
TEST_F(HostileRtsp, AStreamPlaysWhoseRtpInfoNamesANumberBehindIt)
{
    struct Case {
        const char* pszName;
        std::uint16_t usBehind; // seems ahead by 65536 less this
    };
    for (const int iLinkMode : {1, 0})
        for (const Case& stCase : {Case{"far", 40000}, Case{"near", 65036}}) {
            SCOPED_TRACE(std::string(iLinkMode == 1 ? "interleaved, " : "UDP, ") + stCase.pszName);
            HostileRtspServer::Options options;
            options.usRtpInfoBehind = stCase.usBehind;
            start(options);
            ASSERT_NE(live(iLinkMode), nullptr) << TAVRIN_GetLastError();
            EXPECT_TRUE(packetsFlow());
            stopPlay();
        }
}

// A camera whose description names it by another host than the one it was reached by (its numeric address, or its
// private one behind a port mapping): every request on the connection that the credentials opened carries them,
// whatever host its URI names, and the Digest nonce count grows with each (RFC 7616 3.4), which the server checks.
TEST_F(HostileRtsp, CredentialsGoWithTheConnectionWhateverHostItsRequestsName)
{
    HostileRtspServer::Options options;
    options.eAuth = HostileRtspServer::Auth::DigestSha256;
    options.strNamedHost = "192.168.1.64";
    options.uiTimeout = 4; // a keep-alive within two seconds
    start(options);
    ASSERT_NE(live(1), nullptr) << TAVRIN_GetLastError();
    EXPECT_TRUE(packetsFlow());
    ASSERT_TRUE(waitFor([&] { return !m_pServer->requests("GET_PARAMETER").empty(); }, 5s));
    stopPlay();
    ASSERT_TRUE(waitFor([&] { return !m_pServer->requests("TEARDOWN").empty(); }, 2s));
    const std::vector<HostileRtspServer::Request> vecSent = m_pServer->requests();
    std::size_t uiChallenged = 0;
    for (std::size_t i = 0; i < vecSent.size(); ++i) {
        const HostileRtspServer::Request& request = vecSent[i];
        SCOPED_TRACE(request.strMethod + " " + request.strUri);
        if (request.strMethod == "SETUP") {
            EXPECT_EQ(request.strUri.rfind("rtsp://192.168.1.64:", 0), 0u);
        }
        if (request.strMethod == "OPTIONS")
            continue;
        if (uiChallenged == 0) {
            EXPECT_EQ(request.iStatus, 401) << "credentials before the server asked";
            uiChallenged = i + 1;
            continue;
        }
        EXPECT_TRUE(request.has("Authorization"));
        EXPECT_EQ(request.iStatus, 200);
    }
    EXPECT_EQ(m_pServer->replays(), 0) << "a nonce count that did not grow";
}

// A redirect to another address opens a new connection there, which gets no credentials: the login's go to the
// device alone, wherever its answers lead.
TEST_F(HostileRtsp, ARedirectToAnotherAddressGetsNoCredentials)
{
    HostileRtspServer::Options options;
    sim::RtspServer other("127.0.0.9");
    other.requireCredentials(options.strUser, options.strPassword);
    other.mount("/stream", sim::RtspServer::launch("h264", "", 10));
    options.eAuth = HostileRtspServer::Auth::Digest;
    options.strRedirectTo = other.url("/stream");
    start(options);
    EXPECT_EQ(live(1), nullptr) << "another address took the device's credentials";
    const std::vector<HostileRtspServer::Request> vecDescribed = m_pServer->requests("DESCRIBE");
    ASSERT_FALSE(vecDescribed.empty());
    EXPECT_TRUE(vecDescribed.back().has("Authorization")) << "the device itself was asked without them";
    EXPECT_EQ(vecDescribed.back().iStatus, 302);
    const std::vector<std::string> vecOther = other.authorizations();
    ASSERT_FALSE(vecOther.empty()) << "the redirect was not followed";
    for (const std::string& strAuthorization : vecOther)
        EXPECT_EQ(strAuthorization, "") << "another address was sent credentials";
}

// A server that gives no base and a relative control knows the track under the request URL as a folder, and never
// answers the RFC 3986 reading, which replaces the URL's last segment.
TEST_F(HostileRtsp, AControlWithoutABaseIsReadUnderTheRequestUrl)
{
    HostileRtspServer::Options options;
    options.bFolderControls = true;
    start(options);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_NE(live(1), nullptr) << TAVRIN_GetLastError();
    EXPECT_LT(secondsSince(started), 2.0);
    EXPECT_TRUE(packetsFlow());
    const std::vector<HostileRtspServer::Request> vecSetUp = m_pServer->requests("SETUP");
    ASSERT_EQ(vecSetUp.size(), 1u);
    EXPECT_EQ(vecSetUp[0].strUri, m_pServer->url() + "/trackID=1");
}

// What a server says in another form than the client writes, or lets slip, costs nothing: a decimal ssrc in the
// Transport answer, answers without CSeq (each the oldest request's), stray bytes between the interleaved frames.
TEST_F(HostileRtsp, AnswersInAnotherFormAndStrayBytesPlayOn)
{
    struct Case {
        const char* pszWhat;
        void (*pfnSet)(HostileRtspServer::Options&);
    };
    const Case astCases[] = {
        {"decimal ssrc", [](HostileRtspServer::Options& options) { options.bDecimalSsrc = true; }},
        {"no CSeq", [](HostileRtspServer::Options& options) { options.bNoCseq = true; }},
        {"stray bytes", [](HostileRtspServer::Options& options) { options.bStrayBytes = true; }},
    };
    for (const Case& stCase : astCases) {
        SCOPED_TRACE(stCase.pszWhat);
        HostileRtspServer::Options options;
        stCase.pfnSet(options);
        options.uiTimeout = 4; // a keep-alive within two seconds, answered as well
        start(options);
        if (!live(1)) {
            ADD_FAILURE() << "the start failed: " << TAVRIN_GetLastError();
            continue;
        }
        // Past the keep-alive, and the frames between which the stray bytes come (from the second second on).
        ASSERT_TRUE(waitFor([&] { return !m_pServer->requests("GET_PARAMETER").empty(); }, 5s));
        std::this_thread::sleep_for(1s);
        EXPECT_TRUE(packetsFlow());
        EXPECT_TRUE(alarmsOf(200).empty()) << "the connection was taken for lost";
        EXPECT_EQ(m_pServer->sessionsTimedOut(), 0);
        stopPlay();
    }
}

// A stop says TEARDOWN and ends the connection in order, however fast the stream comes: what is still unread is
// read first, so that the kernel resets nothing and the server's answer reaches the client.
TEST_F(HostileRtsp, EveryStopSaysTeardownAndClosesWithoutAReset)
{
    HostileRtspServer::Options options;
    options.uiFrameMs = 1; // the client always has something unread
    options.uiPacketBytes = 8000;
    start(options);
    for (int iStop = 1; iStop <= 3; ++iStop) {
        SCOPED_TRACE(iStop);
        ASSERT_NE(live(1), nullptr) << TAVRIN_GetLastError();
        EXPECT_TRUE(packetsFlow());
        stopPlay();
        EXPECT_TRUE(waitFor([&] { return m_pServer->openConnections() == 0; }, 3s));
        const std::vector<HostileRtspServer::Request> vecTorn = m_pServer->requests("TEARDOWN");
        ASSERT_EQ(vecTorn.size(), static_cast<std::size_t>(iStop));
        EXPECT_EQ(vecTorn.back().iStatus, 200);
        EXPECT_EQ(m_pServer->resets(), 0) << "the connection was reset";
    }
}

// The bounds of what a server may send, as the platform guide and RFC 2326 give them: a description of 256 KiB, an
// interleaved frame of the 65535 bytes that its length allows (10.12: a camera's RTP packets over 1500 bytes on
// TCP), four redirects of a start.
TEST_F(HostileRtsp, TheBoundsOfWhatAServerSendsHoldAtTheirPublishedFigures)
{
    struct Case {
        const char* pszWhat;
        std::size_t uiDescribeBytes;
        std::size_t uiPacketBytes;
        unsigned uiRedirectHops;
        bool bPlays;
    };
    const Case astCases[] = {
        {"a description of 256 KiB", 256 * 1024, 0, 0, true},
        {"a description a byte longer", 256 * 1024 + 1, 0, 0, false},
        {"packets of 65535 bytes", 0, 65535, 0, true},
        {"four redirects", 0, 0, 4, true},
        {"five redirects", 0, 0, 5, false},
    };
    for (const Case& stCase : astCases) {
        SCOPED_TRACE(stCase.pszWhat);
        HostileRtspServer::Options options;
        options.uiDescribeBytes = stCase.uiDescribeBytes;
        options.uiPacketBytes = stCase.uiPacketBytes;
        options.uiRedirectHops = stCase.uiRedirectHops;
        start(options);
        m_lLargest = 0;
        const auto started = std::chrono::steady_clock::now();
        void* pvPlay = live(1);
        EXPECT_EQ(pvPlay != nullptr, stCase.bPlays) << TAVRIN_GetLastError();
        EXPECT_LT(secondsSince(started), 2.0) << "a refusal that waited";
        if (pvPlay) {
            EXPECT_TRUE(packetsFlow());
        }
        if (stCase.uiPacketBytes) {
            EXPECT_GE(m_lLargest, 60000) << "the largest packets did not come";
        }
        if (stCase.uiRedirectHops) {
            EXPECT_EQ(m_pServer->requests("DESCRIBE").size(), std::min(stCase.uiRedirectHops, 4u) + 1);
        }
        stopPlay();
    }
}
namespace {

using Flood = HostileRtspServer::Flood;

struct FloodCase {
    const char* pszName;
    Flood eFlood;
    bool bFault; // what no camera sends: the session fails as broken
};
const FloodCase kFloods[] = {
    {"endless 100 Continue", Flood::Continue, true},
    {"the server's requests without end", Flood::ServerRequests, true},
    {"tiny frames on the video's channel", Flood::TinyFrames, false},
    {"tiny frames on a channel of no track", Flood::TinyFramesOnAnUnknownChannel, true},
};

void onCounted(void*, const uint8_t*, int32_t, int32_t, void* pvUser)
{
    ++*static_cast<std::atomic<long>*>(pvUser);
}

// When the last packet came, by the callback's own clock.
void onTimed(void*, const uint8_t*, int32_t, int32_t, void* pvUser)
{
    *static_cast<std::atomic<std::chrono::steady_clock::rep>*>(pvUser) =
        std::chrono::steady_clock::now().time_since_epoch().count();
}

// A hostile server that floods its stream, and a second server beside it that behaves.
class HostileRtspFlood : public HostileRtsp {
protected:
    void* play(const HostileRtspServer& server, int32_t iLinkMode, std::atomic<long>* pCount)
    {
        tagTAVRINPreviewInfo stInfo{};
        stInfo.dwChannelID = 1;
        stInfo.dwLinkMode = iLinkMode;
        stInfo.dwStreamMode = 2;
        return TAVRIN_RealPlayByUrl(m_pvUser, server.url().c_str(), &stInfo, onCounted, pCount);
    }
    static double stopSeconds(void* pvPlay)
    {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
        return secondsSince(started);
    }
};

// Beside each flood, the streams of the server that behaves (over TCP and UDP) take at least 24 of every 25 packets
// that it sends and lose none; a new start is as fast as one before the flood, and every stop returns at once.
TEST_F(HostileRtspFlood, AFloodingServerHoldsBackNoOtherStream)
{
    for (const FloodCase& stCase : kFloods) {
        SCOPED_TRACE(stCase.pszName);
        HostileRtspServer::Options options;
        options.eFlood = stCase.eFlood;
        start(options);
        HostileRtspServer good;
        ASSERT_TRUE(good.running());
        std::atomic<long> lTcp{0}, lUdp{0}, lHostile{0}, lBeside{0};
        auto started = std::chrono::steady_clock::now();
        void* pvTcp = play(good, 1, &lTcp);
        const double dAlone = secondsSince(started);
        ASSERT_NE(pvTcp, nullptr) << TAVRIN_GetLastError();
        void* pvUdp = play(good, 0, &lUdp);
        ASSERT_NE(pvUdp, nullptr) << TAVRIN_GetLastError();
        ASSERT_TRUE(waitFor([&] { return lTcp > 5 && lUdp > 5; }, 5s));

        void* pvHostile = play(*m_pServer, 1, &lHostile);
        ASSERT_NE(pvHostile, nullptr) << TAVRIN_GetLastError();
        // The server's rate over two seconds of the flood, against what reached the streams: what was on its way at
        // the window's end may still come.
        EXPECT_EQ(TAVRIN_ResetLostPacketRate(pvUdp), TAVRIN_TRUE);
        const long lSentBefore = good.packetsSent();
        const long lTakenBefore = lTcp + lUdp;
        std::this_thread::sleep_for(2s);
        const long lSent = good.packetsSent() - lSentBefore;
        EXPECT_TRUE(waitFor([&] { return (lTcp + lUdp - lTakenBefore) * 25 >= lSent * 24; }, 1s))
            << lTcp + lUdp - lTakenBefore << " of " << lSent << " packets taken";
        unsigned long ulReceived = 0, ulLost = 0;
        EXPECT_EQ(TAVRIN_GetLostPacketRate(pvUdp, &ulReceived, &ulLost), TAVRIN_TRUE);
        EXPECT_EQ(ulLost, 0ul) << "of " << ulReceived << " over UDP";

        started = std::chrono::steady_clock::now();
        void* pvBeside = play(good, 1, &lBeside);
        const double dBeside = secondsSince(started);
        EXPECT_NE(pvBeside, nullptr) << TAVRIN_GetLastError();
        RecordProperty(std::string("start alone and beside ") + stCase.pszName,
                       std::to_string(dAlone) + " s, " + std::to_string(dBeside) + " s");
        EXPECT_LT(dBeside, dAlone + 1.0) << "alone " << dAlone << " s";
        if (stCase.bFault) {
            EXPECT_TRUE(waitFor([&] { return !alarmsOf(200).empty(); }, 3s)) << "the flooded session was not lost";
            EXPECT_TRUE(waitFor([&] { return m_pServer->openConnections() == 0; }, 1s));
        } else {
            EXPECT_TRUE(alarmsOf(200).empty()) << "a flood of packets is no fault";
        }
        EXPECT_LT(stopSeconds(pvHostile), 1.0);
        for (void* pvPlay : {pvTcp, pvUdp, pvBeside})
            if (pvPlay) {
                EXPECT_LT(stopSeconds(pvPlay), 1.0);
            }
        clearAlarms();
    }
}

// A flood in place of the answer to DESCRIBE fails the start as broken at once, far within the start's limit.
TEST_F(HostileRtspFlood, AFloodInPlaceOfAnAnswerFailsTheStartAtOnce)
{
    for (const FloodCase& stCase : kFloods) {
        if (!stCase.bFault)
            continue; // before SETUP no channel is a track's
        SCOPED_TRACE(stCase.pszName);
        HostileRtspServer::Options options;
        options.eFlood = stCase.eFlood;
        options.bFloodAtStart = true;
        start(options);
        expectBoundedFailure(1);
    }
}

// Another stream's silence is reported in time while a server floods its own stream's channel.
TEST_F(HostileRtspFlood, TheSilenceOfAnotherStreamIsReportedBesideAFlood)
{
    HostileRtspServer::Options options;
    options.eFlood = Flood::TinyFrames;
    start(options);
    HostileRtspServer::Options quiet;
    quiet.uiSilentAfterFrames = 50;
    HostileRtspServer good(quiet);
    ASSERT_TRUE(good.running());
    std::atomic<std::chrono::steady_clock::rep> lastCame{0};
    std::atomic<long> lHostile{0};
    tagTAVRINPreviewInfo stInfo{};
    stInfo.dwChannelID = 1;
    stInfo.dwLinkMode = 1;
    stInfo.dwStreamMode = 2;
    void* pvGood = TAVRIN_RealPlayByUrl(m_pvUser, good.url().c_str(), &stInfo, onTimed, &lastCame);
    ASSERT_NE(pvGood, nullptr) << TAVRIN_GetLastError();
    void* pvHostile = play(*m_pServer, 1, &lHostile);
    ASSERT_NE(pvHostile, nullptr) << TAVRIN_GetLastError();
    // The silence starts when the last packet that the server sent has come.
    const auto silentSince = [&] {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(lastCame.load()));
    };
    ASSERT_TRUE(waitFor([&] { return lastCame != 0 && secondsSince(silentSince()) > 0.5; }, 10s));
    ASSERT_TRUE(waitFor([&] { return !alarmsOf(202).empty(); }, 10s)) << "no alarm 202";
    const double dAfter = std::chrono::duration<double>(alarmsOf(202)[0].at - silentSince()).count();
    RecordProperty("alarm 202 after the silence began", std::to_string(dAfter) + " s");
    EXPECT_GT(dAfter, 4.5);
    EXPECT_LT(dAfter, 7.0);
    EXPECT_EQ(m_pServer->openConnections(), 1) << "the flooded session ended, and its flood with it";
    EXPECT_LT(stopSeconds(pvHostile), 1.0);
    EXPECT_LT(stopSeconds(pvGood), 1.0);
}

// In a process of its own, as a clean-up that never returned would hold the test's: a live view of a server that
// behaves and one of a flooding server, then TAVRIN_Cleanup. The exit status: 0 when it returned within 5 s.
int cleanupDuringFlood(Flood eFlood)
{
    HostileRtspServer::Options options;
    options.eFlood = eFlood;
    HostileRtspServer hostile(options);
    HostileRtspServer good;
    sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
    stConfig.user = options.strUser;
    stConfig.password = options.strPassword;
    stConfig.rtspPort = static_cast<std::uint16_t>(hostile.port());
    sim::OnvifDevice camera(stConfig);
    if (!hostile.running() || !good.running() || !camera.running() || TAVRIN_Init() != TAVRIN_TRUE)
        return 2;
    tagTAVRINDeviceInfo stDevice{};
    void* pvUser = TAVRIN_Login("127.0.0.1", static_cast<int16_t>(camera.port()), options.strUser.c_str(),
                                options.strPassword.c_str(), &stDevice);
    if (!pvUser)
        return 3;
    std::atomic<long> lGood{0}, lHostile{0};
    tagTAVRINPreviewInfo stInfo{};
    stInfo.dwChannelID = 1;
    stInfo.dwStreamMode = 2;
    stInfo.dwLinkMode = 0;
    if (!TAVRIN_RealPlayByUrl(pvUser, good.url().c_str(), &stInfo, onCounted, &lGood))
        return 4;
    if (!waitFor([&] { return lGood > 5; }, 5s))
        return 5;
    stInfo.dwLinkMode = 1;
    if (!TAVRIN_RealPlayByUrl(pvUser, hostile.url().c_str(), &stInfo, onCounted, &lHostile))
        return 6;
    std::thread([] {
        std::this_thread::sleep_for(10s);
        std::_Exit(7); // it never returned
    }).detach();
    const auto started = std::chrono::steady_clock::now();
    TAVRIN_Cleanup();
    const double dSeconds = secondsSince(started);
    if (dSeconds >= 5.0) {
        std::fprintf(stderr, "TAVRIN_Cleanup took %.2f s\n", dSeconds);
        return 8;
    }
    return 0;
}

TEST(HostileRtspCleanup, ReturnsWithinFiveSecondsDuringAFlood)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const FloodCase& stCase : kFloods) {
        SCOPED_TRACE(stCase.pszName);
        EXPECT_EXIT(
            {
                const int code = cleanupDuringFlood(stCase.eFlood);
                std::error_code ignored;
                std::filesystem::remove_all(std::filesystem::current_path(), ignored);
                std::_Exit(code);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
