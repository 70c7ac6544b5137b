// What a device cannot do to the host program with its replies: hold a call past its time-outs, or have a value
// taken that no field can hold.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "base/log_capture.h"
#include "simulator/http_server.h"
#include "simulator/onvif_device.h"
#include "simulator/reply_mutator.h"
#include "simulator/soap_record.h"
#include "tavrin/TavrinSDK.h"

namespace {

using Clock = std::chrono::steady_clock;

// The shortest receive time-out that an application may set, so that the tests wait as little as they can.
constexpr int kTimeOut = 3;
// A connection on the loopback is made at once; what is left of the connect time-out is slack for a slow build.
constexpr auto kExchangeBound = std::chrono::seconds(2 * kTimeOut);

/** Holds the SOAP recording back while it lives, for replies that break the schemas or would swamp the check. */
class RecordingHold {
public:
    RecordingHold() { sim::holdSoapRecording(); }
    ~RecordingHold() { sim::releaseSoapRecording(); }
    RecordingHold(const RecordingHold&) = delete;
    RecordingHold& operator=(const RecordingHold&) = delete;
};

/** The library initialised with the shortest time-outs, and a device to log in to with them. */
class BoundedReply : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TAVRIN_Init(), 1);
        tagTAVRINRevTimeout stTimeOut{};
        stTimeOut.dwRevTimeOut = kTimeOut;
        stTimeOut.dwFileReportTimeOut = 30;
        ASSERT_EQ(TAVRIN_SetRevTimeOut(&stTimeOut), TAVRIN_TRUE);
    }
    void TearDown() override
    {
        if (m_pDevice) {
            m_pDevice->http().setFault(sim::Fault::None);
            m_pDevice->http().setReplyFilter({});
        }
        if (m_pvUser)
            TAVRIN_Logout(m_pvUser);
        tagTAVRINRevTimeout stTimeOut{};
        stTimeOut.dwRevTimeOut = 5;
        stTimeOut.dwFileReportTimeOut = 60;
        TAVRIN_SetRevTimeOut(&stTimeOut);
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    }
    sim::OnvifDevice& device(sim::OnvifConfig stConfig = sim::OnvifConfig(sim::DeviceKind::PlainCamera))
    {
        m_pDevice = std::make_unique<sim::OnvifDevice>(std::move(stConfig));
        // A byte every 10 ms, when it trickles: each read is quick, a whole reply takes half a minute and more.
        m_pDevice->http().setTrickleInterval(std::chrono::milliseconds(10));
        return *m_pDevice;
    }
    /** TAVRIN_Login_All to the device; the handle is logged out at the end. */
    void* logIn()
    {
        tagTAVRINDeviceInfo stInfo{};
        m_pvUser = TAVRIN_Login_All(m_pDevice->address().c_str(), static_cast<std::int16_t>(m_pDevice->port()),
                                    m_pDevice->config().user.c_str(), m_pDevice->config().password.c_str(), &stInfo);
        return m_pvUser;
    }
    /** A command code's get into a record of its size; TRUE or FALSE. */
    template <class Record>
    std::int32_t get(std::uint32_t uiCommand, Record& stRecord)
    {
        std::uint32_t uiReturned = 0;
        return TAVRIN_GetDevConfig(m_pvUser, 1, uiCommand, &stRecord, sizeof stRecord, &uiReturned);
    }

    /**
     * Makes the device's replies say `to` where they match `from` (a regular expression; `to` may name its groups as
     * $1); nothing changes while `from` is null.
     */
    void sendInstead(const char* from, const char* to)
    {
        if (!from)
            return;
        m_pDevice->http().setReplyFilter(
            [oFrom = std::regex(from), strTo = std::string(to)](const sim::Request&, sim::Reply& stReply) {
                stReply.body = std::regex_replace(stReply.body, oFrom, strTo);
            });
    }

    /** Whether a message after the first `uiFrom` holds `text`. */
    bool loggedSince(std::size_t uiFrom, const std::string& text) const
    {
        const std::vector<std::string> vecAll = m_oLog.all();
        return std::any_of(vecAll.begin() + static_cast<std::ptrdiff_t>(std::min(uiFrom, vecAll.size())), vecAll.end(),
                           [&](const std::string& strMessage) { return strMessage.find(text) != std::string::npos; });
    }

    LogCapture m_oLog;
    std::unique_ptr<sim::OnvifDevice> m_pDevice;
    void* m_pvUser = nullptr;
};

/** Holds back every reply that it is given until it is released, as a device that stalls. */
class Stall {
public:
    void release()
    {
        const std::lock_guard<std::mutex> oGuard(m_oMutex);
        m_bReleased = true;
        m_oReleased.notify_all();
    }
    void hold()
    {
        std::unique_lock<std::mutex> oLock(m_oMutex);
        m_oReleased.wait_for(oLock, std::chrono::minutes(1), [this] { return m_bReleased; });
    }

private:
    std::mutex m_oMutex;
    std::condition_variable m_oReleased;
    bool m_bReleased = false;
};

/** A loopback port whose queue of connections is full: a new connection is neither accepted nor refused. */
class DeafPort {
public:
    DeafPort()
    {
        sockaddr_in stAddr{};
        stAddr.sin_family = AF_INET;
        stAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t uiLength = sizeof stAddr;
        m_iListener = socket(AF_INET, SOCK_STREAM, 0);
        // With a backlog of 0 the one connection below fills the queue, and the SYN of any other is dropped.
        if (bind(m_iListener, reinterpret_cast<sockaddr*>(&stAddr), sizeof stAddr) != 0 ||
            listen(m_iListener, 0) != 0 ||
            getsockname(m_iListener, reinterpret_cast<sockaddr*>(&stAddr), &uiLength) != 0)
            return;
        m_iFiller = socket(AF_INET, SOCK_STREAM, 0);
        if (connect(m_iFiller, reinterpret_cast<sockaddr*>(&stAddr), sizeof stAddr) == 0)
            m_iPort = ntohs(stAddr.sin_port);
    }
    ~DeafPort()
    {
        close(m_iFiller);
        close(m_iListener);
    }
    DeafPort(const DeafPort&) = delete;
    DeafPort& operator=(const DeafPort&) = delete;

    int port() const { return m_iPort; }

private:
    int m_iListener = -1;
    int m_iFiller = -1;
    int m_iPort = 0;
};

// The SOAP operations of a login whose replies it can do without.
constexpr const char* kOptional[] = {"GetNetworkProtocols", "GetDigitalInputs", "GetRelayOutputs"};

// However many exchanges a login makes and however the device answers them, the login ends within the connect
// time-out and the request time-out together; when only the exchanges that it can do without stall, it succeeds.
TEST_F(BoundedReply, ALoginEndsWithinItsConnectAndRequestTimeOuts)
{
    // Both time-outs are the receive time-out; the rest is slack for a loaded machine.
    const auto bound = std::chrono::seconds(2 * kTimeOut + 2);
    const auto timed = [](const std::function<void*()>& fnLogIn, void*& pvUser) {
        const Clock::time_point tStart = Clock::now();
        pvUser = fnLogIn();
        return Clock::now() - tStart;
    };
    {
        SCOPED_TRACE("every reply trickles");
        device().http().setFault(sim::Fault::Trickle);
        void* pvUser = nullptr;
        const Clock::duration took = timed([this] { return logIn(); }, pvUser);
        EXPECT_EQ(pvUser, nullptr);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_SOAP_TRANSPORT);
        EXPECT_LT(took, bound) << std::chrono::duration<double>(took).count() << " s";
        m_pDevice->http().setFault(sim::Fault::None);
    }
    {
        SCOPED_TRACE("the exchanges that a login can do without stall");
        const auto pStall = std::make_shared<Stall>();
        sim::OnvifDevice& oDevice = device();
        // The web page, the key and the HYLA device type are answered, late; so are the ports and the alarm
        // inputs and outputs. The ONVIF login, the scopes and the channels answer at once.
        for (const char* pszPath : {"/Version.html", "/HYLA/V1.0/System/Security/RSA", "/HYLA/V1.0/System/DeviceInfo"})
            oDevice.http().setReply("GET", pszPath, sim::Reply{});
        oDevice.http().setReplyFilter([pStall](const sim::Request& stRequest, sim::Reply&) {
            const bool bOptional =
                stRequest.path.rfind("/onvif/", 0) != 0 ||
                std::any_of(std::begin(kOptional), std::end(kOptional), [&](const char* pszOperation) {
                    return stRequest.body.find(pszOperation) != std::string::npos;
                });
            if (bOptional)
                pStall->hold();
        });
        void* pvUser = nullptr;
        const Clock::duration took = timed([this] { return logIn(); }, pvUser);
        EXPECT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
        EXPECT_LT(took, bound) << std::chrono::duration<double>(took).count() << " s";
        if (pvUser) {
            tagTAVRINDeviceBasicInfo stInfo{};
            m_pvUser = pvUser;
            EXPECT_EQ(get(TAVRIN_GET_DEVICECFG, stInfo), TAVRIN_TRUE) << "the logged-in device cannot be reached";
        }
        pStall->release();
    }
    {
        SCOPED_TRACE("no connection is accepted");
        const DeafPort oDeaf;
        ASSERT_NE(oDeaf.port(), 0);
        tagTAVRINDeviceInfo stInfo{};
        void* pvUser = nullptr;
        const Clock::duration took = timed(
            [&] {
                return TAVRIN_Login_All("127.0.0.1", static_cast<std::int16_t>(oDeaf.port()), "admin", "pass", &stInfo);
            },
            pvUser);
        EXPECT_EQ(pvUser, nullptr);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_SOAP_TRANSPORT);
        EXPECT_LT(took, bound) << std::chrono::duration<double>(took).count() << " s";
    }
}

TEST_F(BoundedReply, ATrickledCallEndsWithinItsTimeOuts)
{
    device();
    ASSERT_NE(logIn(), nullptr) << TAVRIN_GetLastError();
    struct Call {
        const char* pszName;
        std::function<std::int32_t()> fnCall;
    };
    const std::vector<Call> vecCalls = {
        {"TAVRIN_GET_DEVICECFG",
         [this] {
             tagTAVRINDeviceBasicInfo stInfo{};
             return get(TAVRIN_GET_DEVICECFG, stInfo);
         }},
        {"TAVRIN_GetStreamUrl",
         [this] {
             char szUrl[260] = {};
             return TAVRIN_GetStreamUrl(m_pvUser, 1, 0, szUrl);
         }},
    };
    m_pDevice->http().setFault(sim::Fault::Trickle);
    for (const Call& stCall : vecCalls) {
        const Clock::time_point tStart = Clock::now();
        EXPECT_EQ(stCall.fnCall(), TAVRIN_FALSE) << stCall.pszName;
        const Clock::duration took = Clock::now() - tStart;
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_SOAP_TRANSPORT) << stCall.pszName;
        EXPECT_LT(took, kExchangeBound) << stCall.pszName << " took " << std::chrono::duration<double>(took).count()
                                        << " s";
    }
}

TEST_F(BoundedReply, AReplyThatIsCutOrSaysNothingFails)
{
    device();
    ASSERT_NE(logIn(), nullptr) << TAVRIN_GetLastError();
    tagTAVRINDeviceBasicInfo stInfo{};
    ASSERT_EQ(get(TAVRIN_GET_DEVICECFG, stInfo), TAVRIN_TRUE);

    // The connection ends before the last chunk: what the body says is whole, the message is not.
    m_pDevice->http().setFault(sim::Fault::CutChunked, "/onvif/device_service");
    EXPECT_EQ(get(TAVRIN_GET_DEVICECFG, stInfo), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_SOAP_TRANSPORT);
    m_pDevice->http().setFault(sim::Fault::None);

    sim::SoapReply stEmpty;
    stEmpty.body = sim::envelope("<tds:GetDeviceInformationResponse/>");
    stEmpty.label = "NoDeviceInformation";
    m_pDevice->setReply("GetDeviceInformation", stEmpty);
    EXPECT_EQ(get(TAVRIN_GET_DEVICECFG, stInfo), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
}

TEST_F(BoundedReply, ATokenLongerThanAReferenceTokenIsNeverSentBack)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::Recorder);
    stConfig.search = true;
    const long long llDay = 1796083200;
    stConfig.model.recordings = {{"Rec_A", "VideoSource_1", llDay + 60, llDay + 600, {"Normal"}}};
    device(stConfig);
    ASSERT_NE(logIn(), nullptr) << TAVRIN_GetLastError();
    const RecordingHold oHold; // a token of 65 characters is no reference token
    for (const std::size_t uiLength : {64, 65}) {
        SCOPED_TRACE(uiLength);
        m_pDevice->http().setReplyFilter([uiLength](const sim::Request&, sim::Reply& stReply) {
            sim::swellElements(stReply.body, "SearchToken", uiLength);
        });
        m_pDevice->clearRequests();
        tagTAVRINFindCond stCond{};
        stCond.dwChannelID = 1;
        stCond.beginTime = llDay;
        stCond.endTime = llDay + 86400;
        void* pvFind = TAVRIN_FindFile(m_pvUser, &stCond);
        const std::int32_t iError = TAVRIN_GetLastError();
        if (pvFind)
            TAVRIN_FindClose(pvFind);
        std::size_t uiLongest = 0;
        for (const sim::SoapRequest& stRequest : m_pDevice->requests())
            uiLongest = std::max(uiLongest, stRequest.field("SearchToken").size());
        if (uiLength == 64) {
            EXPECT_EQ(uiLongest, 64u) << "a token of the longest length was not read";
        } else {
            // The search that the unreadable reply started cannot be told: it reads as one that did not start.
            EXPECT_EQ(pvFind, nullptr);
            EXPECT_EQ(iError, TAVRIN_E_RECORD_SEARCH_FAILED);
            EXPECT_EQ(uiLongest, 0u) << "a token longer than 64 characters went back";
        }
    }
}

TEST_F(BoundedReply, AReplyBeyondSixteenMegabytesFails)
{
    device();
    ASSERT_NE(logIn(), nullptr) << TAVRIN_GetLastError();
    const RecordingHold oHold;
    sim::SoapReply stHuge;
    stHuge.body = sim::envelope("<tds:GetDeviceInformationResponse><tds:Manufacturer>M</tds:Manufacturer><tds:Model>" +
                                std::string(17 << 20, 'M') +
                                "</tds:Model><tds:FirmwareVersion>1</tds:FirmwareVersion><tds:SerialNumber>2"
                                "</tds:SerialNumber><tds:HardwareId>3</tds:HardwareId>"
                                "</tds:GetDeviceInformationResponse>");
    stHuge.label = "HugeDeviceInformation";
    m_pDevice->setReply("GetDeviceInformation", stHuge);
    tagTAVRINDeviceBasicInfo stInfo{};
    EXPECT_EQ(get(TAVRIN_GET_DEVICECFG, stInfo), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_SOAP_TRANSPORT);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A position is passed on, held to its space (a camera that reports degrees there gives its ends); one that is no
// number (NaN, or text in place of the number) stays 0, as an absent one does, and is logged; the move status is
// read either way.
TEST_F(BoundedReply, APtzPositionIsHeldToItsSpaceAndTheStatusIsRead)
{
    struct Row {
        float fPan, fTilt, fZoom;
        float fWantedPan, fWantedTilt, fWantedZoom;
        const char* pszSent = nullptr; // what the reply says in place of these words (see sendInstead)
        const char* pszInstead = nullptr;
    };
    const Row astRows[] = {
        {1, -1, 1, 1, -1, 1},
        {0.25F, 0, 0.5F, 0.25F, 0, 0.5F},
        {kNaN, 0.5F, 0.25F, 0, 0.5F, 0.25F},
        {180, -90, 0, 1, -1, 0},
        {kInfinity, 0, 0, 1, 0, 0},
        {2.1e9F, -kInfinity, 0, 1, -1, 0},
        {0, -1.5F, 1.5F, 0, -1, 1},
        {0, 0, -0.5F, 0, 0, 0},
        {0, kNaN, kNaN, 0, 0, 0},
        {0.25F, 0.5F, 0.75F, 0, 0.5F, 0.75F, "x=\"0\\.25\"", "x=\"abc\""},
        {0.25F, 0.5F, 0.75F, 0.25F, 0, 0.75F, "y=\"0\\.5\"", "y=\"\""},
        {0.25F, 0.5F, 0.75F, 0.25F, 0.5F, 0, "x=\"0\\.75\"", "x=\"0,75\""},
    };
    for (const Row& stRow : astRows) {
        SCOPED_TRACE(testing::Message() << stRow.fPan << " " << stRow.fTilt << " " << stRow.fZoom << " "
                                        << (stRow.pszInstead ? stRow.pszInstead : ""));
        if (m_pvUser)
            TAVRIN_Logout(m_pvUser);
        sim::OnvifConfig stConfig(sim::DeviceKind::PlainCamera);
        stConfig.model.ptz.pan = stRow.fPan;
        stConfig.model.ptz.tilt = stRow.fTilt;
        stConfig.model.ptz.zoom = stRow.fZoom;
        stConfig.model.ptz.panTiltMoving = true;
        device(stConfig);
        ASSERT_NE(logIn(), nullptr) << TAVRIN_GetLastError();
        const RecordingHold oHold; // text is no xs:float
        sendInstead(stRow.pszSent, stRow.pszInstead);
        const std::size_t uiLogged = m_oLog.all().size();
        tagTAVRINPTZStatus stStatus;
        std::memset(&stStatus, 0x5a, sizeof stStatus);
        ASSERT_EQ(get(TAVRIN_GET_PTZSTATUS, stStatus), TAVRIN_TRUE) << TAVRIN_GetLastError();
        EXPECT_EQ(stStatus.fPanTiltX, stRow.fWantedPan);
        EXPECT_EQ(stStatus.fPanTiltY, stRow.fWantedTilt);
        EXPECT_EQ(stStatus.fZoomX, stRow.fWantedZoom);
        EXPECT_EQ(stStatus.iPanTiltMoveStatus, 1);
        EXPECT_EQ(stStatus.iZoomMoveStatus, 0);
        if (stRow.pszSent) {
            EXPECT_TRUE(loggedSince(uiLogged, "position is no number"));
        }
    }
}

// A picture value outside the device's own range stands for its nearer end and one that is no number (NaN, text) for
// an absent one (0), and the other values are read all the same. Ranges that bound nothing, and encoder values that no
// field can hold, still make the reply unreadable.
TEST_F(BoundedReply, AnImagingValueOutsideItsRangeIsHeldToItAndTheRestIsRead)
{
    struct Value {
        const char* pszName;
        std::function<void(sim::DeviceModel&)> fnSpoil;
        tagTAVRINImagingSetting stWanted; // contrast, brightness, saturation, sharpness
        const char* pszSent = nullptr;    // what the reply says in place of these words (see sendInstead)
        const char* pszInstead = nullptr;
    };
    const auto keep = [](sim::DeviceModel&) {};
    const Value astValues[] = {
        {"brightness NaN", [](sim::DeviceModel& m) { m.imaging.brightness = kNaN; }, {127, 0, 127, 127, {}}},
        {"contrast INF", [](sim::DeviceModel& m) { m.imaging.contrast = kInfinity; }, {255, 127, 127, 127, {}}},
        {"saturation above its range",
         [](sim::DeviceModel& m) { m.imaging.colorSaturation = 2.1e9F; },
         {127, 127, 255, 127, {}}},
        {"sharpness below its range", [](sim::DeviceModel& m) { m.imaging.sharpness = -1; }, {127, 127, 127, 0, {}}},
        // The device picks its own prefixes.
        {"sharpness as a word", keep, {127, 127, 127, 0, {}}, "(Sharpness>)50<", "$1high<"},
        {"contrast empty", keep, {0, 127, 127, 127, {}}, "(Contrast>)50<", "$1<"},
        {"brightness with a unit", keep, {127, 0, 127, 127, {}}, "(Brightness>)50<", "$1 50 %<"},
    };
    for (const Value& stValue : astValues) {
        SCOPED_TRACE(stValue.pszName);
        if (m_pvUser)
            TAVRIN_Logout(m_pvUser);
        sim::OnvifConfig stConfig(sim::DeviceKind::PlainCamera);
        stValue.fnSpoil(stConfig.model);
        device(stConfig);
        ASSERT_NE(logIn(), nullptr) << TAVRIN_GetLastError();
        const RecordingHold oHold; // text is no xs:float
        sendInstead(stValue.pszSent, stValue.pszInstead);
        const std::size_t uiLogged = m_oLog.all().size();
        tagTAVRINImagingSetting stRead;
        std::memset(&stRead, 0x5a, sizeof stRead);
        ASSERT_EQ(get(TAVRIN_GET_IMAGECFG, stRead), TAVRIN_TRUE) << TAVRIN_GetLastError();
        EXPECT_EQ(stRead.dwContrast, stValue.stWanted.dwContrast);
        EXPECT_EQ(stRead.dwBrightness, stValue.stWanted.dwBrightness);
        EXPECT_EQ(stRead.dwSaturation, stValue.stWanted.dwSaturation);
        EXPECT_EQ(stRead.dwSharpness, stValue.stWanted.dwSharpness);
        EXPECT_EQ(stRead.byRes[0], 0x5a);
        if (stValue.pszSent) {
            EXPECT_TRUE(loggedSince(uiLogged, "is no number"));
        }
    }

    const auto read = [this](std::uint32_t uiCommand) {
        tagTAVRINImagingSetting stImaging{};
        tagTAVRINVideoStreamInfo stStream{};
        return uiCommand == TAVRIN_GET_IMAGECFG ? get(uiCommand, stImaging) : get(uiCommand, stStream);
    };
    struct Row {
        const char* pszName;
        std::function<void(sim::DeviceModel&)> fnSpoil;
        std::uint32_t uiCommand;
    };
    const Row astRows[] = {
        {"a range from NaN", [](sim::DeviceModel& m) { m.imaging.brightnessRange.min = kNaN; }, TAVRIN_GET_IMAGECFG},
        {"a range to minus infinity", [](sim::DeviceModel& m) { m.imaging.contrastRange.max = -kInfinity; },
         TAVRIN_GET_IMAGECFG},
        {"a range whose end comes first",
         [](sim::DeviceModel& m) {
             m.imaging.sharpnessRange = {m.imaging.sharpnessRange.max, m.imaging.sharpnessRange.min};
         },
         TAVRIN_GET_IMAGECFG},
        {"quality NaN", [](sim::DeviceModel& m) { m.profiles[0].quality = kNaN; }, TAVRIN_GET_STREAMCFG},
        {"negative width", [](sim::DeviceModel& m) { m.profiles[0].width = -1920; }, TAVRIN_GET_STREAMCFG},
        {"negative bit rate", [](sim::DeviceModel& m) { m.profiles[0].bitrate = -1; }, TAVRIN_GET_STREAMCFG},
    };
    for (const Row& stRow : astRows) {
        SCOPED_TRACE(stRow.pszName);
        TAVRIN_Logout(m_pvUser);
        sim::OnvifConfig stConfig(sim::DeviceKind::PlainCamera);
        stRow.fnSpoil(stConfig.model);
        device(stConfig);
        ASSERT_NE(logIn(), nullptr) << TAVRIN_GetLastError();
        EXPECT_EQ(read(stRow.uiCommand), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_SOAP_TRANSPORT);
    }
}

} // namespace
