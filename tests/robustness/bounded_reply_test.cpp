// What a device cannot do to the host program with its replies: hold a call past its time-outs, or have a value
// taken that no field can hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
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

    LogCapture m_oLog;
    std::unique_ptr<sim::OnvifDevice> m_pDevice;
    void* m_pvUser = nullptr;
};

TEST_F(BoundedReply, ALoginGivesEachOfItsRequestsItsOwnBound)
{
    device().http().setFault(sim::Fault::Trickle);
    const Clock::time_point tStart = Clock::now();
    EXPECT_EQ(logIn(), nullptr);
    const Clock::duration took = Clock::now() - tStart;
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_SOAP_TRANSPORT);
    const std::size_t uiRequests = m_pDevice->http().requests().size();
    ASSERT_GT(uiRequests, 0u);
    EXPECT_LT(took, static_cast<int>(uiRequests) * kExchangeBound)
        << uiRequests << " requests took " << std::chrono::duration<double>(took).count() << " s";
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

TEST_F(BoundedReply, APtzPositionOutsideItsRangeFails)
{
    struct Row {
        float fPan, fTilt, fZoom;
        bool bRead;
    };
    const Row astRows[] = {
        {1, -1, 1, true},         {0, 0, 0, true},       {kNaN, 0, 0, false},
        {kInfinity, 0, 0, false}, {2.1e9F, 0, 0, false}, {0, -1.5F, 0, false},
        {0, 0, 1.5F, false},      {0, 0, -0.5F, false},  {0, -kInfinity, 0, false},
    };
    for (const Row& stRow : astRows) {
        SCOPED_TRACE(testing::Message() << stRow.fPan << " " << stRow.fTilt << " " << stRow.fZoom);
        if (m_pvUser)
            TAVRIN_Logout(m_pvUser);
        sim::OnvifConfig stConfig(sim::DeviceKind::PlainCamera);
        stConfig.model.ptz.pan = stRow.fPan;
        stConfig.model.ptz.tilt = stRow.fTilt;
        stConfig.model.ptz.zoom = stRow.fZoom;
        device(stConfig);
        ASSERT_NE(logIn(), nullptr) << TAVRIN_GetLastError();
        tagTAVRINPTZStatus stStatus{};
        EXPECT_EQ(get(TAVRIN_GET_PTZSTATUS, stStatus), stRow.bRead ? TAVRIN_TRUE : TAVRIN_FALSE);
        if (stRow.bRead)
            EXPECT_EQ(stStatus.fPanTiltX, stRow.fPan);
        else
            EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_SOAP_TRANSPORT);
    }
}

TEST_F(BoundedReply, AnImagingOrEncoderValueOutsideItsRangeFails)
{
    const auto read = [this](std::uint32_t uiCommand) {
        tagTAVRINImagingSetting stImaging{};
        tagTAVRINVideoStreamInfo stStream{};
        return uiCommand == TAVRIN_GET_IMAGECFG ? get(uiCommand, stImaging) : get(uiCommand, stStream);
    };
    device();
    ASSERT_NE(logIn(), nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(read(TAVRIN_GET_IMAGECFG), TAVRIN_TRUE);
    EXPECT_EQ(read(TAVRIN_GET_STREAMCFG), TAVRIN_TRUE);
    struct Row {
        const char* pszName;
        std::function<void(sim::DeviceModel&)> fnSpoil;
        std::uint32_t uiCommand;
    };
    const Row astRows[] = {
        {"brightness NaN", [](sim::DeviceModel& m) { m.imaging.brightness = kNaN; }, TAVRIN_GET_IMAGECFG},
        {"contrast INF", [](sim::DeviceModel& m) { m.imaging.contrast = kInfinity; }, TAVRIN_GET_IMAGECFG},
        {"saturation above its range", [](sim::DeviceModel& m) { m.imaging.colorSaturation = 2.1e9F; },
         TAVRIN_GET_IMAGECFG},
        {"sharpness below its range", [](sim::DeviceModel& m) { m.imaging.sharpness = -1; }, TAVRIN_GET_IMAGECFG},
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
