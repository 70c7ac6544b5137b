// The simulator program as a newcomer runs it: started from its command line, logged in to through the library,
// and tried with what its kinds say they offer.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "live/sim_program.h"
#include "tavrin/TavrinSDK.h"

namespace {

constexpr const char* kUser = "admin";
constexpr const char* kPassword = "Sim-Pa55word";

class TavrinSim : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE); }
    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }

    void* login(const SimProgram& oSim, tagTAVRINDeviceInfo& stInfo)
    {
        EXPECT_NE(oSim.port(), 0) << oSim.listing();
        return TAVRIN_Login("127.0.0.1", static_cast<int16_t>(oSim.port()), kUser, kPassword, &stInfo);
    }
};

TEST_F(TavrinSim, EveryKindThatSpeaksHylaIsLoggedInToAndAnswersItsHylaCore)
{
    const struct {
        std::vector<std::string> vecArgs;
        int iDevType;
    } astKinds[] = {
        {{"--kind", "camera"}, TAVRIN_DEVICE_IPC},
        {{"--kind", "camera", "--digest"}, TAVRIN_DEVICE_IPC},
        {{"--kind", "recorder"}, TAVRIN_DEVICE_NVR},
        {{"--kind", "hyla"}, TAVRIN_DEVICE_HYLA_NVR},
    };
    for (const auto& stKind : astKinds) {
        const std::string strCase = stKind.vecArgs[1] + (stKind.vecArgs.size() > 2 ? " --digest" : "");
        const SimProgram oSim(stKind.vecArgs);
        tagTAVRINDeviceInfo stInfo{};
        void* pvUser = login(oSim, stInfo);
        ASSERT_NE(pvUser, nullptr) << strCase << ": " << TAVRIN_GetLastError();
        EXPECT_EQ(stInfo.dwDevType, stKind.iDevType) << strCase;
        // The bandwidth is asked over HYLA.
        tagstTAVRINBandWithInfo stBandwidth{};
        EXPECT_EQ(TAVRIN_GetNetworkBandWidth(pvUser, &stBandwidth), TAVRIN_TRUE)
            << strCase << ": " << TAVRIN_GetLastError();
        EXPECT_EQ(TAVRIN_Logout(pvUser), TAVRIN_TRUE);
    }
}

TEST_F(TavrinSim, TheHylaKindKeepsItsUsers)
{
    const SimProgram oSim({"--kind", "hyla"});
    tagTAVRINDeviceInfo stInfo{};
    void* pvUser = login(oSim, stInfo);
    ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
    const auto pstUser = std::make_unique<tagTAVRINUserDetailInfo>();
    std::strcpy(pstUser->szUserName, "guest");
    std::strcpy(pstUser->szPassword, "Guest#1");
    pstUser->udwLevel = 2;
    ASSERT_EQ(TAVRIN_CreateUser(pvUser, pstUser.get()), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const auto pstRead = std::make_unique<tagTAVRINUserDetailInfo>();
    std::strcpy(pstRead->szUserName, "guest");
    ASSERT_EQ(TAVRIN_GetUserDetailInfo(pvUser, pstRead.get()), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(pstRead->udwLevel, 2u);
    EXPECT_EQ(TAVRIN_Logout(pvUser), TAVRIN_TRUE);
}

TEST_F(TavrinSim, TheLiveCameraTakesVoiceAndGivesASnapshot)
{
    const SimProgram oSim({"--kind", "live"});
    tagTAVRINDeviceInfo stInfo{};
    void* pvUser = login(oSim, stInfo);
    ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();

    void* pvVoice = TAVRIN_StartInputVoiceSrv(pvUser, 1);
    ASSERT_NE(pvVoice, nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(TAVRIN_StopInputVoiceSrv(pvVoice), TAVRIN_TRUE);

    const std::string strName =
        (std::filesystem::temp_directory_path() / ("tavrin-sim-shot-" + std::to_string(getpid()))).string();
    ASSERT_EQ(TAVRIN_CaptureNoPreview(pvUser, 1, 0, strName.c_str(), 1), TAVRIN_TRUE) << TAVRIN_GetLastError();
    std::ifstream in(strName + ".jpg", std::ios::binary);
    const std::string strJpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(strName + ".jpg");
    ASSERT_GT(strJpeg.size(), 100u);
    EXPECT_EQ(strJpeg.substr(0, 2), "\xFF\xD8") << "a JPEG picture";
    EXPECT_EQ(TAVRIN_Logout(pvUser), TAVRIN_TRUE);
}

TEST_F(TavrinSim, TheLiveCamerasMotionCanBePulled)
{
    const SimProgram oSim({"--kind", "live"});
    tagTAVRINDeviceInfo stInfo{};
    void* pvUser = login(oSim, stInfo);
    ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
    // The camera reports motion every 2 s; a wait of 8 s takes at least one.
    tagTAVRINPullAlarmInfo astList[4] = {};
    int32_t dwCount = 4;
    ASSERT_EQ(TAVRIN_PullAlarm(pvUser, 8, &dwCount, astList), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_GE(dwCount, 1);
    EXPECT_EQ(astList[0].dwAlarmType, 1);
    EXPECT_EQ(TAVRIN_Logout(pvUser), TAVRIN_TRUE);
}

TEST_F(TavrinSim, ARecordingSearchFindsOnlyWhatLiesInItsRange)
{
    const SimProgram oSim({"--kind", "recorder"});
    tagTAVRINDeviceInfo stInfo{};
    void* pvUser = login(oSim, stInfo);
    ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
    const auto found = [&](int64_t llBegin, int64_t llEnd) {
        tagTAVRINFindCond stCond{};
        stCond.dwChannelID = 1;
        stCond.beginTime = llBegin;
        stCond.endTime = llEnd;
        void* pvFind = TAVRIN_FindFile(pvUser, &stCond);
        EXPECT_NE(pvFind, nullptr) << TAVRIN_GetLastError();
        int iCount = 0;
        tagTAVRINFindData stData{};
        while (pvFind && TAVRIN_FindNextFile(pvFind, &stData))
            ++iCount;
        if (pvFind)
            TAVRIN_FindClose(pvFind);
        return iCount;
    };
    const int64_t llNow = static_cast<int64_t>(std::time(nullptr));
    EXPECT_EQ(found(1000, 2000), 0);
    EXPECT_EQ(found(llNow - 24 * 3600, llNow), 3);
    // The recordings lie an hour apart, the last about an hour ago.
    EXPECT_EQ(found(llNow - 90 * 60, llNow), 1);
    EXPECT_EQ(TAVRIN_Logout(pvUser), TAVRIN_TRUE);
}

TEST(TavrinSimCommandLine, RefusesAnAddressThatIsNoLoopbackLiteralAndAnEmptyUser)
{
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"-a", "127.bogus"}, "no loopback address"},  {{"-a", "127.0.0.300"}, "no loopback address"},
        {{"-a", "127.0.0.1 "}, "no loopback address"}, {{"-a", "10.0.0.1"}, "no loopback address"},
        {{"-a", "::2"}, "no loopback address"},        {{"-u", ""}, "user name must not be empty"},
    };
    for (const auto& c : cases) {
        SimProgram oSim(c.args);
        EXPECT_EQ(oSim.exitStatus(), 1) << c.args[1] << ": " << oSim.listing();
        EXPECT_NE(oSim.listing().find(c.says), std::string::npos) << c.args[1] << ": " << oSim.listing();
    }
}

/** The device service address that a unicast Probe to `strAddress` is answered with; empty without an answer. */
std::string probeAnswer(const std::string& strAddress)
{
    const int iSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in stTo{};
    stTo.sin_family = AF_INET;
    stTo.sin_port = htons(3702);
    inet_pton(AF_INET, strAddress.c_str(), &stTo.sin_addr);
    const std::string strProbe =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:w=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
        "xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\"><e:Header><w:MessageID>"
        "urn:uuid:0d5e3c4a-1b2c-4d5e-8f90-a1b2c3d4e5f6</w:MessageID><w:To>urn:schemas-xmlsoap-org:ws:2005:04:discovery"
        "</w:To><w:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe</w:Action></e:Header><e:Body>"
        "<d:Probe/></e:Body></e:Envelope>";
    std::string strAnswer;
    if (sendto(iSocket, strProbe.data(), strProbe.size(), 0, reinterpret_cast<const sockaddr*>(&stTo), sizeof stTo) ==
        static_cast<ssize_t>(strProbe.size())) {
        pollfd stWait{iSocket, POLLIN, 0};
        char szReply[65536];
        if (poll(&stWait, 1, 5000) == 1) {
            const ssize_t iGot = recv(iSocket, szReply, sizeof szReply, 0);
            strAnswer.assign(szReply, iGot > 0 ? static_cast<std::size_t>(iGot) : 0);
        }
    }
    close(iSocket);
    const std::size_t uiBegin = strAnswer.find("XAddrs>");
    const std::size_t uiEnd = strAnswer.find('<', uiBegin);
    return uiBegin == std::string::npos || uiEnd == std::string::npos
               ? ""
               : strAnswer.substr(uiBegin + 7, uiEnd - uiBegin - 7);
}

/** The first device service address of a listing. */
std::string serviceOf(const SimProgram& oSim)
{
    const std::size_t uiBegin = oSim.listing().find("http://");
    return uiBegin == std::string::npos
               ? ""
               : oSim.listing().substr(uiBegin, oSim.listing().find_first_of(" \n", uiBegin) - uiBegin);
}

TEST(TavrinSimCommandLine, OfTwoOnOneAddressTheFirstAnswersProbesAndTheSecondSaysItDoesNot)
{
    const std::string strAddress = "127.0.0.213";
    const SimProgram oFirst({"-a", strAddress});
    ASSERT_NE(oFirst.listing().find("Probes to " + strAddress + " port 3702 are answered."), std::string::npos)
        << oFirst.listing();
    const SimProgram oSecond({"-a", strAddress, "--kind", "plain"});
    EXPECT_EQ(oSecond.listing().find("are answered"), std::string::npos) << oSecond.listing();
    EXPECT_NE(oSecond.listing().find("Another tavrin-sim answers the probes to " + strAddress), std::string::npos)
        << oSecond.listing();

    const std::string strFirst = serviceOf(oFirst);
    ASSERT_FALSE(strFirst.empty()) << oFirst.listing();
    EXPECT_EQ(probeAnswer(strAddress), strFirst) << "the second: " << serviceOf(oSecond);
}

} // namespace
