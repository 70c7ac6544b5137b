// The simulator's RTSP server and the option tags of a Require header (RFC 2326 12.32): a recording's server takes
// the replay feature tag, a live stream's refuses it, one with a back channel takes that, and every server refuses a
// tag that it does not know with 551 and an Unsupported header that names it. Requests are written by hand here, so
// that nothing of the library's own client stands between the test and the server.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "simulator/rtsp_server.h"
#include "support/suite_recording.h"

namespace {

// One RTSP connection to the server that sends a request and reads its whole answer (headers; no body is asked for).
class RawRtsp {
public:
    explicit RawRtsp(int iPort)
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        timeval stLimit{5, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &stLimit, sizeof stLimit);
        sockaddr_in stAddress{};
        stAddress.sin_family = AF_INET;
        stAddress.sin_port = htons(static_cast<std::uint16_t>(iPort));
        stAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_bConnected = connect(m_fd, reinterpret_cast<sockaddr*>(&stAddress), sizeof stAddress) == 0;
    }
    ~RawRtsp() { close(m_fd); }
    RawRtsp(const RawRtsp&) = delete;
    RawRtsp& operator=(const RawRtsp&) = delete;

    bool connected() const { return m_bConnected; }

    /** The answer's status line and headers, up to the blank line; empty when none came. */
    std::string ask(const std::string& strRequestLine, const std::string& strHeaders)
    {
        const std::string strRequest =
            strRequestLine + "\r\nCSeq: " + std::to_string(++m_iCSeq) + "\r\n" + strHeaders + "\r\n";
        if (send(m_fd, strRequest.data(), strRequest.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(strRequest.size()))
            return std::string();
        std::string strAnswer;
        char acBuffer[4096];
        while (strAnswer.find("\r\n\r\n") == std::string::npos) {
            const ssize_t iGot = recv(m_fd, acBuffer, sizeof acBuffer, 0);
            if (iGot <= 0)
                return std::string();
            strAnswer.append(acBuffer, static_cast<std::size_t>(iGot));
        }
        return strAnswer.substr(0, strAnswer.find("\r\n\r\n") + 2);
    }

private:
    int m_fd = -1;
    bool m_bConnected = false;
    int m_iCSeq = 0;
};

int statusOf(const std::string& strAnswer)
{
    return strAnswer.compare(0, 9, "RTSP/1.0 ") == 0 ? std::atoi(strAnswer.c_str() + 9) : 0;
}

// The value of a header of the answer, or empty.
std::string headerOf(const std::string& strAnswer, const std::string& strName)
{
    const std::size_t uiAt = strAnswer.find("\r\n" + strName + ":");
    if (uiAt == std::string::npos)
        return std::string();
    const std::size_t uiBegin = strAnswer.find_first_not_of(' ', uiAt + strName.size() + 3);
    return strAnswer.substr(uiBegin, strAnswer.find("\r\n", uiBegin) - uiBegin);
}

class RtspRequirements : public testing::Test {
protected:
    static void SetUpTestSuite() { s_oRecording.write("rtsp-requirements"); }
    static void TearDownTestSuite() { s_oRecording.remove(); }

    static test_support::SuiteRecording s_oRecording;
};

test_support::SuiteRecording RtspRequirements::s_oRecording;

TEST_F(RtspRequirements, ARecordingTakesTheReplayTagAndEveryServerRefusesWhatItDoesNotKnow)
{
    ASSERT_TRUE(s_oRecording.bWritten);
    sim::RtspServer server;
    server.mountRecording("/replay/Rec_A", s_oRecording.file(), 1764547260);
    server.mount("/live", sim::RtspServer::launch("h264", ""));
    server.mountWithVoice("/voice", sim::RtspServer::launch("h264", "pcmu"));
    const struct {
        const char* pszPath;
        const char* pszRequire;
        int iStatus;
        const char* pszUnsupported;
    } astCases[] = {
        {"/replay/Rec_A", "onvif-replay", 200, ""},
        {"/replay/Rec_A", "onvif-replay, x-unknown-tag", 551, "x-unknown-tag"},
        {"/replay/Rec_A", "x-unknown-tag", 551, "x-unknown-tag"},
        {"/live", "onvif-replay", 551, "onvif-replay"},
        {"/voice", "www.onvif.org/ver20/backchannel", 200, ""},
    };
    for (const auto& stCase : astCases) {
        SCOPED_TRACE(std::string(stCase.pszPath) + " requiring \"" + stCase.pszRequire + "\"");
        RawRtsp client(server.port());
        ASSERT_TRUE(client.connected());
        const std::string strRequire =
            *stCase.pszRequire ? std::string("Require: ") + stCase.pszRequire + "\r\n" : std::string();
        const std::string strUrl = server.url(stCase.pszPath);
        const std::string strDescribed = client.ask("DESCRIBE " + strUrl + " RTSP/1.0", "Accept: application/sdp\r\n");
        ASSERT_EQ(statusOf(strDescribed), 200) << strDescribed;
        const std::string strSetUp = client.ask("SETUP " + strUrl + "/stream=0 RTSP/1.0",
                                                "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n" + strRequire);
        EXPECT_EQ(statusOf(strSetUp), stCase.iStatus) << strSetUp;
        EXPECT_EQ(headerOf(strSetUp, "Unsupported"), stCase.pszUnsupported) << strSetUp;
        if (statusOf(strSetUp) != 200)
            continue;
        // The session's PLAY requires the same.
        const std::string strSession = headerOf(strSetUp, "Session");
        const std::string strPlayed =
            client.ask("PLAY " + strUrl + " RTSP/1.0",
                       "Session: " + strSession.substr(0, strSession.find(';')) + "\r\n" + strRequire);
        EXPECT_EQ(statusOf(strPlayed), 200) << strPlayed;
    }
    // What each SETUP required is kept with its answer.
    int iSetups = 0;
    for (const sim::RtspServer::Required& stRequired : server.requirements()) {
        if (stRequired.method != "SETUP")
            continue;
        ASSERT_LT(iSetups, static_cast<int>(std::size(astCases)));
        EXPECT_EQ(stRequired.require, astCases[iSetups].pszRequire);
        EXPECT_EQ(stRequired.status, astCases[iSetups].iStatus);
        ++iSetups;
    }
    EXPECT_EQ(iSetups, static_cast<int>(std::size(astCases)));
}

} // namespace
