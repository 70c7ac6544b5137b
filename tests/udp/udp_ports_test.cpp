// UDP ports that another program holds, in a run of its own: while it holds them, no other test can start a UDP
// stream from the first port of the range.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "live/live_fixture.h"

namespace {

using namespace live_test;

// Pairs that another program holds are passed over, however many there are in a row.
TEST_F(LiveView, UdpStreamsPassOverTakenPorts)
{
    std::vector<int> vecTaken;
    std::set<int> setHeld; // the ports that this test holds; another program's may be given back meanwhile
    for (int iPort = 20000; iPort < 20200; ++iPort) {
        const int iSocket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in stAddr{};
        stAddr.sin_family = AF_INET;
        stAddr.sin_port = htons(static_cast<std::uint16_t>(iPort));
        if (bind(iSocket, reinterpret_cast<const sockaddr*>(&stAddr), sizeof stAddr) == 0) {
            vecTaken.push_back(iSocket);
            setHeld.insert(iPort);
        } else {
            close(iSocket); // another program's already
        }
    }
    tagTAVRINPreviewInfo stInfo = preview(1, 0, 0);
    void* pvPlay = TAVRIN_RealPlay(m_pvUser, &stInfo, nullptr, nullptr);
    EXPECT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    for (const std::string& strTransport : m_pRtsp->transports()) {
        int iRtp = 0;
        const std::size_t uiAt = strTransport.find("client_port=");
        ASSERT_NE(uiAt, std::string::npos) << strTransport;
        ASSERT_EQ(std::sscanf(strTransport.c_str() + uiAt, "client_port=%d", &iRtp), 1) << strTransport;
        EXPECT_TRUE(iRtp >= 20000 && iRtp <= 39998 && iRtp % 2 == 0) << strTransport;
        EXPECT_TRUE(setHeld.count(iRtp) == 0 && setHeld.count(iRtp + 1) == 0) << strTransport;
    }
    if (pvPlay) {
        EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
    }
    for (const int iSocket : vecTaken)
        close(iSocket);
}

} // namespace
