// The simulator program as a newcomer runs it: started from its command line, logged in to through the library,
// and tried with what its kinds say they offer.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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

#include "tavrin/TavrinSDK.h"

extern char** environ;

namespace {

constexpr const char* kUser = "admin";
constexpr const char* kPassword = "Sim-Pa55word";

/** tavrin-sim with these arguments, from its start until the end of the scope; it is ended by its process id. */
class SimProgram {
public:
    explicit SimProgram(std::vector<std::string> vecArgs)
    {
        vecArgs.insert(vecArgs.begin(), TAVRIN_SIM_PROGRAM);
        std::vector<char*> vecArgv;
        for (std::string& strArg : vecArgs)
            vecArgv.push_back(strArg.data());
        vecArgv.push_back(nullptr);
        int aiPipe[2];
        if (pipe(aiPipe) != 0)
            return;
        posix_spawn_file_actions_t stActions;
        posix_spawn_file_actions_init(&stActions);
        posix_spawn_file_actions_adddup2(&stActions, aiPipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&stActions, aiPipe[0]);
        // GStreamer keeps its one-time allocations at the program's exit, which a leak check would report.
        std::vector<std::string> vecEnv;
        for (char** ppszVar = environ; *ppszVar; ++ppszVar)
            if (std::strncmp(*ppszVar, "ASAN_OPTIONS=", 13) != 0)
                vecEnv.emplace_back(*ppszVar);
        const char* pszAsan = std::getenv("ASAN_OPTIONS");
        vecEnv.push_back(std::string("ASAN_OPTIONS=") + (pszAsan && *pszAsan ? std::string(pszAsan) + ":" : "") +
                         "detect_leaks=0");
        std::vector<char*> vecEnvp;
        for (std::string& strVar : vecEnv)
            vecEnvp.push_back(strVar.data());
        vecEnvp.push_back(nullptr);
        if (posix_spawn(&m_iPid, vecArgv[0], &stActions, nullptr, vecArgv.data(), vecEnvp.data()) != 0)
            m_iPid = -1;
        posix_spawn_file_actions_destroy(&stActions);
        close(aiPipe[1]);
        // It prints where each device listens, and a last line once all of them run.
        m_pstOut = fdopen(aiPipe[0], "r");
        char szLine[512];
        while (m_pstOut && std::fgets(szLine, sizeof szLine, m_pstOut)) {
            const std::string strLine = szLine;
            m_strListing += strLine;
            if (strLine.rfind("Running", 0) == 0)
                break;
            const std::size_t uiAt = strLine.find("127.0.0.1:");
            if (uiAt != std::string::npos && m_iPort == 0)
                m_iPort = std::atoi(strLine.c_str() + uiAt + 10);
        }
    }
    ~SimProgram()
    {
        if (m_iPid > 0) {
            kill(m_iPid, SIGTERM);
            int iStatus = 0;
            waitpid(m_iPid, &iStatus, 0);
        }
        if (m_pstOut)
            std::fclose(m_pstOut);
    }
    SimProgram(const SimProgram&) = delete;
    SimProgram& operator=(const SimProgram&) = delete;

    int port() const { return m_iPort; }
    const std::string& listing() const { return m_strListing; }

private:
    pid_t m_iPid = -1;
    std::FILE* m_pstOut = nullptr;
    int m_iPort = 0;
    std::string m_strListing;
};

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

} // namespace
