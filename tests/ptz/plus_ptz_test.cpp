// Area zoom and tracks over the plus service, through the ONVIF manager: the simulated camera answers the plus
// service only as a test tells it, and the test reads what came.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/log_capture.h"
#include "onvif/onvifmanage.h"
#include "simulator/onvif_device.h"

namespace {

using ns_OstrelDEV::COnvif;

// The fixture logs a COnvif in to a simulated camera, gives the camera canned plus replies and
// calls the manager's area and track methods directly. Each test then checks the method's return
// code, its output arguments and the request that the camera recorded. Replies belong to the
// device and stay until they are replaced, so a test sets the reply before the call that needs it
// and may swap it halfway. The request log is emptied after login, which leaves only plus traffic
// for last() to read.
const std::string kPlus = "http://www.onvif.org/ver10/plus/wsdl";
const std::string kPlusSchema = "http://www.onvif.org/ver10/plus/schema";

// Wraps the content in the operation's response element inside an envelope. Both prefixes are
// declared there, so the content may use tpl: and tplt: freely. Without content the response
// element has no children, which suffices for operations that return nothing but also serves to
// leave out an expected element.
sim::SoapReply plusReply(const std::string& strOperation, const std::string& strContent = "")
{
    sim::SoapReply stReply;
    stReply.body = sim::envelope("<tpl:" + strOperation + "Response xmlns:tpl=\"" + kPlus + "\" xmlns:tplt=\"" +
                                 kPlusSchema + "\">" + strContent + "</tpl:" + strOperation + "Response>");
    return stReply;
}

class PlusPtzTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_oDevice.running());
        ASSERT_EQ(m_oOnvif.login(m_oDevice.address(), 0, m_oDevice.port(), m_oDevice.config().user,
                                 m_oDevice.config().password),
                  0);
        // These four succeed with a bare response. GetTrackOptions, GetTracks and CreateTrack
        // return data, so the tests that call them set those replies themselves.
        for (const char* pszOperation : {"OperatePtzArea", "DeleteTrack", "OperateTrackRecord", "OperateTrack"})
            m_oDevice.setReply(pszOperation, plusReply(pszOperation));
        m_oDevice.clearRequests();
    }

    // Besides the signature this checks the namespace and the path, so every test that reads its
    // request here also proves that the call went to the plus service.
    sim::SoapRequest last() const
    {
        const std::vector<sim::SoapRequest> vecRequests = m_oDevice.requests();
        if (vecRequests.empty()) {
            ADD_FAILURE() << "nothing was sent";
            return sim::SoapRequest();
        }
        EXPECT_TRUE(vecRequests.back().authorized);
        EXPECT_EQ(vecRequests.back().ns, kPlus);
        EXPECT_EQ(vecRequests.back().path, "/onvif/plus");
        return vecRequests.back();
    }

    static float number(const sim::SoapRequest& stRequest, const char* pszPath)
    {
        // std::stof throws when the text does not start with a number, so an unusable attribute
        // fails the test and is not compared as zero.
        return std::stof(stRequest.field(pszPath));
    }

    // The device is declared before the manager and is therefore destroyed after it.
    sim::OnvifDevice m_oDevice;
    COnvif m_oOnvif;
};

TEST_F(PlusPtzTest, AreaZoomScalesTheAreaAndZoomingOutExchangesItsCorners)
{
    // Coordinates at this level are already centred, and the manager divides them by 5000: -2500
    // becomes -0.5. Zooming out sends the same two points in exchanged places, so the left point
    // becomes (0.5, -0.5).
    const tagTAVRINPtzOperateAreaInfo stArea = {-2500, 2500, 2500, -2500};
    struct {
        int iOperation;
        const char* pszOperation;
        float fLeftX, fLeftY, fRightX, fRightY;
    } const astCases[] = {
        {TAVRIN_PTZ_AREA_ZOOM_IN, "PtzAreaIn", -0.5F, 0.5F, 0.5F, -0.5F},
        {TAVRIN_PTZ_AREA_ZOOM_OUT, "PtzAreaOut", 0.5F, -0.5F, -0.5F, 0.5F},
    };
    for (const auto& c : astCases) {
        SCOPED_TRACE(c.pszOperation);
        ASSERT_EQ(m_oOnvif.operatePTZArea("Profile_1", stArea, c.iOperation), 0);
        const sim::SoapRequest stRequest = last();
        EXPECT_EQ(stRequest.operation, "OperatePtzArea");
        EXPECT_EQ(stRequest.action, kPlus + "/OperatePtzArea");
        EXPECT_EQ(stRequest.field("ProfileToken"), "Profile_1");
        EXPECT_EQ(stRequest.field("Operation"), c.pszOperation);
        EXPECT_FLOAT_EQ(number(stRequest, "Verctors/LeftupPoint/@x"), c.fLeftX);
        EXPECT_FLOAT_EQ(number(stRequest, "Verctors/LeftupPoint/@y"), c.fLeftY);
        EXPECT_FLOAT_EQ(number(stRequest, "Verctors/RightDownPoint/@x"), c.fRightX);
        EXPECT_FLOAT_EQ(number(stRequest, "Verctors/RightDownPoint/@y"), c.fRightY);
        EXPECT_FALSE(stRequest.has("Verctors/LeftupPoint/@space"));
        EXPECT_FALSE(stRequest.has("Verctors/Center"));
    }
}

TEST_F(PlusPtzTest, TrackOptionsReportOneTrackAtMost)
{
    struct {
        const char* pszContent;
        int iResult;
        int iTracks;
    } const astCases[] = {
        {"<tpl:Options><tplt:MaximumNumberOfPTZTracks>4</tplt:MaximumNumberOfPTZTracks>"
         "<tplt:AutoStart>false</tplt:AutoStart></tpl:Options>",
         0, 1},
        {"<tpl:Options><tplt:MaximumNumberOfPTZTracks>0</tplt:MaximumNumberOfPTZTracks>"
         "<tplt:AutoStart>false</tplt:AutoStart></tpl:Options>",
         0, 0},
        {"", 20, 0},
    };
    // A maximum of 4 is reported as 1 and a maximum of 0 as 0. A response without Options gives
    // the code 20 and a count of 0.
    for (const auto& c : astCases) {
        SCOPED_TRACE(c.pszContent);
        m_oDevice.setReply("GetTrackOptions", plusReply("GetTrackOptions", c.pszContent));
        // The start value is none of the expected counts, so the check shows that the method
        // writes the count even when it fails.
        int iTracks = -7;
        EXPECT_EQ(m_oOnvif.getCruiseTrackOptions("Profile_1", iTracks), c.iResult);
        EXPECT_EQ(iTracks, c.iTracks);
    }
}

TEST_F(PlusPtzTest, TheTrackListNamesTheFirstTrackWithAToken)
{
    const std::string strLong(64, 'k');
    // The first track has no token and is passed over. The second has one of 64 characters, of
    // which 63 are kept before the terminator. The third must not be listed.
    m_oDevice.setReply("GetTracks",
                       plusReply("GetTracks", "<tpl:Track><tplt:AutoStart>false</tplt:AutoStart></tpl:Track>"
                                              "<tpl:Track token=\"" +
                                                  strLong + "\"/><tpl:Track token=\"third\"/>"));
    tagTAVRINPtzTrackinfo stTracks;
    // The filler shows what the call leaves alone: the second name must still begin with 'x'
    // afterwards.
    std::memset(&stTracks, 'x', sizeof stTracks);
    ASSERT_EQ(m_oOnvif.getCruiseTracks("Profile_1", stTracks), 0);
    EXPECT_EQ(stTracks.iTrackNum, 1);
    EXPECT_EQ(std::string(stTracks.aszTrackName[0]), strLong.substr(0, 63));
    EXPECT_EQ(stTracks.aszTrackName[1][0], 'x');

    m_oDevice.setReply("GetTracks", plusReply("GetTracks"));
    // An empty list is a success. The structure still holds the count of 1 from the call above, so
    // the 0 must have been written.
    ASSERT_EQ(m_oOnvif.getCruiseTracks("Profile_1", stTracks), 0);
    EXPECT_EQ(stTracks.iTrackNum, 0);
}

TEST_F(PlusPtzTest, ATrackIsCreatedRecordedRunAndDeleted)
{
    m_oDevice.setReply("CreateTrack", plusReply("CreateTrack", "<tpl:TrackToken>Track_0001</tpl:TrackToken>"));
    std::string strToken;
    ASSERT_EQ(m_oOnvif.createCruiseTrack("Profile_1", strToken), 0);
    EXPECT_EQ(strToken, "Track_0001");

    // The state is turned into text by both calls. The value 7, cast to the enumeration, is sent
    // as "Stop", so an unexpected state does not start a track.
    struct {
        const char* pszOperation;
        tagTAVRINTrackCruiseState eState;
        bool bRecord;
        const char* pszText;
    } const astCases[] = {
        {"OperateTrackRecord", TAVRIN_TRACK_CRUISE_START, true, "Start"},
        {"OperateTrackRecord", TAVRIN_TRACK_CRUISE_STOP, true, "Stop"},
        {"OperateTrack", TAVRIN_TRACK_CRUISE_START, false, "Start"},
        {"OperateTrack", static_cast<tagTAVRINTrackCruiseState>(7), false, "Stop"},
    };
    for (const auto& c : astCases) {
        SCOPED_TRACE(c.pszOperation + std::string(" ") + c.pszText);
        ASSERT_EQ(c.bRecord ? m_oOnvif.recordCruiseTrack("Profile_1", strToken, c.eState)
                            : m_oOnvif.operateCruiseTrack("Profile_1", strToken, c.eState),
                  0);
        const sim::SoapRequest stRequest = last();
        EXPECT_EQ(stRequest.operation, c.pszOperation);
        EXPECT_EQ(stRequest.field("TrackToken"), "Track_0001");
        EXPECT_EQ(stRequest.field("Operation"), c.pszText);
    }
    ASSERT_EQ(m_oOnvif.deleteCruiseTrack("Profile_1", strToken), 0);
    EXPECT_EQ(last().field("TrackToken"), "Track_0001");

    // A response without a token gives -1 and leaves the caller's earlier token as it was.
    m_oDevice.setReply("CreateTrack", plusReply("CreateTrack"));
    LogCapture log;
    EXPECT_EQ(m_oOnvif.createCruiseTrack("Profile_1", strToken), -1);
    EXPECT_EQ(strToken, "Track_0001");
    EXPECT_TRUE(log.has("TrackToken is NULL"));
}

TEST_F(PlusPtzTest, AFaultGivesItsCodeAndTheOperationsLine)
{
    m_oDevice.setReply("OperatePtzArea", sim::fault("env:Sender", {"ter:NotAuthorized"}, "Sender not authorized"));
    LogCapture log;
    // The area's values do not matter here, because the canned fault answers any request of this
    // operation.
    EXPECT_EQ(m_oOnvif.operatePTZArea("Profile_1", tagTAVRINPtzOperateAreaInfo{}, TAVRIN_PTZ_AREA_ZOOM_IN), 34);
    EXPECT_TRUE(log.has("Operate Ptz Area fail, retcode : 34, url : http://127.0.0.1:" +
                        std::to_string(m_oDevice.port()) + "/onvif/plus"));
}

} // namespace
