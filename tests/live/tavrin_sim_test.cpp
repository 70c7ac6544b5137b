// The simulator program as a newcomer runs it: started from its command line, logged in to through the library,
// and tried with what its kinds say they offer.

#include <gtest/gtest-spi.h>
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

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "live/sim_program.h"
#include "support/own_address.h"
#include "support/wait_for.h"
#include "tavrin/TavrinSDK.h"

namespace {

// Each case starts a simulator process through SimProgram, talks to the port it listed and
// compares what comes back with fixed expected values. The fixture cases run between TAVRIN_Init
// and TAVRIN_Cleanup and reach the device through library calls; the command-line cases use only
// the listing, the exit status and a raw UDP probe. Callbacks report through atomics, which the
// cases poll with waitFor. On the passing path streams are stopped and searches closed before the
// logout, and the simulator object goes out of scope before the clean-up.
constexpr const char* kUser = "admin";
constexpr const char* kPassword = "Sim-Pa55word";

class TavrinSim : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no case logs in through a
    // library that failed to start.
    void SetUp() override { ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE); }
    // This runs after the body's locals are destroyed, and also after a case that left early
    // through an ASSERT without logging out.
    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }

    // Returns the library's handle, or null, which the calling case has to check. The port check
    // is an EXPECT because ASSERT cannot be used in a function that returns a value, so the login
    // is tried even after it fails. The cast keeps the port's 16 bits: 40000 is passed as -25536.
    void* login(const SimProgram& oSim, tagTAVRINDeviceInfo& stInfo)
    {
        EXPECT_NE(oSim.port(), 0) << oSim.listing();
        return TAVRIN_Login(oSim.address().c_str(), static_cast<int16_t>(oSim.port()), kUser, kPassword, &stInfo);
    }
};

TEST_F(TavrinSim, EveryKindThatSpeaksHylaIsLoggedInToAndAnswersItsHylaCore)
{
    // The expected type is compared with what the login reports. The camera is listed twice, so
    // that its digest option goes through the same login and request.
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
        // The second argument is the kind's name. Only the digest row has more than two arguments,
        // so the size is enough to tell it from the plain camera in a failure message.
        const std::string strCase = stKind.vecArgs[1] + (stKind.vecArgs.size() > 2 ? " --digest" : "");
        // A fresh program for each row, gone at the end of the pass, so no row sees state that an
        // earlier one left in a device.
        const SimProgram oSim(stKind.vecArgs);
        tagTAVRINDeviceInfo stInfo{};
        void* pvUser = login(oSim, stInfo);
        ASSERT_NE(pvUser, nullptr) << strCase << ": " << TAVRIN_GetLastError();
        EXPECT_EQ(stInfo.dwDevType, stKind.iDevType) << strCase;
        // The bandwidth is asked over HYLA.
        tagstTAVRINBandWithInfo stBandwidth{};
        // Success alone is checked, not the figures.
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
    // make_unique zeroes the structure, so the fields that are not set below go out as zeros.
    const auto pstUser = std::make_unique<tagTAVRINUserDetailInfo>();
    std::strcpy(pstUser->szUserName, "guest");
    std::strcpy(pstUser->szPassword, "Guest#1");
    pstUser->udwLevel = 2;
    ASSERT_EQ(TAVRIN_CreateUser(pvUser, pstUser.get()), TAVRIN_TRUE) << TAVRIN_GetLastError();
    // A second zeroed structure carries only the name to look up. Its level starts at 0, so the 2
    // expected below can only come from the call and not from what was written above.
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

    // The handle belongs to this case and is given back by the stop below.
    void* pvVoice = TAVRIN_StartInputVoiceSrv(pvUser, 1);
    ASSERT_NE(pvVoice, nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(TAVRIN_StopInputVoiceSrv(pvVoice), TAVRIN_TRUE);

    // The process id keeps test processes that run at once from writing the same picture. The name
    // is passed without an extension, and the file is then read with ".jpg" added.
    const std::string strName =
        (std::filesystem::temp_directory_path() / ("tavrin-sim-shot-" + std::to_string(getpid()))).string();
    ASSERT_EQ(TAVRIN_CaptureNoPreview(pvUser, 1, 0, strName.c_str(), 1), TAVRIN_TRUE) << TAVRIN_GetLastError();
    std::ifstream in(strName + ".jpg", std::ios::binary);
    // A missing file gives an empty string here, which the size check below turns into a failure.
    const std::string strJpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removed before the checks, because a failing ASSERT returns from the case and would leave
    // the file behind.
    std::filesystem::remove(strName + ".jpg");
    ASSERT_GT(strJpeg.size(), 100u);
    // FF D8 is the start-of-image marker that opens a JPEG file.
    EXPECT_EQ(strJpeg.substr(0, 2), "\xFF\xD8") << "a JPEG picture";
    EXPECT_EQ(TAVRIN_Logout(pvUser), TAVRIN_TRUE);
}

// Counts the packets that carry data, in the counter that the caller handed to TAVRIN_RealPlay.
// The counter is a local of the case, so the stream has to be stopped before it goes out of scope.
void onPacket(void*, const uint8_t*, int32_t iLength, int32_t, void* pvUser)
{
    if (iLength > 0)
        ++*static_cast<std::atomic<int>*>(pvUser);
}

TEST_F(TavrinSim, EveryKindPlaysTheStreamsItAdvertisesAndTakesVoiceWhereItHasSound)
{
    // The stream count is the bound of the loop below: 2 plays types 0 and 1, 1 plays type 0
    // alone. Where there is no voice, the start of voice has to fail.
    const struct {
        const char* pszKind;
        int iStreams; // main, then sub
        bool bVoice;
    } astKinds[] = {
        {"camera", 2, true}, {"recorder", 2, true}, {"hyla", 2, true}, {"fisheye", 1, false}, {"plain", 2, false}};
    for (const auto& stKind : astKinds) {
        SCOPED_TRACE(stKind.pszKind);
        const SimProgram oSim({"--kind", stKind.pszKind});
        tagTAVRINDeviceInfo stInfo{};
        // Another make's camera is admitted by the login for every make only.
        void* pvUser = std::strcmp(stKind.pszKind, "plain") == 0
                           ? TAVRIN_Login_All("127.0.0.1", static_cast<int16_t>(oSim.port()), kUser, kPassword, &stInfo)
                           : login(oSim, stInfo);
        ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
        // One stream at a time: the main stream is stopped before the sub stream is opened.
        for (int iStreamType = 0; iStreamType < stKind.iStreams; ++iStreamType) {
            // Declared inside the loop, so each stream starts from zero and packets of the main
            // stream cannot pass for those of the sub stream.
            std::atomic<int> iPackets{0};
            tagTAVRINPreviewInfo stPreview{};
            stPreview.dwChannelID = 1;
            stPreview.dwStreamType = iStreamType;
            // Link mode 1 is TCP; UDP has a case of its own below.
            stPreview.dwLinkMode = 1;
            stPreview.dwStreamMode = 2;
            void* pvPlay = TAVRIN_RealPlay(pvUser, &stPreview, onPacket, &iPackets);
            ASSERT_NE(pvPlay, nullptr) << "stream " << iStreamType << ": " << TAVRIN_GetLastError();
            // One packet with data is enough; the rate is not looked at here.
            EXPECT_TRUE(test_support::waitFor([&] { return iPackets > 0; })) << "stream " << iStreamType;
            EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
        }
        void* pvVoice = TAVRIN_StartInputVoiceSrv(pvUser, 1);
        if (stKind.bVoice) {
            // An EXPECT and not an ASSERT, so that the logout below still runs; the null check
            // then keeps the stop from being given a null handle.
            EXPECT_NE(pvVoice, nullptr) << TAVRIN_GetLastError();
            if (pvVoice) {
                EXPECT_EQ(TAVRIN_StopInputVoiceSrv(pvVoice), TAVRIN_TRUE);
            }
        } else {
            // A refusal leaves no handle, so there is nothing to stop.
            EXPECT_EQ(pvVoice, nullptr);
        }
        EXPECT_EQ(TAVRIN_Logout(pvUser), TAVRIN_TRUE);
    }
}

// On an address of its own the program's streams play over UDP as well: its media leaves from that address, the one
// that the library logged in to.
TEST_F(TavrinSim, ACameraOnAnAddressOfItsOwnPlaysOverUdp)
{
    // The address goes to the program as an option, and login() takes it back from oSim.address(),
    // so both sides use the same one.
    const SimProgram oSim({"--kind", "camera", "-a", test_support::ownLoopback()});
    tagTAVRINDeviceInfo stInfo{};
    void* pvUser = login(oSim, stInfo);
    ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
    std::atomic<int> iPackets{0};
    tagTAVRINPreviewInfo stPreview{};
    stPreview.dwChannelID = 1;
    // Link mode 0 is UDP. The stream type stays at the 0 of the initialisation, the main stream.
    stPreview.dwLinkMode = 0;
    stPreview.dwStreamMode = 2;
    void* pvPlay = TAVRIN_RealPlay(pvUser, &stPreview, onPacket, &iPackets);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    EXPECT_TRUE(test_support::waitFor([&] { return iPackets > 0; }));
    EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_Logout(pvUser), TAVRIN_TRUE);
}

// A global, because the callback's user pointer already carries the channel number. It is set back
// to zero before each subscription, so motion from the previous kind does not count for the next.
std::atomic<int> g_iHylaMotion{0};

// Counts the motion that a device pushes on the channel `pUser` points to.
void onHylaAlarm(void*, tagTAVRINAlarmDataEx* pstAlarm, void* pUser)
{
    // Both types count as motion, but only from the expected channel, so an alarm with the wrong
    // channel number leaves the counter at zero and the wait runs out. The pointer leads into the
    // table of the case, which outlives the subscription.
    if ((pstAlarm->dwAlarmType == 0 || pstAlarm->dwAlarmType == 1) &&
        pstAlarm->dwAlarmSrcID == static_cast<uint32_t>(*static_cast<const int*>(pUser)))
        ++g_iHylaMotion;
}

// The statuses of the days of a month that a quick search gave: set on the days of `vecTimes` in that month (given
// as the `tm` of its first day), clear on the others.
void expectTheDaysOf(const tagTAVRINMonthStatus& stStatus, const std::vector<int64_t>& vecTimes, const std::tm& stMonth,
                     unsigned uiDays)
{
    // One entry for each of the 31 slots of the device's array, whatever the month's length. In a
    // month of 28 days the last three slots are therefore expected to be clear.
    std::vector<unsigned> vecExpected(31, 0);
    for (const int64_t llTime : vecTimes) {
        const std::time_t tTime = static_cast<std::time_t>(llTime);
        std::tm stParts{};
        // Split in UTC, as the calling case does for the month itself; local time could move a
        // recording to another day.
        gmtime_r(&tTime, &stParts);
        // Skips times that fall into the month before. If the case runs at 01:30 on the first, its
        // three times are about 22:30 and 23:30 of the previous day and 00:30 of the first, so
        // only day 1 is set. Times on the same day set the same entry.
        if (stParts.tm_year == stMonth.tm_year && stParts.tm_mon == stMonth.tm_mon)
            vecExpected[static_cast<std::size_t>(stParts.tm_mday - 1)] = 1;
    }
    EXPECT_EQ(stStatus.udwNum, uiDays);
    // The whole array is compared, so a day that is set wrongly fails as much as one that is
    // missing.
    EXPECT_EQ(std::vector<unsigned>(std::begin(stStatus.audwDayStatus), std::end(stStatus.audwDayStatus)), vecExpected);
}

TEST_F(TavrinSim, TheVendorsKindsAnswerTheirHylaServicesAsTheyRecorded)
{
    // Each row goes through the same requests; the flag picks the results that are expected from
    // the searches.
    const struct {
        const char* pszKind;
        int iChannel;     // the camera numbers its channel 0 where the library sends the number as it stands
        bool bRecordings; // the camera has none; the recorder three of the last few hours
    } astKinds[] = {{"camera", 0, false}, {"hyla", 1, true}};
    for (const auto& stKind : astKinds) {
        SCOPED_TRACE(stKind.pszKind);
        // At the process's own address, so that only its own pushes come from there.
        const SimProgram oSim({"--kind", stKind.pszKind, "--address", test_support::ownLoopback()});
        tagTAVRINDeviceInfo stInfo{};
        void* pvUser = login(oSim, stInfo);
        ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();

        // The device reports motion on its first channel to its HYLA subscriber every 2 s.
        g_iHylaMotion = 0;
        // The callback receives a pointer to this row's channel number. The const_cast only fits
        // it to the parameter's type: the callback reads it as a const int.
        EXPECT_EQ(TAVRIN_SetAlarmCallBackEx(pvUser, onHylaAlarm, const_cast<int*>(&stKind.iChannel)), TAVRIN_TRUE)
            << TAVRIN_GetLastError();
        // Ten seconds cover five of the 2 s periods, which leaves room for a slow start of the
        // subscription.
        EXPECT_TRUE(test_support::waitFor([] { return g_iHylaMotion > 0; }, std::chrono::seconds(10)));
        // Null takes the subscription back, so that the callback is not left registered for the
        // rest of the pass.
        EXPECT_EQ(TAVRIN_SetAlarmCallBackEx(pvUser, nullptr, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();

        const auto pstAudio = std::make_unique<tagTAVRINAudioCapInfo>();
        // This call takes the row's own channel number, 0 for the camera, while the calls below
        // with a literal 1 use 1 for both kinds.
        ASSERT_EQ(TAVRIN_GetChnAudioCap(pvUser, stKind.iChannel, pstAudio.get()), TAVRIN_TRUE) << TAVRIN_GetLastError();
        EXPECT_EQ(pstAudio->iAudioInNum, 1);
        EXPECT_EQ(pstAudio->astAudioInEncodeFormat[0].audwSampleList[0], 8000U);

        tagTAVRINGeolocationInfo stPlace{};
        ASSERT_EQ(TAVRIN_GetGeolocationInfo(pvUser, 1, &stPlace), TAVRIN_TRUE) << TAVRIN_GetLastError();
        EXPECT_NEAR(stPlace.fLatitude, 41.89, 0.01);
        // Starts at a value that is not expected, so a call that succeeds without writing the
        // angle is noticed.
        float fAngle = -1;
        ASSERT_EQ(TAVRIN_GetCompassInfo(pvUser, 1, &fAngle), TAVRIN_TRUE) << TAVRIN_GetLastError();
        EXPECT_FLOAT_EQ(fAngle, 135.5F);
        const auto pstSniffed = std::make_unique<tagTAVRINWiFiSnifferMacList>();
        ASSERT_EQ(TAVRIN_GetWifiSnifferMacList(pvUser, 1, pstSniffed.get()), TAVRIN_TRUE) << TAVRIN_GetLastError();
        EXPECT_EQ(pstSniffed->iNum, 2);
        EXPECT_STREQ(pstSniffed->astMacInfo[1].szMAC, "02:00:5E:10:00:02");

        // The recordings lie within the last four hours: the month of the last one is searched.
        const int64_t llLast = static_cast<int64_t>(std::time(nullptr)) - 3600 + 30;
        const std::time_t tLast = static_cast<std::time_t>(llLast);
        std::tm stParts{};
        gmtime_r(&tLast, &stParts);
        std::tm stNext = stParts;
        // The day is set to 1 before the month is moved on: 31 January plus one month would
        // otherwise be normalised into March. In December the month becomes 12, which timegm
        // carries into January of the next year.
        stNext.tm_mday = 1;
        stNext.tm_mon += 1;
        std::tm stFirst = stParts;
        stFirst.tm_mday = 1;
        // Both times keep the same time of day and are taken as UTC, so their difference is a
        // whole number of days: 2419200 s / 86400 = 28 for a February of 28 days.
        const unsigned uiDays = static_cast<unsigned>((timegm(&stNext) - timegm(&stFirst)) / 86400);
        // tm counts years from 1900 and months from 0, so a tm_mon of 11 is sent as month 12.
        tagTAVRINMonthInfo stMonth{static_cast<uint32_t>(stParts.tm_year + 1900),
                                   static_cast<uint32_t>(stParts.tm_mon + 1), 0};
        tagTAVRINMonthStatus stStatus{};
        ASSERT_EQ(TAVRIN_QuickSearch(pvUser, 1, &stMonth, &stStatus), TAVRIN_TRUE) << TAVRIN_GetLastError();
        tagTAVRINMonthStatus stSeveral{};
        tagTAVRINChannels stChannels{};
        stChannels.udwNum = 1;
        // The list holds the row's own number, unlike the single-channel search above, which is
        // given 1 for both kinds. Both searches are expected to give the same days.
        stChannels.abyChannelIDs[0] = static_cast<uint8_t>(stKind.iChannel);
        ASSERT_EQ(TAVRIN_QuickSearchMultiChl(pvUser, &stChannels, &stMonth, &stSeveral), TAVRIN_TRUE)
            << TAVRIN_GetLastError();
        // Starts at 99, so that the 0 expected of the camera has to be written by the call.
        uint32_t udwDays = 99;
        ASSERT_EQ(TAVRIN_GetVideoDayNums(pvUser, 1, &udwDays), TAVRIN_TRUE) << TAVRIN_GetLastError();
        tagTAVRINAlarmSnapShotCond stCond{1, llLast, 0, 0};
        // Checked for null in both branches. Only the branch with recordings gets a handle, and it
        // closes it.
        void* pvPictures = TAVRIN_FindAlarmSnapShotURL(pvUser, &stCond);
        if (stKind.bRecordings) {
            // The recordings begin three, two and one hour before the simulator started.
            const std::vector<int64_t> vecTimes = {llLast - 2 * 3600, llLast - 3600, llLast};
            expectTheDaysOf(stStatus, vecTimes, stFirst, uiDays);
            expectTheDaysOf(stSeveral, vecTimes, stFirst, uiDays);
            // No exact number: three recordings an hour apart lie on one day, or on two when
            // midnight falls between them.
            EXPECT_GE(udwDays, 1U);
            ASSERT_NE(pvPictures, nullptr) << TAVRIN_GetLastError();
            tagTAVRINAlarmSnapShotPicInfo stPicture{};
            ASSERT_EQ(TAVRIN_FindNextAlarmSnapShotURL(pvPictures, &stPicture), TAVRIN_TRUE);
            // The second call has to fail, which shows that the search gave exactly one picture.
            EXPECT_EQ(TAVRIN_FindNextAlarmSnapShotURL(pvPictures, &stPicture), TAVRIN_FALSE);
            EXPECT_EQ(TAVRIN_FindCloseAlarmSnapShotURL(pvPictures), TAVRIN_TRUE);
            // The size comes from the search result, with 1024 bytes to spare.
            std::vector<uint8_t> vecJpeg(static_cast<std::size_t>(stPicture.iSize) + 1024);
            tagTAVRINSnapShotFileInfo stFile{};
            std::strcpy(stFile.szURL, stPicture.szURL);
            stFile.pBuffer = vecJpeg.data();
            stFile.iBufferLen = static_cast<int32_t>(vecJpeg.size());
            ASSERT_EQ(TAVRIN_SaveSnapShotFile(pvUser, &stFile), TAVRIN_TRUE) << TAVRIN_GetLastError();
            // The call fills the buffer through the pointer in stFile; only the JPEG marker at its
            // start is compared.
            EXPECT_EQ(std::string(vecJpeg.begin(), vecJpeg.begin() + 2), "\xFF\xD8") << stPicture.szURL;
        } else {
            // A month without recordings is still answered with its number of days, and all 31
            // slots are clear.
            EXPECT_EQ(stStatus.udwNum, uiDays);
            EXPECT_EQ(std::count(std::begin(stStatus.audwDayStatus), std::end(stStatus.audwDayStatus), 0U), 31);
            EXPECT_EQ(udwDays, 0U);
            EXPECT_EQ(pvPictures, nullptr);
            // The error code tells a search that found nothing from one that failed, since both
            // return null.
            EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
        }
        // A month that is none is refused by the device.
        stMonth.udwMonth = 13;
        EXPECT_EQ(TAVRIN_QuickSearch(pvUser, 1, &stMonth, &stStatus), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), 60001);
        EXPECT_EQ(TAVRIN_Logout(pvUser), TAVRIN_TRUE);
    }
}

TEST_F(TavrinSim, TheWallControllerKeepsItsScenesWallsAndWindows)
{
    const SimProgram oSim({"--kind", "dmc"});
    tagTAVRINDeviceInfo stInfo{};
    void* pvUser = login(oSim, stInfo);
    ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(stInfo.dwDevType, TAVRIN_DEVICE_DMC);

    // The list is too large a structure to judge by its first entry alone, so its size is asserted
    // before an entry is read by index.
    const auto pstScenes = std::make_unique<tagTAVRINSceneInfoList>();
    ASSERT_EQ(TAVRIN_GetSceneInfoList(pvUser, pstScenes.get()), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_EQ(pstScenes->dwSize, 4);
    // A copy of the listed entry is changed and sent back, so every field but the name returns as
    // the controller gave it.
    tagTAVRINSceneInfo stScene = pstScenes->astSceneInfo[1];
    EXPECT_EQ(stScene.dwSceneID, 2);
    std::strcpy(stScene.szSceneName, "Night");
    ASSERT_EQ(TAVRIN_SetSceneInfo(pvUser, 2, &stScene), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_EQ(TAVRIN_OperateSceneStatus(pvUser, 2, 1), TAVRIN_TRUE) << TAVRIN_GetLastError();
    // Starts at 0, so the 2 expected below has to come from the controller.
    int32_t dwShown = 0;
    ASSERT_EQ(TAVRIN_GetCurrentScene(pvUser, &dwShown), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(dwShown, 2);
    // Read again into the same list, so the new name can only come from the controller and not
    // from the local copy.
    ASSERT_EQ(TAVRIN_GetSceneInfoList(pvUser, pstScenes.get()), TAVRIN_TRUE);
    EXPECT_STREQ(pstScenes->astSceneInfo[1].szSceneName, "Night");

    // A wall of 2 x 2 screens on the four outputs, and two windows on it.
    const auto pstWall = std::make_unique<tagTAVRINTVWallCfg>();
    std::strcpy(pstWall->szVideoWallName, "Hall");
    pstWall->dwRowNum = 2;
    pstWall->dwColumnNum = 2;
    pstWall->dwScreenRatio = TAVRIN_DMC_RATIO_16TO9;
    pstWall->dwOutputBindNum = 4;
    // Fills the pairs {1, 1} to {4, 4}: both numbers count from one, and each of the four outputs
    // is used once.
    for (int i = 0; i < 4; ++i)
        pstWall->astOutputBind[i] = {i + 1, i + 1};
    ASSERT_EQ(TAVRIN_CreateTVWallCfg(pvUser, 2, pstWall.get()), TAVRIN_TRUE) << TAVRIN_GetLastError();
    // The call writes the new wall's id into the structure; all later requests for windows,
    // sources and deletion take it from there.
    EXPECT_GT(pstWall->dwVideoWallID, 0);
    // An output that the controller lacks is refused.
    const auto pstBad = std::make_unique<tagTAVRINTVWallCfg>(*pstWall);
    // The copy keeps the valid layout and changes only the fourth output, so the refusal can be
    // put down to that number.
    pstBad->astOutputBind[3].dwVideoOutID = 9;
    EXPECT_EQ(TAVRIN_CreateTVWallCfg(pvUser, 2, pstBad.get()), TAVRIN_FALSE);

    // Zeroed, so the upper edge and the ids start at 0. The loop sets the two windows side by
    // side: x from 0 to 960 and from 960 to 1920, both 1080 high.
    tagTAVRINSenceWndInfo astWindows[2] = {};
    for (int i = 0; i < 2; ++i) {
        astWindows[i].dwVideoWallID = pstWall->dwVideoWallID;
        astWindows[i].dwLeftUpX = 960 * i;
        astWindows[i].dwRightDownX = 960 * i + 960;
        astWindows[i].dwRightDownY = 1080;
        astWindows[i].dwPaneNum = 4;
    }
    // The list holds a count and a pointer to astWindows, not a copy. The ids that the creation
    // gives therefore appear in the array, and a change to the array reaches the next call through
    // the same list.
    tagTAVRINSenceWndList stWindows{2, astWindows};
    ASSERT_EQ(TAVRIN_CreateSceneWnd(pvUser, 2, &stWindows), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_NE(astWindows[0].dwWndID, 0);
    EXPECT_NE(astWindows[0].dwWndID, astWindows[1].dwWndID);
    // Only the second window changes. The first has to keep its four panes, because the check of
    // the sources below depends on that number.
    astWindows[1].dwPaneNum = 9;
    ASSERT_EQ(TAVRIN_ModifySceneWnd(pvUser, 2, &stWindows), TAVRIN_TRUE) << TAVRIN_GetLastError();

    // The first window's panes pull two sources; it has four panes, so five sources are refused.
    const auto pstSources = std::make_unique<tagTAVRINDMCWndResInfos>();
    // Two entries are announced although the loop fills five. The later call with five differs
    // from this one in the count alone, so its refusal is not due to an empty entry.
    pstSources->dwSize = 2;
    for (int i = 0; i < 5; ++i) {
        tagTAVRINDMCWndResInfo& stSource = pstSources->astWndResInfo[i];
        stSource.dwVideoSourceType = TAVRIN_DMC_SOURCE_NETWORK;
        stSource.dwVideoSourceID = i + 1;
        stSource.dwVideoStreamType = TAVRIN_DMC_STREAM_AUXILIARY;
        // The second value is the channel number, so source 2 pulls channel 2, which is checked
        // when the list is read back.
        stSource.stLiveInfo = {554, i + 1, "admin", "Sim-Pa55word", "127.0.0.9"};
    }
    ASSERT_EQ(TAVRIN_SetWndVideoSource(pvUser, 2, pstWall->dwVideoWallID, astWindows[0].dwWndID, pstSources.get()),
              TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    pstSources->dwSize = 5;
    EXPECT_EQ(TAVRIN_SetWndVideoSource(pvUser, 2, pstWall->dwVideoWallID, astWindows[0].dwWndID, pstSources.get()),
              TAVRIN_FALSE);
    // The wall comes before the scene in this call, while TAVRIN_SetWndVideoSource takes the scene
    // first. Both are plain numbers, so the compiler would not notice a swap.
    void* pvSources = TAVRIN_FindWndVideoSourceList(pvUser, pstWall->dwVideoWallID, 2, astWindows[0].dwWndID);
    ASSERT_NE(pvSources, nullptr) << TAVRIN_GetLastError();
    tagTAVRINDMCWndResInfo stPane{};
    ASSERT_EQ(TAVRIN_FindNextWndVideoSourceSrv(pvSources, &stPane), TAVRIN_TRUE);
    // The second read overwrites the first, so the checks below look at source 2.
    ASSERT_EQ(TAVRIN_FindNextWndVideoSourceSrv(pvSources, &stPane), TAVRIN_TRUE);
    EXPECT_EQ(stPane.dwVideoSourceID, 2);
    EXPECT_EQ(stPane.stLiveInfo.dwChannelID, 2);
    EXPECT_STREQ(stPane.stLiveInfo.szIPAddr, "127.0.0.9");
    EXPECT_EQ(stPane.dwVideoStreamType, TAVRIN_DMC_STREAM_AUXILIARY);
    // No third source: the refused request for five left the two accepted ones as they were.
    EXPECT_EQ(TAVRIN_FindNextWndVideoSourceSrv(pvSources, &stPane), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_FindCloseWndVideoSourceSrv(pvSources), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_CtrlSceneWndSrv(pvUser, 2, pstWall->dwVideoWallID, astWindows[0].dwWndID, 0), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    EXPECT_EQ(TAVRIN_CtrlSceneWndSrv(pvUser, 2, pstWall->dwVideoWallID, astWindows[0].dwWndID, 3), TAVRIN_TRUE);
    // A code without a word sends an empty operation, which the controller refuses.
    EXPECT_EQ(TAVRIN_CtrlSceneWndSrv(pvUser, 2, pstWall->dwVideoWallID, astWindows[0].dwWndID, 7), TAVRIN_FALSE);

    // Here the scene comes first and the wall second, the other way round from the search for
    // sources.
    void* pvFind = TAVRIN_FindSceneWndInfoList(pvUser, 2, pstWall->dwVideoWallID);
    ASSERT_NE(pvFind, nullptr) << TAVRIN_GetLastError();
    tagTAVRINSenceWndInfo stFound{};
    ASSERT_EQ(TAVRIN_FindNextSceneWndInfo(pvFind, &stFound), TAVRIN_TRUE);
    EXPECT_EQ(stFound.dwWndID, astWindows[0].dwWndID);
    ASSERT_EQ(TAVRIN_FindNextSceneWndInfo(pvFind, &stFound), TAVRIN_TRUE);
    EXPECT_EQ(stFound.dwLeftUpX, 960);
    // The 9 shows that the modification reached the controller; the window was created with four
    // panes.
    EXPECT_EQ(stFound.dwPaneNum, 9);
    EXPECT_EQ(TAVRIN_FindNextSceneWndInfo(pvFind, &stFound), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_FindCloseSceneWndInfo(pvFind), TAVRIN_TRUE);

    // The copy takes the wall and its windows along; the clear leaves the scene empty.
    ASSERT_EQ(TAVRIN_CopySceneInfo(pvUser, 2, 3), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const auto pstWalls = std::make_unique<tagTAVRINTVWallCfgList>();
    ASSERT_EQ(TAVRIN_GetTVWallCfgList(pvUser, 3, pstWalls.get()), TAVRIN_TRUE) << TAVRIN_GetLastError();
    // Asserted before the first entry is read. The one wall also shows that the refused one with
    // output 9 was not kept.
    ASSERT_EQ(pstWalls->dwSize, 1);
    EXPECT_STREQ(pstWalls->astTVWallCfg[0].szVideoWallName, "Hall");
    EXPECT_EQ(pstWalls->astTVWallCfg[0].dwOutputBindNum, 4);
    EXPECT_EQ(pstWalls->astTVWallCfg[0].astOutputBind[3].dwVideoOutID, 4);
    // The windows to delete are taken from the same list, with the ids that the creation wrote
    // into astWindows.
    ASSERT_EQ(TAVRIN_DeleteSceneWnd(pvUser, 2, pstWall->dwVideoWallID, &stWindows), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    // A search without windows returns null and no empty handle, so there is nothing to close.
    EXPECT_EQ(TAVRIN_FindSceneWndInfoList(pvUser, 2, pstWall->dwVideoWallID), nullptr);
    ASSERT_EQ(TAVRIN_DeleteTVWallCfg(pvUser, 2, pstWall->dwVideoWallID), TAVRIN_TRUE) << TAVRIN_GetLastError();
    // The same request a second time fails because the wall is already gone.
    EXPECT_EQ(TAVRIN_DeleteTVWallCfg(pvUser, 2, pstWall->dwVideoWallID), TAVRIN_FALSE);
    ASSERT_EQ(TAVRIN_ClearScene(pvUser, 3), TAVRIN_TRUE) << TAVRIN_GetLastError();
    pstWalls->dwSize = 7;
    // A scene without walls makes the call fail with the no-result code, instead of succeeding
    // with an empty list.
    EXPECT_EQ(TAVRIN_GetTVWallCfgList(pvUser, 3, pstWalls.get()), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);

    // The plan shows scene 2 by day and scene 3 by night; a slot that names no scene is refused.
    const auto pstPlan = std::make_unique<tagTAVRINDMCScenePane>();
    pstPlan->bEnable = 1;
    pstPlan->dwSize = 1;
    pstPlan->astPlanConfig[0].dwPlanTimeNum = 2;
    // The values are the scene, then hour, minute and second of the begin and of the end. Scene 2
    // runs from 08:00:00 to 19:59:59 and scene 3 from 20:00:00 to 23:59:59, so the slots do not
    // overlap.
    pstPlan->astPlanConfig[0].astPlanTime[0] = {2, 8, 0, 0, 19, 59, 59};
    pstPlan->astPlanConfig[0].astPlanTime[1] = {3, 20, 0, 0, 23, 59, 59};
    ASSERT_EQ(TAVRIN_SetDMCScenePlanInfo(pvUser, pstPlan.get()), TAVRIN_TRUE) << TAVRIN_GetLastError();
    // A separate zeroed structure, so what is compared below was read and not left over from the
    // plan that was sent.
    const auto pstRead = std::make_unique<tagTAVRINDMCScenePane>();
    ASSERT_EQ(TAVRIN_GetDMCScenePlanInfo(pvUser, pstRead.get()), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(pstRead->bEnable, 1);
    ASSERT_EQ(pstRead->dwSize, 1);
    ASSERT_EQ(pstRead->astPlanConfig[0].dwPlanTimeNum, 2);
    EXPECT_EQ(pstRead->astPlanConfig[0].astPlanTime[1].dwSceneID, 3);
    EXPECT_EQ(pstRead->astPlanConfig[0].astPlanTime[1].dwBeginHour, 20);
    // Only this scene number differs from the plan accepted above; the controller listed four
    // scenes.
    pstPlan->astPlanConfig[0].astPlanTime[1].dwSceneID = 9;
    EXPECT_EQ(TAVRIN_SetDMCScenePlanInfo(pvUser, pstPlan.get()), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_Logout(pvUser), TAVRIN_TRUE);
}

TEST_F(TavrinSim, TheWallControllerListsItsInputsAndOutputsAndKeepsTheirResolution)
{
    const SimProgram oSim({"--kind", "dmc"});
    tagTAVRINDeviceInfo stInfo{};
    void* pvUser = login(oSim, stInfo);
    ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();

    void* pvFind = TAVRIN_FindVideoInInfoList(pvUser);
    ASSERT_NE(pvFind, nullptr) << TAVRIN_GetLastError();
    std::vector<tagTAVRINDMCVideoInInfo> vecInputs;
    // The condition itself moves the search on, so the loop needs no step. It ends at the first
    // call that does not return TAVRIN_TRUE, and each input is stored as a copy.
    for (tagTAVRINDMCVideoInInfo stInput{}; TAVRIN_FindNextVideoInInfo(pvFind, &stInput) == TAVRIN_TRUE;)
        vecInputs.push_back(stInput);
    EXPECT_EQ(TAVRIN_FindCloseVideoInInfo(pvFind), TAVRIN_TRUE);
    // Asserted, because the checks below read the first and the fourth entry by index.
    ASSERT_EQ(vecInputs.size(), 4U);
    EXPECT_EQ(vecInputs[0].bLinkStatus, 1);
    EXPECT_EQ(vecInputs[0].dwWidth, 1920);
    // An input without a signal is still listed, with its link status at 0.
    EXPECT_EQ(vecInputs[3].bLinkStatus, 0);
    EXPECT_EQ(vecInputs[3].dwVideoInID, 4);

    // The variable is used again only after the first search was closed with its own close call.
    pvFind = TAVRIN_FindVideoOutInfoList(pvUser);
    ASSERT_NE(pvFind, nullptr) << TAVRIN_GetLastError();
    // Declared outside the loop, because the checks below look at the last output read. They rely
    // on the final, failing call leaving the structure as it was.
    tagTAVRINDMCVideoOutInfo stOutput{};
    int iOutputs = 0;
    while (TAVRIN_FindNextVideoOutInfo(pvFind, &stOutput) == TAVRIN_TRUE)
        ++iOutputs;
    EXPECT_EQ(TAVRIN_FindCloseVideoOutInfo(pvFind), TAVRIN_TRUE);
    EXPECT_EQ(iOutputs, 4);
    EXPECT_EQ(stOutput.dwVideoOutID, 4);
    EXPECT_EQ(stOutput.astResolution[2].dwWidth, 3840);

    // Both calls take the height before the width, and both are pointers to the same type, so a
    // swap would compile.
    int32_t dwHeight = 720;
    int32_t dwWidth = 1280;
    ASSERT_EQ(TAVRIN_SetDMCVideoOutCfg(pvUser, &dwHeight, &dwWidth), TAVRIN_TRUE) << TAVRIN_GetLastError();
    // Cleared, so the values compared below have to come from the controller.
    dwHeight = dwWidth = 0;
    ASSERT_EQ(TAVRIN_GetDMCVideoOutCfg(pvUser, &dwHeight, &dwWidth), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(dwWidth, 1280);
    EXPECT_EQ(dwHeight, 720);
    // A resolution that the outputs do not offer is refused.
    dwHeight = 700;
    // The width is still the 1280 that was read back, so the pair refused is 1280 x 700.
    EXPECT_EQ(TAVRIN_SetDMCVideoOutCfg(pvUser, &dwHeight, &dwWidth), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_Logout(pvUser), TAVRIN_TRUE);
}

// Shared with the callback through a global, since the callback is registered with a null user
// pointer. It is set to zero before the replay starts.
std::atomic<int> g_iReplayFrames{0};

void countReplayFrame(void*, const tagTAVRINParseVideoData*, void*)
{
    ++g_iReplayFrames;
}

TEST_F(TavrinSim, TheWallControllerReplaysASourceIntoAPaneThatItHas)
{
    const SimProgram oSim({"--kind", "dmc"});
    tagTAVRINDeviceInfo stInfo{};
    void* pvUser = login(oSim, stInfo);
    ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
    const auto pstWall = std::make_unique<tagTAVRINTVWallCfg>();
    std::strcpy(pstWall->szVideoWallName, "Hall");
    // A wall of one screen. No output is bound to it, and the creation is expected to succeed
    // without one.
    pstWall->dwRowNum = pstWall->dwColumnNum = 1;
    pstWall->dwScreenRatio = TAVRIN_DMC_RATIO_16TO9;
    ASSERT_EQ(TAVRIN_CreateTVWallCfg(pvUser, 1, pstWall.get()), TAVRIN_TRUE) << TAVRIN_GetLastError();
    tagTAVRINSenceWndInfo stWindow{};
    stWindow.dwVideoWallID = pstWall->dwVideoWallID;
    stWindow.dwRightDownX = 1920;
    stWindow.dwRightDownY = 1080;
    stWindow.dwPaneNum = 4;
    // The list points at stWindow, so the id that the creation gives is written there and can be
    // used for the replay below.
    tagTAVRINSenceWndList stWindows{1, &stWindow};
    ASSERT_EQ(TAVRIN_CreateSceneWnd(pvUser, 1, &stWindows), TAVRIN_TRUE) << TAVRIN_GetLastError();

    // The controller holds the minute of picture that began an hour before it started.
    tagTAVRINDMCPlaybackInfo stSource{};
    stSource.dwPort = 554;
    // The range has to lie inside the minute held. With a set-up of 3 s it runs from 8 s to 38 s
    // after the minute's start; it still fits as long as the set-up takes no more than 25 s.
    stSource.tBeginTime = static_cast<int64_t>(std::time(nullptr)) - 3600 + 5;
    stSource.tEndTime = stSource.tBeginTime + 30;
    stSource.dwLinkMode = 1;
    std::strcpy(stSource.szIPAddr, "127.0.0.9");
    std::strcpy(stSource.szUserName, "viewer");
    std::strcpy(stSource.szPassword, "Src-Pa55");
    g_iReplayFrames = 0;
    // Pane 2 of the four that the window was created with.
    void* pvPlay = TAVRIN_StartDMCPlayback(pvUser, 1, pstWall->dwVideoWallID, stWindow.dwWndID, 2, &stSource);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    // Registered once the replay is running, so frames that came before this call are not counted.
    ASSERT_EQ(TAVRIN_SetPlayParseCB(pvPlay, countReplayFrame, 1, nullptr), TAVRIN_TRUE);
    // More than ten frames show that the replay goes on after its first picture.
    EXPECT_TRUE(test_support::waitFor([] { return g_iReplayFrames > 10; }));
    EXPECT_EQ(TAVRIN_StopDMCPlayback(pvPlay), TAVRIN_TRUE);

    // A pane that the window lacks, and a window that the wall lacks, are refused.
    EXPECT_EQ(TAVRIN_StartDMCPlayback(pvUser, 1, pstWall->dwVideoWallID, stWindow.dwWndID, 5, &stSource), nullptr);
    // Any error code will do here; the case only asks that the refusal sets one.
    EXPECT_NE(TAVRIN_GetLastError(), 0);
    // Only one window was created, so the next id names none. The pane is a valid one, which
    // leaves the window as the reason for the refusal.
    EXPECT_EQ(TAVRIN_StartDMCPlayback(pvUser, 1, pstWall->dwVideoWallID, stWindow.dwWndID + 1, 1, &stSource), nullptr);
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
    // Goes in as the number of entries that astList can hold and comes back as the number of
    // alarms taken.
    int32_t dwCount = 4;
    ASSERT_EQ(TAVRIN_PullAlarm(pvUser, 8, &dwCount, astList), TAVRIN_TRUE) << TAVRIN_GetLastError();
    // Asserted before the first entry is read; an untouched array would hold only zeros.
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
    // Runs a whole search and returns the number of files found. A null handle is recorded as a
    // failure and gives 0, so a range without recordings is expected to yield a handle that holds
    // no entries.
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
    // Taken once, so that the ranges below share the same end. Of recordings that lie about one,
    // two and three hours back, 24 hours take in all three and 90 minutes only the newest.
    const int64_t llNow = static_cast<int64_t>(std::time(nullptr));
    // A range shortly after the start of Unix time, far from any recording.
    EXPECT_EQ(found(1000, 2000), 0);
    EXPECT_EQ(found(llNow - 24 * 3600, llNow), 3);
    // The recordings lie an hour apart, the last about an hour ago.
    EXPECT_EQ(found(llNow - 90 * 60, llNow), 1);
    EXPECT_EQ(TAVRIN_Logout(pvUser), TAVRIN_TRUE);
}

TEST(TavrinSimCommandLine, RefusesAnAddressThatIsNoLoopbackLiteralAndAnEmptyUser)
{
    // Each row has one bad value: text in place of a number, a part above 255, a trailing blank,
    // an ordinary private address, the IPv6 neighbour of ::1, and an empty name.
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
        // The program has to end by itself with status 1. The bad value is printed with a failure
        // to tell the rows apart.
        EXPECT_EQ(oSim.exitStatus(), 1) << c.args[1] << ": " << oSim.listing();
        EXPECT_NE(oSim.listing().find(c.says), std::string::npos) << c.args[1] << ": " << oSim.listing();
    }
}

/** The device service address that a unicast Probe to `strAddress` is answered with; empty without an answer. */
std::string probeAnswer(const std::string& strAddress)
{
    // SOCK_CLOEXEC keeps the socket from being inherited by a program that is started while it is
    // open.
    const int iSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in stTo{};
    stTo.sin_family = AF_INET;
    // 3702 is the port of WS-Discovery.
    stTo.sin_port = htons(3702);
    inet_pton(AF_INET, strAddress.c_str(), &stTo.sin_addr);
    // The Probe is empty: it names no types or scopes, so it does not narrow down which devices
    // may answer.
    const std::string strProbe =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:w=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
        "xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\"><e:Header><w:MessageID>"
        "urn:uuid:0d5e3c4a-1b2c-4d5e-8f90-a1b2c3d4e5f6</w:MessageID><w:To>urn:schemas-xmlsoap-org:ws:2005:04:discovery"
        "</w:To><w:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe</w:Action></e:Header><e:Body>"
        "<d:Probe/></e:Body></e:Envelope>";
    std::string strAnswer;
    // Waits for an answer only if the whole datagram was sent; otherwise the answer stays empty.
    if (sendto(iSocket, strProbe.data(), strProbe.size(), 0, reinterpret_cast<const sockaddr*>(&stTo), sizeof stTo) ==
        static_cast<ssize_t>(strProbe.size())) {
        pollfd stWait{iSocket, POLLIN, 0};
        // Larger than the largest UDP payload, so an answer is never cut off.
        char szReply[65536];
        // Waits up to 5 s. A timeout gives 0 and an error -1, and both leave the answer empty.
        if (poll(&stWait, 1, 5000) == 1) {
            const ssize_t iGot = recv(iSocket, szReply, sizeof szReply, 0);
            strAnswer.assign(szReply, iGot > 0 ? static_cast<std::size_t>(iGot) : 0);
        }
    }
    close(iSocket);
    // The search text leaves out the opening bracket and the prefix, so it matches whatever prefix
    // the answer uses. Its length is the 7 used below: from "XAddrs>abc<" the part returned is the
    // three characters "abc".
    const std::size_t uiBegin = strAnswer.find("XAddrs>");
    const std::size_t uiEnd = strAnswer.find('<', uiBegin);
    return uiBegin == std::string::npos || uiEnd == std::string::npos
               ? ""
               : strAnswer.substr(uiBegin + 7, uiEnd - uiBegin - 7);
}

/** The first device service address of a listing. */
std::string serviceOf(const SimProgram& oSim)
{
    // The address ends at the next blank or line end. If neither follows, the length becomes very
    // large and substr stops at the end of the listing.
    const std::size_t uiBegin = oSim.listing().find("http://");
    return uiBegin == std::string::npos
               ? ""
               : oSim.listing().substr(uiBegin, oSim.listing().find_first_of(" \n", uiBegin) - uiBegin);
}

TEST(TavrinSimCommandLine, OfTwoOnOneAddressTheFirstAnswersProbesAndTheSecondSaysItDoesNot)
{
    // An address of this process's own: two of these tests at once would take each other's probe port.
    const std::string& strAddress = test_support::ownLoopback();
    // Has to be started before the second one: whichever comes first takes the probe port of the
    // address.
    const SimProgram oFirst({"-a", strAddress});
    ASSERT_NE(oFirst.listing().find("Probes to " + strAddress + " port 3702 are answered."), std::string::npos)
        << oFirst.listing();
    const SimProgram oSecond({"-a", strAddress, "--kind", "plain"});
    EXPECT_EQ(oSecond.listing().find("are answered"), std::string::npos) << oSecond.listing();
    EXPECT_NE(oSecond.listing().find("Another tavrin-sim answers the probes to " + strAddress), std::string::npos)
        << oSecond.listing();

    const std::string strFirst = serviceOf(oFirst);
    // Without this check an empty address and a probe without an answer would compare as equal
    // below.
    ASSERT_FALSE(strFirst.empty()) << oFirst.listing();
    // The answer has to name the first program's service, which also shows that the second did not
    // take over the port.
    EXPECT_EQ(probeAnswer(strAddress), strFirst) << "the second: " << serviceOf(oSecond);
}

TEST(TavrinSimCommandLine, AProgramThatDoesNotListInTimeIsKilledAndTheTestSaysSo)
{
    // No program loads its libraries and starts its devices within a millisecond.
    testing::TestPartResultArray failures;
    // Both are declared outside the inner block, so that they can be checked after the reporter is
    // gone.
    pid_t iPid = -1;
    bool bGone = false;
    const auto tStart = std::chrono::steady_clock::now();
    {
        // Catches the failure that SimProgram records on this thread, which would otherwise fail
        // this case. A check made inside the block would be caught as well, so the block only
        // collects values and the checks follow after it.
        const testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        const SimProgram oSim({"--kind", "live"}, std::chrono::milliseconds(1));
        // Signal 0 sends nothing and only asks whether the process exists. A killed process that
        // nobody has waited for still counts as existing, so ESRCH shows that it was also reaped.
        iPid = oSim.pid();
        // It was killed and waited for before the helper returned: its id names no process.
        bGone = kill(iPid, 0) == -1 && errno == ESRCH;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(10));
    // A positive id shows that a program was really started; with -1 the kill above would have
    // asked about other processes.
    ASSERT_GT(iPid, 0);
    EXPECT_TRUE(bGone);
    // Exactly one failure is expected, and the message is read only once it is known to be there.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("did not list its devices within 1 ms"),
              std::string::npos)
        << failures.GetTestPartResult(0).message();
}

} // namespace
