// How long a live start holds its caller when the device is slow to give the stream's address and its RTSP server
// then stalls: the address's exchanges and the stream's start together end within the connect and request time-outs.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "simulator/mute_rtsp_server.h"
#include "support/bounded_start.h"
#include "support/reply_hold.h"
#include "support/wait_for.h"
#include "tavrin/TavrinSDK.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test_support::waitFor;

class LiveBound : public test_support::BoundedStart {
protected:
    // A camera whose streams the server on `iRtspPort` serves, logged in to.
    void logIn(int iRtspPort)
    {
        sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
        stConfig.rtspPort = static_cast<std::uint16_t>(iRtspPort);
        BoundedStart::logIn(stConfig);
    }
};

void* realPlay(void* pvUser)
{
    tagTAVRINPreviewInfo stInfo{};
    stInfo.dwChannelID = 1;
    stInfo.dwLinkMode = 1;
    stInfo.dwStreamMode = 2;
    return TAVRIN_RealPlay(pvUser, &stInfo, nullptr, nullptr);
}

void* talk(void* pvUser)
{
    return TAVRIN_StartVoiceCom(pvUser, 1, nullptr, nullptr);
}

void stopPlay(void* pvPlay)
{
    TAVRIN_StopRealPlay(pvPlay);
}

void stopTalk(void* pvTalk)
{
    TAVRIN_StopVoiceCom(pvTalk);
}

// The device's stream address comes late or never, and its RTSP server never answers: a live view and a talk, which
// both ask for the channel's live address first.
TEST_F(LiveBound, TheStartEndsWithinTheConnectAndRequestTimeOuts)
{
    sim::MuteRtspServer server;
    server.describeAs(sim::MuteRtspServer::Describe::Silent);
    logIn(server.port());
    const struct {
        const char* pszWhat;
        Clock::duration replyDelay; // of the stream address; at or past the request time-out it never comes in time
        void* (*pfnStart)(void*);
        void (*pfnStop)(void*);
    } astCases[] = {
        {"the stream address never comes", 2 * std::chrono::seconds(kRequestSeconds), realPlay, stopPlay},
        {"the server never answers", 0s, realPlay, stopPlay},
        {"the stream address comes late and the server never answers", std::chrono::seconds(kRequestSeconds) - 500ms,
         realPlay, stopPlay},
        {"a talk: the stream address comes late and the server never answers",
         std::chrono::seconds(kRequestSeconds) - 500ms, talk, stopTalk},
    };
    for (const auto& stCase : astCases) {
        SCOPED_TRACE(stCase.pszWhat);
        const auto pHold = std::make_shared<test_support::ReplyHold>(stCase.replyDelay);
        m_pCamera->http().setReplyFilter([pHold](const sim::Request& stRequest, sim::Reply&) {
            if (stRequest.body.find("GetStreamUri") != std::string::npos)
                pHold->hold();
        });
        const Clock::time_point tStart = Clock::now();
        void* pvPlay = stCase.pfnStart(m_pvUser);
        const Clock::duration took = Clock::now() - tStart;
        EXPECT_EQ(pvPlay, nullptr);
        EXPECT_LT(took, kStartBound) << seconds(took) << " s";
        RecordProperty(stCase.pszWhat, std::to_string(seconds(took)));
        std::printf("%s: %.1f s\n", stCase.pszWhat, seconds(took));
        if (pvPlay)
            stCase.pfnStop(pvPlay);
        pHold->release();
        m_pCamera->http().setReplyFilter({});
        EXPECT_TRUE(waitFor([&] { return server.openConnections() == 0; }, 2s));
    }
}

} // namespace
