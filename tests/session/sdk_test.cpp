// Bringing the library up and down, and the settings that hold for the whole process.

#include <gtest/gtest.h>

#include <fcntl.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "api/sdk.h"
#include "base/last_error.h"
#include "base/network_param.h"
#include "base/thread.h"
#include "session/sigleObject.h"
#include "session_support.h"
#include "tavrin/TavrinSDK.h"

using namespace session_test;

namespace {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(Sdk, InitReportsVersionAndLeavesTheLastErrorUnset)
{
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_EQ(TAVRIN_GetSDKVersion(), 0x01080000u);
    EXPECT_EQ(TAVRIN_Init(), 1);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE) << "a second clean-up has nothing left to do";
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
}

TEST(Sdk, SecondInitKeepsTheRunningRegistry)
{
    ASSERT_EQ(TAVRIN_Init(), 1);
    const auto registry = CSingleObjectDEV::current();
    EXPECT_EQ(TAVRIN_Init(), 1);
    EXPECT_EQ(CSingleObjectDEV::current(), registry);
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
}

TEST(Sdk, CleanupForgetsDevicesAndInitStartsAfresh)
{
    tagTAVRINRevTimeout stTimeout{};
    stTimeout.dwRevTimeOut = 7;
    stTimeout.dwFileReportTimeOut = 70;
    ASSERT_EQ(TAVRIN_SetRevTimeOut(&stTimeout), TAVRIN_TRUE);

    std::atomic<bool> bGone{false};
    ASSERT_EQ(TAVRIN_Init(), 1);
    void* pvHandle = CSingleObjectDEV::current()->addDevice(new ProbeDevice(bGone));
    uint32_t uiReturned = 0;
    char acBuffer[8];
    ASSERT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    EXPECT_TRUE(bGone) << "a device left logged in is freed with the registry";

    ASSERT_EQ(TAVRIN_Init(), 1);
    EXPECT_FALSE(TAVRIN_GetDevConfig(pvHandle, 0, 100, acBuffer, sizeof acBuffer, &uiReturned));
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE);
    EXPECT_EQ(goNetworkParam.getRevTimeOut(), 7) << "settings outlive a clean-up";
    EXPECT_EQ(goNetworkParam.getFileRepTimeOut(), 70);
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
}

TEST(Sdk, CallStillRunningAtCleanupKeepsItsRegistry)
{
    std::atomic<bool> bGone{false};
    ASSERT_EQ(TAVRIN_Init(), 1);
    auto* pDevice = new ProbeDevice(bGone);
    CSingleObjectDEV::current()->addDevice(pDevice);
    {
        const auto registry = CSingleObjectDEV::current();
        const CDeviceRef device(*registry, pDevice->handle());
        ASSERT_EQ(device.get(), pDevice);
        ASSERT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
        EXPECT_EQ(CSingleObjectDEV::current(), nullptr);
        EXPECT_FALSE(bGone);
    }
    EXPECT_TRUE(bGone);
}

TEST(Sdk, DecodedChannelsAreSetOnlyBeforeInit)
{
    EXPECT_EQ(TAVRIN_SetMaxDecChlNum(500), TAVRIN_TRUE);
    EXPECT_EQ(ns_OstrelDEV::decodeChannelLimit(), 128u);
    EXPECT_EQ(TAVRIN_SetMaxDecChlNum(0), TAVRIN_TRUE);
    EXPECT_EQ(ns_OstrelDEV::decodeChannelLimit(), 0u);
    EXPECT_EQ(TAVRIN_SetMaxDecChlNum(0xFFFFFFFFu), TAVRIN_TRUE) << "compared unsigned";
    EXPECT_EQ(ns_OstrelDEV::decodeChannelLimit(), 128u);

    ASSERT_EQ(TAVRIN_Init(), 1);
    // The last error is the process's: an earlier test of the same program may have left one.
    ns_OstrelDEV::setLastError(TAVRIN_E_FAILED);
    EXPECT_EQ(TAVRIN_SetMaxDecChlNum(16), TAVRIN_FALSE);
    EXPECT_EQ(ns_OstrelDEV::decodeChannelLimit(), 128u);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED) << "the refusal stores nothing";
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_SetMaxDecChlNum(16), TAVRIN_TRUE);
}

TEST(Sdk, ReceiveTimeoutsBelowTheirMinimumChangeNothing)
{
    struct Case {
        int32_t iReceive, iFile;
        bool bAccepted;
    };
    for (const Case& c : {Case{2, 30, false}, Case{3, 29, false}, Case{3, 30, true}, Case{20, 300, true}}) {
        const int iBeforeReceive = goNetworkParam.getRevTimeOut();
        const int iBeforeFile = goNetworkParam.getFileRepTimeOut();
        tagTAVRINRevTimeout stTimeout{};
        stTimeout.dwRevTimeOut = c.iReceive;
        stTimeout.dwFileReportTimeOut = c.iFile;
        EXPECT_EQ(TAVRIN_SetRevTimeOut(&stTimeout), c.bAccepted ? TAVRIN_TRUE : TAVRIN_FALSE)
            << c.iReceive << " " << c.iFile;
        EXPECT_EQ(goNetworkParam.getRevTimeOut(), c.bAccepted ? c.iReceive : iBeforeReceive);
        EXPECT_EQ(goNetworkParam.getFileRepTimeOut(), c.bAccepted ? c.iFile : iBeforeFile);
        if (!c.bAccepted) {
            EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
        }
    }
}

TEST(Sdk, ConnectTimeNeedsTheLibraryAndTakesZeroTriesAsOne)
{
    EXPECT_EQ(TAVRIN_SetConnectTime(10, 3), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NULL_POINT);

    ASSERT_EQ(TAVRIN_Init(), 1);
    EXPECT_EQ(TAVRIN_SetConnectTime(-1, 3), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(TAVRIN_SetConnectTime(5, -1), TAVRIN_FALSE);
    const auto registry = CSingleObjectDEV::current();
    EXPECT_EQ(registry->getWaitTime(), 15u);
    EXPECT_EQ(registry->getTryTimes(), 3u);

    EXPECT_EQ(TAVRIN_SetConnectTime(0, 0), TAVRIN_TRUE);
    EXPECT_EQ(registry->getWaitTime(), 0u);
    EXPECT_EQ(registry->getTryTimes(), 1u);
    EXPECT_EQ(TAVRIN_SetConnectTime(30, 5), TAVRIN_TRUE);
    EXPECT_EQ(registry->getWaitTime(), 30u);
    EXPECT_EQ(registry->getTryTimes(), 5u);
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
}

TEST(Sdk, TheClientIdentifierIsKeptUntilCleanup)
{
    EXPECT_EQ(TAVRIN_SetClientID("early"), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NULL_POINT);
    ASSERT_EQ(TAVRIN_Init(), 1);
    EXPECT_EQ(TAVRIN_SetClientID(nullptr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(TAVRIN_SetClientID("desk-7"), TAVRIN_TRUE);
    EXPECT_EQ(CSingleObjectDEV::current()->getClientID(), "desk-7");
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
}

TEST(Sdk, LogSettingsReachTheLogFile)
{
    const std::filesystem::path directory = std::filesystem::current_path() / "logs";
    ASSERT_EQ(TAVRIN_SetLogPath(directory.c_str()), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_Init(), 1);
    const std::filesystem::path file = directory / "tavrinsdk.log";
    EXPECT_NE(readFile(file).find("SDK Version: V1.8.0.0 (Built on 20180711)"), std::string::npos);
    EXPECT_NE(readFile(file).find("TavrinSDK init succeed."), std::string::npos);

    ASSERT_EQ(TAVRIN_SetWriteLogFlag(0), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    EXPECT_EQ(readFile(file).find("clean up succeed"), std::string::npos) << "logging is off";
    ASSERT_EQ(TAVRIN_SetWriteLogFlag(1), TAVRIN_TRUE);

    // A small size makes the file rotate into the numbered set at once.
    ASSERT_EQ(TAVRIN_ConfigLogFile(200, 3), TAVRIN_TRUE);
    for (int i = 0; i < 20; ++i)
        TAVRIN_SetRevTimeOut(nullptr);
    int iFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        iFiles += entry.path().filename().string().rfind("tavrinsdk", 0) == 0;
    EXPECT_GT(iFiles, 1);
    EXPECT_LE(iFiles, 4) << "the current file and at most three set aside";
}

/** The descriptors of this process that are open on `file`, and whether each is closed at an exec. */
std::vector<bool> openOn(const std::filesystem::path& file)
{
    std::vector<bool> vecCloseOnExec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == file)
            vecCloseOnExec.push_back((fcntl(std::stoi(entry.path().filename().string()), F_GETFD) & FD_CLOEXEC) != 0);
    }
    return vecCloseOnExec;
}

TEST(Sdk, TheLogIsWhereItWasSetBeforeInitAndItsFileIsClosedAtCleanup)
{
    const std::filesystem::path directory = std::filesystem::current_path() / "own-logs";
    const std::filesystem::path file = directory / "tavrinsdk.log";
    ASSERT_EQ(TAVRIN_SetLogPath(directory.c_str()), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_Init(), 1);
    EXPECT_EQ(openOn(file), std::vector<bool>{true}) << "one descriptor, which a child's program does not inherit";
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    EXPECT_EQ(openOn(file), std::vector<bool>{});
    EXPECT_NE(readFile(file).find("clean up succeed"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("tavrinsdk.log")) << "nothing in the working directory";
    // A line after the clean-up goes where the settings say, as they outlive it.
    EXPECT_EQ(TAVRIN_SetRevTimeOut(nullptr), TAVRIN_FALSE);
    EXPECT_NE(readFile(file).find("TAVRIN_SetRevTimeOut"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("tavrinsdk.log"));
}

TEST(Sdk, LogSettingsRefuseWhatCannotBeUsed)
{
    EXPECT_EQ(TAVRIN_SetLogPath(nullptr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(TAVRIN_SetLogPath("no-such-parent/logs"), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_FALSE(std::filesystem::exists("no-such-parent"));

    EXPECT_EQ(TAVRIN_ConfigLogFile(-1, 3), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(TAVRIN_ConfigLogFile(1024, -1), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_ConfigLogFile(0, 0), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_ConfigLogFile(31457280, 10), TAVRIN_TRUE);
}

TEST(Sdk, LastErrorIsOneValueForTheProcess)
{
    EXPECT_EQ(TAVRIN_SetLogPath(nullptr), TAVRIN_FALSE);
    std::thread([] {
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
        EXPECT_EQ(TAVRIN_SetConnectTime(1, 1), TAVRIN_FALSE);
    }).join();
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NULL_POINT);
    EXPECT_EQ(TAVRIN_ConfigLogFile(0, 0), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NULL_POINT) << "a success does not reset it";
}

/** While it lives, the library's threads cannot start where `fnRefuse` says so. */
class RefusedThreads {
public:
    explicit RefusedThreads(std::function<bool(const JThread&)> fnRefuse)
    {
        JThread::SetStartFilter([fnRefuse](const JThread& oThread) { return !fnRefuse(oThread); });
    }
    ~RefusedThreads() { JThread::SetStartFilter(nullptr); }
};

TEST(Sdk, InitGoesOnWithoutTheCloudStreamKeepAlive)
{
    // The device keep-alive pool's ten periodic threads start first; the next periodic one is the cloud streams'.
    int iPeriodic = 0;
    int iRefused = 0;
    ASSERT_EQ(TAVRIN_SetRevTimeOut(nullptr), TAVRIN_FALSE);
    ASSERT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    {
        const RefusedThreads oRefused([&](const JThread& oThread) {
            if (!dynamic_cast<const ns_OstrelDEV::CPeriodicThread*>(&oThread) || ++iPeriodic <= 10)
                return false;
            ++iRefused;
            return true;
        });
        EXPECT_EQ(TAVRIN_Init(), 1);
    }
    EXPECT_EQ(iRefused, 1);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
}

TEST_F(Initialised, ARegistrationWhoseThreadCannotStartFailsWith25)
{
    const auto failWith5 = [] {
        ASSERT_EQ(TAVRIN_SetRevTimeOut(nullptr), TAVRIN_FALSE);
        ASSERT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    };
    const RefusedThreads oRefused([](const JThread&) { return true; });
    const auto onFace = [](void*, tagTAVRINTMSFaceSnapshotPicInfo*, void*) {};
    const auto onPlate = [](void*, tagTAVRINTMSCarPlateInfo*, void*) {};
    const auto onFlow = [](void*, tagTAVRINPassengerFlowStatisticData*, void*) {};
    const auto onException = [](void*, int32_t, void*, void*) {};
    const auto onAlarm = [](void*, int32_t, tagTAVRINAlarmInfo, void*, int32_t, void*) {};
    const struct {
        const char* pszCase;
        std::function<int32_t()> fnCall;
    } astRows[] = {
        {"alarms", [&] { return TAVRIN_SetAlarmCallBack(handle(), onAlarm, nullptr); }},
        {"face snapshots", [&] { return TAVRIN_SetFaceSnapshotCallBack(handle(), onFace, nullptr); }},
        {"car plates", [&] { return TAVRIN_SetCarPlateCallBack(handle(), onPlate, nullptr); }},
        {"passenger flow", [&] { return TAVRIN_SetPassengerFlowStatisticCallBack(handle(), onFlow, nullptr); }},
        {"exceptions", [&] { return TAVRIN_SetExceptionCallBack(onException, nullptr); }},
    };
    for (const auto& stRow : astRows) {
        failWith5();
        EXPECT_EQ(stRow.fnCall(), TAVRIN_FALSE) << stRow.pszCase;
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_CREATE_THREAD) << stRow.pszCase;
    }
}

} // namespace
