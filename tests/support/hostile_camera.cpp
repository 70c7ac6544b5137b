/*
 * Plays the library against a hostile RTSP server by way of a simulated ONVIF camera that carries
 * the server's port and credentials. start() builds server and camera, logs in and sets the alarm
 * callback; live() and playback() then open the server's URL. Packets are counted in the fixture,
 * which onPacket() gets as its user pointer, while alarms go to one mutex-guarded list for the
 * process. TearDown() goes the other way: play, login, library, camera, server.
 */
#include "support/hostile_camera.h"

#include <mutex>

#include "support/wait_for.h"
#include "tavrin/TavrinSDK.h"

namespace test_support {

namespace {

std::mutex g_oAlarmMutex;
// Outlives each test, so SetUp() clears it; start() does not, and alarms of an earlier start() in
// the same test remain.
std::vector<HostileCamera::Alarm> g_vecAlarms;

} // namespace

void HostileCamera::clearAlarms()
{
    std::lock_guard<std::mutex> guard(g_oAlarmMutex);
    g_vecAlarms.clear();
}

void HostileCamera::SetUp()
{
    clearAlarms();
    ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE);
    tagTAVRINRevTimeout stTimeout{};
    stTimeout.dwRevTimeOut = kRequestSeconds;
    stTimeout.dwFileReportTimeOut = 60;
    ASSERT_EQ(TAVRIN_SetRevTimeOut(&stTimeout), TAVRIN_TRUE);
}

void HostileCamera::TearDown()
{
    stopPlay();
    if (m_pvUser) {
        EXPECT_EQ(TAVRIN_Logout(m_pvUser), TAVRIN_TRUE);
    }
    m_pvUser = nullptr;
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    m_pCamera.reset();
    m_pServer.reset();
}

void HostileCamera::start(const HostileRtspServer::Options& options)
{
    // A test may start again: the old play and login end while their camera and server still
    // exist, because assigning the new server destroys the old one.
    stopPlay();
    if (m_pvUser) {
        EXPECT_EQ(TAVRIN_Logout(m_pvUser), TAVRIN_TRUE);
    }
    m_pvUser = nullptr;
    m_pCamera.reset();
    m_pServer = std::make_unique<HostileRtspServer>(options);
    ASSERT_TRUE(m_pServer->running());
    sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
    stConfig.user = options.strUser;
    stConfig.password = options.strPassword;
    stConfig.rtspPort = static_cast<std::uint16_t>(m_pServer->port());
    m_pCamera = std::make_unique<sim::OnvifDevice>(stConfig);
    ASSERT_TRUE(m_pCamera->running());
    tagTAVRINDeviceInfo stDevice{};
    m_pvUser = TAVRIN_Login("127.0.0.1", static_cast<int16_t>(m_pCamera->port()), options.strUser.c_str(),
                            options.strPassword.c_str(), &stDevice);
    ASSERT_NE(m_pvUser, nullptr) << TAVRIN_GetLastError();
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(m_pvUser, &HostileCamera::onAlarm, nullptr), TAVRIN_TRUE);
}

void* HostileCamera::live(int iLinkMode)
{
    tagTAVRINPreviewInfo stInfo{};
    stInfo.dwChannelID = 1;
    stInfo.dwLinkMode = iLinkMode;
    stInfo.dwStreamMode = 2;
    // Zeroed before the stream opens, so that no early packet is lost from the count. m_lLargest
    // is not reset and spans all plays of the test.
    m_iPackets = 0;
    m_bPlayback = false;
    m_pvPlay = TAVRIN_RealPlayByUrl(m_pvUser, m_pServer->url().c_str(), &stInfo, &HostileCamera::onPacket, this);
    return m_pvPlay;
}

void* HostileCamera::playback(int32_t iLinkMode, bool bByClock)
{
    tagTAVRINPlayBackCond stCond{};
    stCond.channelID = 1;
    // By the clock the range is 1796083260 to 1796083320; both bounds zero ask for no range.
    stCond.beginTime = bByClock ? kBegin : 0;
    stCond.endTime = bByClock ? kEnd : 0;
    stCond.linkMode = iLinkMode;
    m_iPackets = 0;
    m_bPlayback = true;
    m_pvPlay = TAVRIN_PlayBackByUrl(m_pvUser, m_pServer->url().c_str(), &stCond);
    if (m_pvPlay) {
        EXPECT_EQ(TAVRIN_SetPlayDataCallBack(m_pvPlay, &HostileCamera::onPacket, 1, this), TAVRIN_TRUE);
    }
    return m_pvPlay;
}

void HostileCamera::stopPlay()
{
    // Each kind of handle has its own stop call, and m_bPlayback remembers which. A null handle is
    // skipped, so stopping twice does nothing.
    if (m_pvPlay)
        m_bPlayback ? TAVRIN_StopPlayBack(m_pvPlay) : TAVRIN_StopRealPlay(m_pvPlay);
    m_pvPlay = nullptr;
}

bool HostileCamera::packetsFlow()
{
    const long lBefore = m_iPackets;
    // Six more packets are needed: from 100, the wait ends at 106.
    return waitFor([&] { return m_iPackets > lBefore + 5; }, std::chrono::seconds(2));
}

uint32_t HostileCamera::position()
{
    uint32_t uiTime = 0;
    EXPECT_EQ(TAVRIN_PlayBackControl(m_pvPlay, TAVRIN_PLAY_CTRL_GETPLAYTIME, &uiTime), TAVRIN_TRUE);
    return uiTime;
}

int32_t HostileCamera::speed()
{
    int32_t iSpeed = 0;
    EXPECT_EQ(TAVRIN_PlayBackControl(m_pvPlay, TAVRIN_PLAY_CTRL_GETPLAYSPEED, &iSpeed), TAVRIN_TRUE);
    return iSpeed;
}

int32_t HostileCamera::setSpeed(int32_t iSpeed)
{
    return TAVRIN_PlayBackControl(m_pvPlay, TAVRIN_PLAY_CTRL_SETPLAYSPEED, &iSpeed);
}

int32_t HostileCamera::jump(long long llTime)
{
    int32_t iTime = static_cast<int32_t>(llTime);
    return TAVRIN_PlayBackControl(m_pvPlay, TAVRIN_PLAY_CTRL_SETPLAYTIME, &iTime);
}

std::vector<HostileCamera::Alarm> HostileCamera::alarmsOf(int32_t iType)
{
    std::lock_guard<std::mutex> guard(g_oAlarmMutex);
    std::vector<Alarm> vecFound;
    for (const Alarm& alarm : g_vecAlarms)
        if (alarm.iType == iType)
            vecFound.push_back(alarm);
    return vecFound;
}

std::vector<int32_t> HostileCamera::alarmTypes()
{
    std::lock_guard<std::mutex> guard(g_oAlarmMutex);
    std::vector<int32_t> vecTypes;
    for (const Alarm& alarm : g_vecAlarms)
        vecTypes.push_back(alarm.iType);
    return vecTypes;
}

void HostileCamera::onPacket(void*, const uint8_t*, int32_t iLength, int32_t, void* pvUser)
{
    auto* pSelf = static_cast<HostileCamera*>(pvUser);
    ++pSelf->m_iPackets;
    // A failed exchange reloads lLargest, so the loop ends as soon as another thread has stored a
    // value at least as large.
    long lLargest = pSelf->m_lLargest;
    while (iLength > lLargest && !pSelf->m_lLargest.compare_exchange_weak(lLargest, iLength)) {
    }
}

void HostileCamera::onAlarm(void*, int32_t, tagTAVRINAlarmInfo stInfo, void*, int32_t, void*)
{
    std::lock_guard<std::mutex> guard(g_oAlarmMutex);
    // The time is taken under the lock, so the times never decrease along the list.
    g_vecAlarms.push_back({stInfo.dwAlarmType, std::chrono::steady_clock::now()});
}

} // namespace test_support
