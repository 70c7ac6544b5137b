// The media client against the simulated camera: profiles, stream and snapshot addresses, key frames and sources,
// with literal replies where a device leaves elements out or adds its own.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "base/log_capture.h"
#include "onvif/media.h"
#include "simulator/onvif_device.h"
#include "simulator/onvif_services.h"
#include "tavrin/errors.h"

using ns_OstrelDEV::CMedia;

namespace {

sim::SoapReply literal(const std::string& strLabel, const std::string& strBody)
{
    sim::SoapReply stReply;
    stReply.body = sim::envelope(strBody);
    stReply.label = strLabel;
    return stReply;
}

class MediaTest : public ::testing::Test {
protected:
    explicit MediaTest(sim::DeviceKind eKind = sim::DeviceKind::Camera) : m_oDevice(sim::OnvifConfig(eKind)) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_oDevice.running());
        COnvifLoginInfo stLogin;
        stLogin.m_strUserName = m_oDevice.config().user;
        stLogin.m_strPassword = m_oDevice.config().password;
        m_oMedia.setLoginInfo(stLogin);
        m_oMedia.setMediaUrl(mediaUrl());
    }

    std::string mediaUrl() const
    {
        return "http://127.0.0.1:" + std::to_string(m_oDevice.port()) +
               sim::servicePath(sim::Service::Media, m_oDevice.config().model);
    }

    sim::SoapRequest lastRequest() const
    {
        const std::vector<sim::SoapRequest> vecRequests = m_oDevice.requests();
        return vecRequests.empty() ? sim::SoapRequest() : vecRequests.back();
    }

    sim::OnvifDevice m_oDevice;
    CMedia m_oMedia;
};

class FishEyeMediaTest : public MediaTest {
protected:
    FishEyeMediaTest() : MediaTest(sim::DeviceKind::FishEyeCamera) {}
};

TEST_F(MediaTest, ProfilesWithoutFixedAreSkippedAndTheListIsAppendedTo)
{
    std::vector<COnvifMediaProfile> vecProfiles(1);
    vecProfiles[0].m_strToken = "kept";
    ASSERT_EQ(m_oMedia.getProfiles(vecProfiles), 0);
    ASSERT_EQ(vecProfiles.size(), 3U);
    EXPECT_EQ(vecProfiles[0].m_strToken, "kept");

    const COnvifMediaProfile& stMain = vecProfiles[1];
    EXPECT_EQ(stMain.m_strToken, "Profile_1");
    EXPECT_EQ(stMain.m_strName, "mainStream");
    EXPECT_EQ(stMain.m_bFixed, 1);
    EXPECT_EQ(stMain.m_oVideoSourceCfg.m_strToken, "Config_VideoSource_1");
    EXPECT_EQ(stMain.m_oVideoSourceCfg.m_strSourceToken, "VideoSource_1");
    EXPECT_EQ(stMain.m_oVideoSourceCfg.m_iUseCount, 3);
    EXPECT_EQ(stMain.m_oAudioSourceCfg.m_strSourceToken, "AudioSource_1");
    EXPECT_EQ(stMain.m_oVideoEncodeCfg.m_strToken, "Encoder_Profile_1");
    EXPECT_EQ(stMain.m_oVideoEncodeCfg.m_iEncoding, 2);
    EXPECT_EQ(stMain.m_oVideoEncodeCfg.m_iWidth, 1920);
    EXPECT_EQ(stMain.m_oVideoEncodeCfg.m_iHeight, 1080);
    EXPECT_EQ(stMain.m_oVideoEncodeCfg.m_iFrameRateLimit, 25);
    EXPECT_EQ(stMain.m_oVideoEncodeCfg.m_iBitrateLimit, 4096);
    // Left to the encoder configuration read.
    EXPECT_EQ(stMain.m_oVideoEncodeCfg.m_iGovLength, 0);
    EXPECT_EQ(stMain.m_oVideoEncodeCfg.m_fQuality, 0.0F);

    EXPECT_EQ(vecProfiles[2].m_strToken, "Profile_2");
    EXPECT_EQ(vecProfiles[2].m_bFixed, 0);
    EXPECT_EQ(vecProfiles[2].m_oVideoEncodeCfg.m_iWidth, 640);
}

TEST_F(MediaTest, ProfileConfigurationsAreTakenOnlyWhole)
{
    // Another prefix for the schema, a vendor's element, and configurations that lack what identifies them.
    m_oDevice.setReply(
        "GetProfiles",
        literal("ProfilesMissingElements",
                "<trt:GetProfilesResponse xmlns:s=\"http://www.onvif.org/ver10/schema\" xmlns:v=\"urn:vendor\">"
                "<trt:Profiles token=\"NoName\" fixed=\"true\">"
                "<s:VideoEncoderConfiguration token=\"E1\"><s:Name>E1</s:Name><s:UseCount>1</s:UseCount>"
                "<s:Encoding>H264</s:Encoding></s:VideoEncoderConfiguration>"
                "<s:PTZConfiguration token=\"P1\"><s:Name>P1</s:Name><s:UseCount>1</s:UseCount>"
                "</s:PTZConfiguration></trt:Profiles>"
                "<trt:Profiles token=\"Full\" fixed=\"1\"><s:Name>full</s:Name><v:Priority>2</v:Priority>"
                "<s:VideoEncoderConfiguration token=\"E2\"><s:Name>E2</s:Name><s:UseCount>2</s:UseCount>"
                "<s:Encoding>MPEG4</s:Encoding><s:Resolution><s:Width>704</s:Width><s:Height>576</s:Height>"
                "</s:Resolution><s:Quality>3</s:Quality><s:RateControl><s:FrameRateLimit>-5</s:FrameRateLimit>"
                "<s:EncodingInterval>1</s:EncodingInterval><s:BitrateLimit>800</s:BitrateLimit></s:RateControl>"
                "</s:VideoEncoderConfiguration>"
                "<s:AudioEncoderConfiguration token=\"A2\"><s:Name>A2</s:Name><s:UseCount>4</s:UseCount>"
                "<s:Encoding>G726</s:Encoding></s:AudioEncoderConfiguration>"
                "<s:VideoAnalyticsConfiguration token=\"V2\"><s:Name>va</s:Name><s:UseCount>5</s:UseCount>"
                "</s:VideoAnalyticsConfiguration>"
                "<s:PTZConfiguration token=\"P2\"><s:Name>ptz</s:Name><s:UseCount>6</s:UseCount>"
                "<s:NodeToken>Node</s:NodeToken></s:PTZConfiguration></trt:Profiles>"
                "<trt:Profiles token=\"NoRate\" fixed=\"false\"><s:Name>norate</s:Name>"
                "<s:VideoEncoderConfiguration token=\"E3\"><s:Name>E3</s:Name><s:UseCount>7</s:UseCount>"
                "<s:Encoding>JPEG</s:Encoding><s:Resolution><s:Width>320</s:Width><s:Height>240</s:Height>"
                "</s:Resolution></s:VideoEncoderConfiguration></trt:Profiles>"
                "</trt:GetProfilesResponse>"));
    std::vector<COnvifMediaProfile> vecProfiles;
    ASSERT_EQ(m_oMedia.getProfiles(vecProfiles), 0);
    ASSERT_EQ(vecProfiles.size(), 3U);

    const COnvifMediaProfile& stNoName = vecProfiles[0];
    EXPECT_EQ(stNoName.m_strName, "");
    EXPECT_EQ(stNoName.m_strToken, "");
    EXPECT_EQ(stNoName.m_bFixed, 1);
    EXPECT_EQ(stNoName.m_oVideoEncodeCfg.m_strToken, "");
    EXPECT_EQ(stNoName.m_oVideoEncodeCfg.m_iEncoding, 0);
    EXPECT_EQ(stNoName.m_oVideoEncodeCfg.m_iUseCount, 0);
    EXPECT_EQ(stNoName.m_oPTZCfg.m_strToken, "");
    EXPECT_EQ(stNoName.m_oPTZCfg.m_iUseCount, 0);

    const COnvifMediaProfile& stFull = vecProfiles[1];
    EXPECT_EQ(stFull.m_strName, "full");
    EXPECT_EQ(stFull.m_strToken, "Full");
    EXPECT_EQ(stFull.m_oVideoEncodeCfg.m_strToken, "E2");
    EXPECT_EQ(stFull.m_oVideoEncodeCfg.m_iEncoding, 1);
    EXPECT_EQ(stFull.m_oVideoEncodeCfg.m_iUseCount, 2);
    EXPECT_EQ(stFull.m_oVideoEncodeCfg.m_iHeight, 576);
    EXPECT_EQ(stFull.m_oVideoEncodeCfg.m_iWidth, 704);
    EXPECT_EQ(stFull.m_oVideoEncodeCfg.m_iFrameRateLimit, 0);
    EXPECT_EQ(stFull.m_oVideoEncodeCfg.m_iBitrateLimit, 800);
    EXPECT_EQ(stFull.m_oAudioEncoderCfg.m_strToken, "A2");
    EXPECT_EQ(stFull.m_oAudioEncoderCfg.m_iEncoding, 1);
    EXPECT_EQ(stFull.m_oAudioEncoderCfg.m_iUseCount, 4);
    EXPECT_EQ(stFull.m_oVideoAnalyticsCfg.m_strName, "va");
    EXPECT_EQ(stFull.m_oVideoAnalyticsCfg.m_strToken, "V2");
    EXPECT_EQ(stFull.m_oVideoAnalyticsCfg.m_iUseCount, 5);
    EXPECT_EQ(stFull.m_oPTZCfg.m_strName, "ptz");
    EXPECT_EQ(stFull.m_oPTZCfg.m_strToken, "P2");
    EXPECT_EQ(stFull.m_oPTZCfg.m_strNodeToken, "Node");
    EXPECT_EQ(stFull.m_oPTZCfg.m_iUseCount, 6);
    // No source configurations in the reply: their records keep the defaults.
    EXPECT_EQ(stFull.m_oVideoSourceCfg.m_strToken, "");
    EXPECT_EQ(stFull.m_oAudioSourceCfg.m_strSourceToken, "");

    const COnvifMediaProfile& stNoRate = vecProfiles[2];
    EXPECT_EQ(stNoRate.m_bFixed, 0);
    EXPECT_EQ(stNoRate.m_oVideoEncodeCfg.m_strToken, "E3");
    EXPECT_EQ(stNoRate.m_oVideoEncodeCfg.m_iUseCount, 7);
    EXPECT_EQ(stNoRate.m_oVideoEncodeCfg.m_iWidth, 320);
    EXPECT_EQ(stNoRate.m_oVideoEncodeCfg.m_iFrameRateLimit, 0);
    EXPECT_EQ(stNoRate.m_oVideoEncodeCfg.m_iBitrateLimit, 0);
}

TEST_F(MediaTest, EncodingsOutsideTheSchemaAreRead)
{
    struct Row {
        const char* pszEncoding; // null: no Encoding element
        int iEncoding;
    };
    // Many devices report H265; one that the table does not know leaves the default.
    const Row astRows[] = {{"JPEG", 0}, {"MPEG4", 1}, {"H264", 2}, {"H265", 3}, {"SVAC", 0}, {"h264", 0}, {nullptr, 0}};
    std::string strProfiles;
    for (const Row& stRow : astRows) {
        const std::string strToken = stRow.pszEncoding ? stRow.pszEncoding : "none";
        strProfiles += "<trt:Profiles token=\"" + strToken + "\" fixed=\"true\"><tt:Name>" + strToken +
                       "</tt:Name><tt:VideoEncoderConfiguration token=\"E\"><tt:Name>E</tt:Name>"
                       "<tt:UseCount>1</tt:UseCount>" +
                       (stRow.pszEncoding ? "<tt:Encoding>" + strToken + "</tt:Encoding>" : std::string()) +
                       "<tt:Resolution><tt:Width>640</tt:Width><tt:Height>360</tt:Height></tt:Resolution>"
                       "</tt:VideoEncoderConfiguration></trt:Profiles>";
    }
    m_oDevice.setReply("GetProfiles", literal("ProfilesOtherEncodings", "<trt:GetProfilesResponse>" + strProfiles +
                                                                            "</trt:GetProfilesResponse>"));
    std::vector<COnvifMediaProfile> vecProfiles;
    ASSERT_EQ(m_oMedia.getProfiles(vecProfiles), 0);
    ASSERT_EQ(vecProfiles.size(), std::size(astRows));
    for (std::size_t i = 0; i < vecProfiles.size(); ++i) {
        SCOPED_TRACE(vecProfiles[i].m_strToken);
        EXPECT_EQ(vecProfiles[i].m_oVideoEncodeCfg.m_iEncoding, astRows[i].iEncoding);
        EXPECT_EQ(vecProfiles[i].m_oVideoEncodeCfg.m_iWidth, 640);
    }
}

TEST_F(MediaTest, NoProfilesAtAll)
{
    m_oDevice.setReply("GetProfiles", literal("GetProfiles", "<trt:GetProfilesResponse/>"));
    LogCapture oLog;
    std::vector<COnvifMediaProfile> vecProfiles(2);
    EXPECT_EQ(m_oMedia.getProfiles(vecProfiles), 0);
    EXPECT_EQ(vecProfiles.size(), 2U);
    EXPECT_TRUE(oLog.has("Response GetProfiles is null, url : " + mediaUrl()));
}

TEST_F(MediaTest, StreamUrlSendsTheStreamSetup)
{
    struct Row {
        int iStreamType;
        int iProtocol;
        const char* pszStream;
        const char* pszProtocol;
    };
    // TCP is asked for as RTSP: RTP over the RTSP connection.
    const Row astRows[] = {
        {0, 1, "RTP-Unicast", "RTSP"},
        {0, 0, "RTP-Unicast", "UDP"},
        {1, 2, "RTP-Multicast", "RTSP"},
        {0, 3, "RTP-Unicast", "HTTP"},
    };
    for (const Row& stRow : astRows) {
        SCOPED_TRACE(stRow.pszProtocol);
        std::string strUrl = "rtsp://old.example/stream";
        ASSERT_EQ(m_oMedia.getStreamUrl("Profile_2", stRow.iStreamType, stRow.iProtocol, strUrl), 0);
        EXPECT_EQ(strUrl, "rtsp://127.0.0.1:554/Profile_2");
        const sim::SoapRequest stRequest = lastRequest();
        EXPECT_EQ(stRequest.operation, "GetStreamUri");
        EXPECT_EQ(stRequest.field("ProfileToken"), "Profile_2");
        EXPECT_EQ(stRequest.field("StreamSetup/Stream"), stRow.pszStream);
        EXPECT_EQ(stRequest.field("StreamSetup/Transport/Protocol"), stRow.pszProtocol);
        EXPECT_FALSE(stRequest.has("StreamSetup/Transport/Tunnel"));
        EXPECT_TRUE(stRequest.authorized);
    }

    m_oDevice.clearRequests();
    std::string strUrl = "unchanged";
    EXPECT_EQ(m_oMedia.getStreamUrl("Profile_1", 2, 1, strUrl), 5);
    EXPECT_EQ(m_oMedia.getStreamUrl("Profile_1", 0, 4, strUrl), 5);
    EXPECT_EQ(m_oMedia.getStreamUrl("Profile_1", -1, 0, strUrl), 5);
    EXPECT_EQ(strUrl, "unchanged");
    EXPECT_TRUE(m_oDevice.requests().empty());
}

TEST_F(MediaTest, AnswersWithoutAnAddressLeaveTheOutput)
{
    struct Row {
        const char* pszName;
        const char* pszOperation;
        std::string strReply;
        int iExpected;
        const char* pszLog;
    };
    const std::string strNoUri = "<trt:MediaUri><tt:InvalidAfterConnect>false</tt:InvalidAfterConnect>"
                                 "<tt:InvalidAfterReboot>false</tt:InvalidAfterReboot><tt:Timeout>PT0S</tt:Timeout>"
                                 "</trt:MediaUri>";
    const std::string strEmptyUri = "<trt:MediaUri><tt:Uri></tt:Uri><tt:InvalidAfterConnect>false"
                                    "</tt:InvalidAfterConnect><tt:InvalidAfterReboot>false</tt:InvalidAfterReboot>"
                                    "<tt:Timeout>PT0S</tt:Timeout></trt:MediaUri>";
    const Row astRows[] = {
        {"stream, no MediaUri", "GetStreamUri", "<trt:GetStreamUriResponse/>", -1, "Responce Stream url is null"},
        {"stream, no Uri", "GetStreamUri", "<trt:GetStreamUriResponse>" + strNoUri + "</trt:GetStreamUriResponse>", -1,
         nullptr},
        {"stream, empty Uri", "GetStreamUri",
         "<trt:GetStreamUriResponse>" + strEmptyUri + "</trt:GetStreamUriResponse>", -1, nullptr},
        {"snapshot, no MediaUri", "GetSnapshotUri", "<trt:GetSnapshotUriResponse/>", 5, "Snapshot url is null"},
        {"snapshot, empty Uri", "GetSnapshotUri",
         "<trt:GetSnapshotUriResponse>" + strEmptyUri + "</trt:GetSnapshotUriResponse>", 5, "Snapshot url is null"},
    };
    for (const Row& stRow : astRows) {
        SCOPED_TRACE(stRow.pszName);
        m_oDevice.setReply(stRow.pszOperation, literal("MediaUriMissing", stRow.strReply));
        LogCapture oLog;
        std::string strUrl = "unchanged";
        const int iRet = std::string(stRow.pszOperation) == "GetStreamUri"
                             ? m_oMedia.getStreamUrl("Profile_1", 0, 1, strUrl)
                             : m_oMedia.getSnapshotUrl("Profile_1", strUrl);
        EXPECT_EQ(iRet, stRow.iExpected);
        EXPECT_EQ(strUrl, "unchanged");
        // The stream line is written at level 3, which the capture does not keep.
        if (stRow.pszLog && stRow.iExpected == 5) {
            EXPECT_TRUE(oLog.has(std::string(stRow.pszLog) + ", url : " + mediaUrl()));
        }
        m_oDevice.clearReply(stRow.pszOperation);
    }

    std::string strUrl = "http://old.example/snapshot.jpg";
    ASSERT_EQ(m_oMedia.getSnapshotUrl("Profile_1", strUrl), 0);
    EXPECT_EQ(strUrl, "http://127.0.0.1:" + std::to_string(m_oDevice.port()) + "/snapshot/Profile_1.jpg");
    EXPECT_EQ(lastRequest().field("ProfileToken"), "Profile_1");
}

TEST_F(MediaTest, KeyFrameNamesTheProfile)
{
    EXPECT_EQ(m_oMedia.setSynchronizationPoint("Profile_2"), 0);
    EXPECT_EQ(lastRequest().operation, "SetSynchronizationPoint");
    EXPECT_EQ(lastRequest().field("ProfileToken"), "Profile_2");

    LogCapture oLog;
    EXPECT_EQ(m_oMedia.setSynchronizationPoint("NoSuchProfile"), 5);
    EXPECT_TRUE(oLog.has("Set synchronization point fail, retcode : 5, url : " + mediaUrl()));
}

TEST_F(MediaTest, RefusedCredentialsGiveTheirCodeAndChangeNothing)
{
    COnvifLoginInfo stLogin;
    stLogin.m_strUserName = m_oDevice.config().user;
    stLogin.m_strPassword = "wrong";
    m_oMedia.setLoginInfo(stLogin);
    LogCapture oLog;
    std::vector<COnvifMediaProfile> vecProfiles;
    EXPECT_EQ(m_oMedia.getProfiles(vecProfiles), 34);
    EXPECT_TRUE(vecProfiles.empty());
    EXPECT_TRUE(oLog.has("Get Profiles fail, retcode : 34, url : " + mediaUrl()));
    std::vector<std::string> vecTokens = {"kept"};
    EXPECT_EQ(m_oMedia.getVideoSources(vecTokens), 34);
    EXPECT_EQ(vecTokens, std::vector<std::string>{"kept"});
    EXPECT_TRUE(oLog.has("Get video Source fail, retcode : 34, url : " + mediaUrl()));
}

TEST(Media, WithoutAnAddressNothingIsSent)
{
    CMedia oMedia;
    LogCapture oLog;
    std::vector<COnvifMediaProfile> vecProfiles;
    std::vector<std::string> vecTokens;
    std::vector<tagTAVRINFishEyeInfo> vecConfigurations;
    std::string strUrl = "unchanged";
    EXPECT_EQ(oMedia.getProfiles(vecProfiles), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(oMedia.getStreamUrl("Profile_1", 0, 1, strUrl), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(oMedia.getSnapshotUrl("Profile_1", strUrl), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(oMedia.setSynchronizationPoint("Profile_1"), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(oMedia.getVideoSources(vecTokens), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(oMedia.getAudioSources(vecTokens), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(oMedia.getVideoSourceConfigurations(vecConfigurations), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(strUrl, "unchanged");
    EXPECT_TRUE(oLog.has("No Support."));
}

TEST_F(MediaTest, SourcesAreAppendedInReplyOrder)
{
    m_oDevice.setReply("GetVideoSources",
                       literal("VideoSourceWithoutToken",
                               "<trt:GetVideoSourcesResponse>"
                               "<trt:VideoSources token=\"V1\"><tt:Framerate>25</tt:Framerate><tt:Resolution>"
                               "<tt:Width>1920</tt:Width><tt:Height>1080</tt:Height></tt:Resolution></trt:VideoSources>"
                               "<trt:VideoSources><tt:Framerate>25</tt:Framerate><tt:Resolution><tt:Width>1920"
                               "</tt:Width><tt:Height>1080</tt:Height></tt:Resolution></trt:VideoSources>"
                               "<trt:VideoSources token=\"V3\"><tt:Framerate>25</tt:Framerate><tt:Resolution>"
                               "<tt:Width>1920</tt:Width><tt:Height>1080</tt:Height></tt:Resolution></trt:VideoSources>"
                               "</trt:GetVideoSourcesResponse>"));
    std::vector<std::string> vecVideo = {"kept"};
    ASSERT_EQ(m_oMedia.getVideoSources(vecVideo), 0);
    EXPECT_EQ(vecVideo, (std::vector<std::string>{"kept", "V1", "V3"}));

    std::vector<std::string> vecAudio;
    ASSERT_EQ(m_oMedia.getAudioSources(vecAudio), 0);
    EXPECT_EQ(vecAudio, std::vector<std::string>{"AudioSource_1"});

    m_oDevice.setReply("GetVideoSources", literal("GetVideoSources", "<trt:GetVideoSourcesResponse/>"));
    ASSERT_EQ(m_oMedia.getVideoSources(vecVideo), 0);
    EXPECT_EQ(vecVideo.size(), 3U);
}

TEST_F(FishEyeMediaTest, SourceConfigurationsCarryTheirViewMode)
{
    std::vector<tagTAVRINFishEyeInfo> vecConfigurations(1);
    ASSERT_EQ(m_oMedia.getVideoSourceConfigurations(vecConfigurations), 0);
    ASSERT_EQ(vecConfigurations.size(), 5U);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(vecConfigurations[i].strToken, "Config_View_" + std::to_string(i));
        EXPECT_EQ(vecConfigurations[i].strViewMode, "Quad");
        EXPECT_EQ(vecConfigurations[i].strSourceToken, "VideoSource_1");
    }

    m_oDevice.setReply("GetVideoSourceConfigurations",
                       literal("GetVideoSourceConfigurations",
                               "<trt:GetVideoSourceConfigurationsResponse><trt:Configurations token=\"C\">"
                               "<tt:Name>C</tt:Name><tt:UseCount>1</tt:UseCount><tt:SourceToken>S</tt:SourceToken>"
                               "<tt:Bounds x=\"0\" y=\"0\" width=\"640\" height=\"480\"/></trt:Configurations>"
                               "</trt:GetVideoSourceConfigurationsResponse>"));
    std::vector<tagTAVRINFishEyeInfo> vecPlain;
    ASSERT_EQ(m_oMedia.getVideoSourceConfigurations(vecPlain), 0);
    ASSERT_EQ(vecPlain.size(), 1U);
    EXPECT_EQ(vecPlain[0].strViewMode, "");
    EXPECT_EQ(vecPlain[0].strToken, "C");
    EXPECT_EQ(vecPlain[0].strSourceToken, "S");
}

} // namespace
