// A stream's encoder settings by command code over ONVIF and the plus service, the public quality scale, and a
// HYLA channel's stream list and video mode.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <string>

#include "config/video_fixture.h"
#include "device/VavUzeice.h"
#include "session/device_fixture.h"

using namespace config_test;
using ns_OstrelDEV::CVavUzeice;

namespace {

// The stream type counts from 0 and selects the encoder: 0 leads to Encoder_Profile_1 and 1 to
// Encoder_Profile_2. All other fields start at zero.
tagTAVRINVideoStreamInfo streamInfo(int32_t iStreamType = 0)
{
    tagTAVRINVideoStreamInfo stInfo{};
    stInfo.enStreamType = iStreamType;
    return stInfo;
}

// Reads and writes one stream of channel 1 by command code, the way an application does, so these
// tests cover the path from the exported function down to the SOAP messages of both services.
class StreamSettings : public LoggedInCamera {
protected:
    // The record goes both ways: its stream type tells the library which stream to read, and the
    // other fields are filled in.
    int32_t get(tagTAVRINVideoStreamInfo& stInfo)
    {
        uint32_t uiReturned = 0;
        return TAVRIN_GetDevConfig(m_pvUser, 1, TAVRIN_GET_STREAMCFG, &stInfo, sizeof stInfo, &uiReturned);
    }
    // Takes the record by value, so a test can compare its own copy with what is read back later.
    int32_t set(tagTAVRINVideoStreamInfo stInfo)
    {
        return TAVRIN_SetDevConfig(m_pvUser, 1, TAVRIN_SET_STREAMCFG, &stInfo, sizeof stInfo);
    }
};

TEST_F(StreamSettings, WriteChangesWhatTheRecordNamesAndKeepsTheRest)
{
    sim::OnvifConfig stConfig;
    // High differs from Baseline, which is written when a device names no profile, so losing the
    // device's own value on the way would show.
    stConfig.model.profiles[0].h264Profile = "High";
    start(stConfig);

    tagTAVRINVideoStreamInfo stInfo = streamInfo();
    ASSERT_EQ(get(stInfo), TAVRIN_TRUE);
    EXPECT_EQ(stInfo.bEnabled, 1);
    EXPECT_EQ(stInfo.udwWidth, 1920u);
    EXPECT_EQ(stInfo.udwHeight, 1080u);
    EXPECT_EQ(stInfo.udwFrameRate, 25u);
    EXPECT_EQ(stInfo.udwBitRate, 4096u);
    EXPECT_EQ(stInfo.udwGop, 50u);
    EXPECT_EQ(stInfo.enCodec, TAVRIN_VIDEO_CODEC_H264);
    // The ten levels from best to worst are nine steps apart, and over a range of 1 to 10 each
    // step is 1. Quality 5 lies four steps above the minimum, and four steps up from the worst
    // level (28, 24, 20) is 16.
    EXPECT_EQ(stInfo.enQuality, TAVRIN_VIDEO_QUALITY_16) << "quality 5 of 1 to 10";

    // Drops the requests of the read above, so the counts below belong to the write alone.
    m_pCamera->clearRequests();
    // The record still holds all that was read; two numbers change and the others go back with
    // their old values.
    stInfo.udwBitRate = 2048;
    stInfo.udwGop = 25;
    ASSERT_EQ(set(stInfo), TAVRIN_TRUE);

    // A write first reads the device's configuration and then sends it back whole with the changes
    // in it. That is how parts for which the record has no field, such as multicast and session
    // timeout, survive.
    const auto reads = sent("GetVideoEncoderConfiguration", kMediaNs);
    const auto writes = sent("SetVideoEncoderConfiguration", kMediaNs);
    ASSERT_EQ(reads.size(), 1u);
    ASSERT_EQ(writes.size(), 1u);
    const sim::SoapRequest& stWrite = writes[0];
    EXPECT_TRUE(reads[0].authorized);
    EXPECT_TRUE(stWrite.authorized);
    EXPECT_NE(nonceOf(stWrite), "");
    // A digest token is meant to be used once, so the read and the write that follow each other
    // must not share a nonce.
    EXPECT_NE(nonceOf(stWrite), nonceOf(reads[0])) << "the write is signed afresh";
    EXPECT_EQ(stWrite.field("ForcePersistence"), "true");
    EXPECT_EQ(stWrite.field("Configuration/@token"), "Encoder_Profile_1");
    EXPECT_EQ(stWrite.field("Configuration/RateControl/BitrateLimit"), "2048");
    EXPECT_EQ(stWrite.field("Configuration/RateControl/EncodingInterval"), "1") << "the device's own";
    EXPECT_EQ(stWrite.field("Configuration/H264/GovLength"), "25");
    EXPECT_EQ(stWrite.field("Configuration/H264/H264Profile"), "High") << "a new GOV keeps the profile";
    EXPECT_EQ(stWrite.field("Configuration/Multicast/Address/IPv4Address"), "239.0.1.2");
    EXPECT_EQ(stWrite.field("Configuration/Multicast/Port"), "5004");
    EXPECT_EQ(stWrite.field("Configuration/Multicast/TTL"), "3");
    // Looks for the element alone, because the duration may be spelled differently from the way
    // the device sent it.
    EXPECT_TRUE(stWrite.has("Configuration/SessionTimeout"));
    EXPECT_EQ(stWrite.field("Configuration/Name"), "Encoder_Profile_1");

    // H264 is no plus encoding: the plus configuration goes back without one, under the Get's token.
    const auto plusWrites = sent("SetVideoEncoderConfiguration", kPlusNs);
    ASSERT_EQ(plusWrites.size(), 1u);
    EXPECT_EQ(plusWrites[0].field("Configuration/@token"), "Encoder_Profile_1");
    EXPECT_FALSE(plusWrites[0].has("Configuration/Encoding"));

    // A second read shows that the simulator stored the new values and that the width and quality
    // were not disturbed.
    tagTAVRINVideoStreamInfo stBack = streamInfo();
    ASSERT_EQ(get(stBack), TAVRIN_TRUE);
    EXPECT_EQ(stBack.udwBitRate, 2048u);
    EXPECT_EQ(stBack.udwGop, 25u);
    EXPECT_EQ(stBack.udwWidth, 1920u);
    EXPECT_EQ(stBack.enQuality, stInfo.enQuality);
}

TEST_F(StreamSettings, H265AndEveryQualityLevelRoundTripWithOneOptionsRequest)
{
    start();
    // These are the ten levels of the scale. Over a device range of 1 to 10 each falls on a whole
    // number, from 10 for the best down to 1 for the worst, so each comes back exactly as it was
    // set.
    for (const tagTAVRINVideoQuality enQuality :
         {TAVRIN_VIDEO_QUALITY_BEST, TAVRIN_VIDEO_QUALITY_1, TAVRIN_VIDEO_QUALITY_4, TAVRIN_VIDEO_QUALITY_8,
          TAVRIN_VIDEO_QUALITY_12, TAVRIN_VIDEO_QUALITY_16, TAVRIN_VIDEO_QUALITY_20, TAVRIN_VIDEO_QUALITY_24,
          TAVRIN_VIDEO_QUALITY_28, TAVRIN_VIDEO_QUALITY_WORST}) {
        // Uses the second stream, so a write that reached the first profile by mistake would fail
        // the checks on the token and on profile 1 of the simulator's list below.
        tagTAVRINVideoStreamInfo stInfo = streamInfo(1);
        stInfo.enCodec = TAVRIN_VIDEO_CODEC_H265;
        stInfo.udwWidth = 1920;
        stInfo.udwHeight = 1080;
        stInfo.udwFrameRate = 20;
        stInfo.udwBitRate = 3000;
        stInfo.enQuality = enQuality;
        ASSERT_EQ(set(stInfo), TAVRIN_TRUE) << enQuality;
        tagTAVRINVideoStreamInfo stBack = streamInfo(1);
        ASSERT_EQ(get(stBack), TAVRIN_TRUE);
        EXPECT_EQ(stBack.enQuality, enQuality);
        EXPECT_EQ(stBack.enCodec, TAVRIN_VIDEO_CODEC_H265);
        EXPECT_EQ(stBack.udwWidth, 1920u);
        EXPECT_EQ(stBack.udwHeight, 1080u);
        EXPECT_EQ(stBack.udwFrameRate, 20u);
    }
    const auto plusWrites = sent("SetVideoEncoderConfiguration", kPlusNs);
    ASSERT_FALSE(plusWrites.empty());
    EXPECT_EQ(plusWrites.back().field("Configuration/Encoding"), "H265");
    EXPECT_EQ(plusWrites.back().field("Configuration/@token"), "Encoder_Profile_2");
    // Asks the simulator's own state and not the request, which shows that the plus write was
    // accepted and took effect.
    EXPECT_EQ(m_pCamera->profiles()[1].plusEncoding, "H265");
    // The media service still says H264: H265 lives in the plus service only.
    EXPECT_EQ(sent("SetVideoEncoderConfiguration", kMediaNs).back().field("Configuration/Encoding"), "H264");
    // Nothing was cleared since the start, so this one request served ten writes and ten reads.
    EXPECT_EQ(sent("GetVideoEncoderConfigurationOptions", kMediaNs).size(), 1u) << "cached after the first";
    EXPECT_EQ(sent("GetVideoEncoderConfigurationOptions", kPlusNs).size(), 1u) << "cached after the first";

    // Back to H264 switches the plus encoding off.
    tagTAVRINVideoStreamInfo stInfo = streamInfo(1);
    // The plus service would go on reporting H265 if the write changed the media service alone,
    // and the read below would then still return H265.
    stInfo.enCodec = TAVRIN_VIDEO_CODEC_H264;
    ASSERT_EQ(set(stInfo), TAVRIN_TRUE);
    tagTAVRINVideoStreamInfo stBack = streamInfo(1);
    ASSERT_EQ(get(stBack), TAVRIN_TRUE);
    EXPECT_EQ(stBack.enCodec, TAVRIN_VIDEO_CODEC_H264);
}

TEST_F(StreamSettings, CodecThatTheDeviceDoesNotOfferWritesNothing)
{
    sim::OnvifConfig stConfig;
    // The plus service offers an encoding, but another than the one asked for, and the media
    // options lose JPEG by losing its resolutions. So the first two cases fail on what the device
    // lists and the third on the number itself.
    stConfig.model.encoderOptions.plusEncodings = {"SVAC"};
    stConfig.model.encoderOptions.jpegResolutions.clear();
    start(stConfig);
    struct Case {
        int32_t iCodec;
        // The text names the reason of a case in the failure message.
        const char* pszWhy;
    };
    for (const Case& stCase :
         {Case{TAVRIN_VIDEO_CODEC_H265, "the plus service lists no H265"},
          Case{TAVRIN_VIDEO_CODEC_JPEG, "the options have no JPEG"}, Case{7, "no codec of the record"}}) {
        tagTAVRINVideoStreamInfo stInfo = streamInfo();
        stInfo.enCodec = static_cast<tagTAVRINVideoCodec>(stCase.iCodec);
        EXPECT_EQ(set(stInfo), TAVRIN_FALSE) << stCase.pszWhy;
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM) << stCase.pszWhy;
    }
    // Checked once after the loop, which covers all three attempts. The codec has to be judged
    // before the first write: H265 takes a write to each service, and a late refusal would leave
    // the stream half changed.
    EXPECT_TRUE(sent("SetVideoEncoderConfiguration", kMediaNs).empty());
    EXPECT_TRUE(sent("SetVideoEncoderConfiguration", kPlusNs).empty());
}

TEST_F(StreamSettings, RefusedRequestsFailWithTheirCodes)
{
    start();
    // Canned replies are keyed by namespace, a slash and the operation. The operation name alone
    // would not tell which of the two services is to refuse.
    const std::string kMediaSet = std::string(kMediaNs) + "/SetVideoEncoderConfiguration";
    const std::string kPlusGet = std::string(kPlusNs) + "/GetVideoEncoderConfiguration";
    const std::string kPlusSet = std::string(kPlusNs) + "/SetVideoEncoderConfiguration";
    tagTAVRINVideoStreamInfo stInfo = streamInfo();
    stInfo.enCodec = TAVRIN_VIDEO_CODEC_H264;

    // Without the plus service's options the codec cannot be written, and nothing is.
    const std::string kPlusOptions = std::string(kPlusNs) + "/GetVideoEncoderConfigurationOptions";
    // This case has to come first: options that were read once are cached, and a later fault on
    // them would go unnoticed. The device's ActionNotSupported does not reach the caller here; the
    // codec counts as not offered and the error is an invalid parameter.
    m_pCamera->setReply(kPlusOptions, sim::fault("env:Receiver", {"ter:ActionNotSupported"}));
    EXPECT_EQ(set(stInfo), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(sent("SetVideoEncoderConfiguration", kMediaNs).empty());
    EXPECT_TRUE(sent("SetVideoEncoderConfiguration", kPlusNs).empty());
    m_pCamera->clearReply(kPlusOptions);

    // The sender fault InvalidArgVal is turned into the library's invalid parameter code.
    m_pCamera->setReply(kMediaSet, sim::fault("env:Sender", {"ter:InvalidArgVal", "ter:ConfigModify"}));
    EXPECT_EQ(set(stInfo), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    // Shows the order of the steps: the media write comes first, and the plus configuration is
    // read only after it succeeded.
    EXPECT_TRUE(sent("GetVideoEncoderConfiguration", kPlusNs).empty()) << "the plus part is not written then";
    m_pCamera->clearReply(kMediaSet);

    // Without the plus configuration the write would carry no token: nothing is sent.
    m_pCamera->clearRequests();
    // By the time of this fault the media write has gone through, so the call fails although the
    // media service already has the new settings. Unlike the options fault above, this one keeps
    // its own meaning and becomes the not supported code.
    m_pCamera->setReply(kPlusGet, sim::fault("env:Receiver", {"ter:ActionNotSupported"}));
    EXPECT_EQ(set(stInfo), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_TRUE(sent("SetVideoEncoderConfiguration", kPlusNs).empty());
    m_pCamera->clearReply(kPlusGet);

    // The last step of the sequence is now the one refused. This reply stays in place for the rest
    // of the test, where nothing is written any more.
    m_pCamera->setReply(kPlusSet, sim::fault("env:Sender", {"ter:InvalidArgVal"}));
    EXPECT_EQ(set(stInfo), TAVRIN_FALSE) << "a refused plus write is no success";
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);

    // A failed plus read only loses the H265 flag.
    m_pCamera->setReply(kPlusGet, sim::fault("env:Receiver", {"ter:ActionNotSupported"}));
    // Reading needs the media service; the plus service merely adds whether the stream is H265.
    // Its fault therefore does not fail the call, and the codec is taken from the media reply.
    tagTAVRINVideoStreamInfo stBack = streamInfo();
    EXPECT_EQ(get(stBack), TAVRIN_TRUE);
    EXPECT_EQ(stBack.enCodec, TAVRIN_VIDEO_CODEC_H264);

    tagTAVRINVideoStreamInfo stMissing = streamInfo(2);
    EXPECT_EQ(get(stMissing), TAVRIN_FALSE) << "the third profile is not counted";
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
}

// ---- The service clients, with replies of a test's own

sim::SoapReply reply(const std::string& strBody, bool bPlus = false, const char* pszLabel = "")
{
    sim::SoapReply stReply;
    stReply.body = bPlus ? sim::plusEnvelope(strBody) : sim::envelope(strBody);
    stReply.label = pszLabel;
    return stReply;
}

// Encoder configurations without the parts that the schema requires, which the clients read anyway.
constexpr const char* kMissingParts = "EncoderConfigurationMissingParts";

// Calls the device's ONVIF client directly instead of the exported functions, so a test sees the
// client's own return codes and records. A test must call start first, as the device is looked up
// by the login handle.
class EncoderClients : public LoggedInCamera {
protected:
    // The registry holds the device while it is logged in.
    ns_OstrelDEV::COnvif& onvif() { return CDeviceRef(*CSingleObjectDEV::current(), m_pvUser).get()->onvif(); }
};

TEST_F(EncoderClients, ConfigurationReadTakesWhatItsEncodingCarries)
{
    start();
    const char* const kRead = "http://www.onvif.org/ver10/media/wsdl/GetVideoEncoderConfiguration";
    m_pCamera->setReply(kRead,
                        reply("<trt:GetVideoEncoderConfigurationResponse><trt:Configuration token=\"E\">"
                              "<tt:Name>E</tt:Name><tt:UseCount>2</tt:UseCount><tt:Encoding>JPEG</tt:Encoding>"
                              "<tt:Resolution><tt:Width>640</tt:Width><tt:Height>480</tt:Height></tt:Resolution>"
                              "<tt:Quality>3.5</tt:Quality><tt:RateControl><tt:FrameRateLimit>-1</tt:FrameRateLimit>"
                              "<tt:EncodingInterval>1</tt:EncodingInterval><tt:BitrateLimit>900</tt:BitrateLimit>"
                              "</tt:RateControl><tt:H264><tt:GovLength>50</tt:GovLength><tt:H264Profile>Main"
                              "</tt:H264Profile></tt:H264></trt:Configuration>"
                              "</trt:GetVideoEncoderConfigurationResponse>",
                              false, kMissingParts));
    COnvifVideoEncodeCfg oCfg;
    // Values set beforehand tell written fields from untouched ones. The GOV length of 7 must
    // become 0, while the token stays even though the reply has one of its own.
    oCfg.m_strToken = "mine";
    oCfg.m_iGovLength = 7;
    ASSERT_EQ(onvif().getVideoEncoderCfg("E", oCfg), 0);
    EXPECT_EQ(oCfg.m_iEncoding, 0);
    EXPECT_EQ(oCfg.m_iGovLength, 0) << "a JPEG stream has no GOV, whatever else the reply holds";
    EXPECT_EQ(oCfg.m_iFrameRateLimit, 0) << "never negative";
    EXPECT_EQ(oCfg.m_iBitrateLimit, 900);
    EXPECT_FLOAT_EQ(oCfg.m_fQuality, 3.5F);
    EXPECT_EQ(oCfg.m_iUseCount, 2);
    EXPECT_EQ(oCfg.m_strToken, "mine");

    // A reply without a configuration is a failure, and the width of 11 set below shows that the
    // caller's record is left as it was.
    m_pCamera->setReply(kRead, reply("<trt:GetVideoEncoderConfigurationResponse/>", false, kMissingParts));
    COnvifVideoEncodeCfg oEmpty;
    oEmpty.m_iWidth = 11;
    EXPECT_EQ(onvif().getVideoEncoderCfg("E", oEmpty), TAVRIN_E_FAILED);
    EXPECT_EQ(oEmpty.m_iWidth, 11);
}

TEST_F(EncoderClients, WriteAddsWhatTheDeviceLeftOut)
{
    start();
    // Answers the read that the write makes on its own. There is no RateControl and no H264 part
    // in it, so both have to be built from the caller's record, while the IPv6 multicast address
    // must be carried over.
    m_pCamera->setReply(
        "http://www.onvif.org/ver10/media/wsdl/GetVideoEncoderConfiguration",
        reply("<trt:GetVideoEncoderConfigurationResponse><trt:Configuration token=\"Encoder_Profile_1\">"
              "<tt:Name>E</tt:Name><tt:UseCount>1</tt:UseCount><tt:Encoding>H264</tt:Encoding>"
              "<tt:Resolution><tt:Width>640</tt:Width><tt:Height>480</tt:Height></tt:Resolution>"
              "<tt:Quality>3</tt:Quality><tt:Multicast><tt:Address><tt:Type>IPv6</tt:Type>"
              "<tt:IPv6Address>ff02::7</tt:IPv6Address></tt:Address><tt:Port>6000</tt:Port><tt:TTL>5</tt:TTL>"
              "<tt:AutoStart>true</tt:AutoStart></tt:Multicast><tt:SessionTimeout>PT30S</tt:SessionTimeout>"
              "</trt:Configuration></trt:GetVideoEncoderConfigurationResponse>"));
    COnvifVideoEncodeCfg oCfg;
    // Encoding 2 is H264 here, as the parts checked below show; JPEG was 0 in the read test.
    oCfg.m_iEncoding = 2;
    oCfg.m_iWidth = 1280;
    oCfg.m_iHeight = 720;
    oCfg.m_iFrameRateLimit = 12;
    oCfg.m_iBitrateLimit = 1500;
    oCfg.m_iGovLength = 25;
    ASSERT_EQ(onvif().setVideoEncoderCfg("Encoder_Profile_1", oCfg), 0);
    const auto writes = sent("SetVideoEncoderConfiguration", kMediaNs);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].field("Configuration/RateControl/FrameRateLimit"), "12");
    // With no RateControl from the device there is no interval to keep, so 0 goes out. A device
    // that reports one gets its own back.
    EXPECT_EQ(writes[0].field("Configuration/RateControl/EncodingInterval"), "0");
    EXPECT_EQ(writes[0].field("Configuration/RateControl/BitrateLimit"), "1500");
    EXPECT_EQ(writes[0].field("Configuration/H264/GovLength"), "25");
    EXPECT_EQ(writes[0].field("Configuration/H264/H264Profile"), "Baseline") << "the device named no profile";
    EXPECT_EQ(writes[0].field("Configuration/Resolution/Width"), "1280");
    EXPECT_EQ(writes[0].field("Configuration/Multicast/Address/IPv6Address"), "ff02::7");
    EXPECT_EQ(writes[0].field("Configuration/Multicast/AutoStart"), "true");
    // The same thirty seconds in another spelling: the write puts out hours, minutes and seconds
    // in full, so PT30S does not come back letter for letter.
    EXPECT_EQ(writes[0].field("Configuration/SessionTimeout"), "PT0H0M30S");
}

TEST_F(EncoderClients, PlusEncodingsAreReadWholeOrNotAtAll)
{
    start();
    const char* const kOptions = "http://www.onvif.org/ver10/plus/wsdl/GetVideoEncoderConfigurationOptions";
    struct Case {
        const char* pszOptions;
        int iResult;
        int iCount;
        int iFirst;
        int iSecond;
    };
    // In the first case SVAC reads as 1 and H265 as 3, giving a count of two. An answer without
    // options succeeds but changes nothing. In the last case the unknown AV1 spoils the whole
    // reply: even the valid H265 before it is not stored.
    const Case astCases[] = {
        {"<tpl:Options><tplt:Encoding>SVAC</tplt:Encoding><tplt:Encoding>H265</tplt:Encoding></tpl:Options>", 0, 2, 1,
         3},
        {"", 0, 9, 8, 8},
        {"<tpl:Options><tplt:Encoding>H265</tplt:Encoding><tplt:Encoding>AV1</tplt:Encoding></tpl:Options>",
         TAVRIN_E_SOAP_TRANSPORT, 9, 8, 8},
    };
    for (const Case& stCase : astCases) {
        m_pCamera->setReply(kOptions,
                            reply(std::string("<tpl:GetVideoEncoderConfigurationOptionsResponse>") + stCase.pszOptions +
                                      "</tpl:GetVideoEncoderConfigurationOptionsResponse>",
                                  true));
        COnvifPlusEncoderOptions oOptions;
        // Starts with a count of 9 and encodings of 8, which none of the replies can produce, so
        // finding them again means that nothing was written.
        oOptions.m_iEncodingNum = 9;
        oOptions.m_astEncodings[0].m_iEncoding = 8;
        oOptions.m_astEncodings[1].m_iEncoding = 8;
        EXPECT_EQ(onvif().getVideoEncoderPlusCfgOptions(oOptions), stCase.iResult) << stCase.pszOptions;
        EXPECT_EQ(oOptions.m_iEncodingNum, stCase.iCount) << stCase.pszOptions;
        EXPECT_EQ(oOptions.m_astEncodings[0].m_iEncoding, stCase.iFirst) << stCase.pszOptions;
        EXPECT_EQ(oOptions.m_astEncodings[1].m_iEncoding, stCase.iSecond) << stCase.pszOptions;
        EXPECT_EQ(oOptions.m_iCached, 0) << "the cache flag is the device object's";
    }
}

TEST(VideoQuality, LevelsSpreadOverTheDeviceRangeFromItsMinimum)
{
    struct Case {
        int iMin;
        int iMax;
        float fQuality;
        int iLevel;
    };
    // Quality 100 of 0 to 100 is level 0, the best, and quality 0 is level 31. One step is 100 /
    // 9, about 11.1, so 50 lies 4.5 steps above the minimum and takes level 12, five steps up,
    // rather than 16. With 1 to 10, quality 9 is one step below the best and gives level 1. A
    // quality above the range, or a range without width, gives -1.
    const Case astCases[] = {
        {0, 100, 100.0F, 0}, {0, 100, 0.0F, 31}, {0, 100, 50.0F, 12}, {1, 10, 10.0F, 0},
        {1, 10, 1.0F, 31},   {1, 10, 9.0F, 1},   {1, 10, 12.0F, -1},  {5, 5, 5.0F, -1},
    };
    for (const Case& stCase : astCases) {
        COnvifRange oRange;
        oRange.m_iMin = stCase.iMin;
        oRange.m_iMax = stCase.iMax;
        EXPECT_EQ(CVavUzeice::convertImageQuality(stCase.fQuality, oRange), stCase.iLevel)
            << stCase.fQuality << " of " << stCase.iMin << " to " << stCase.iMax;
    }
    COnvifRange oRange;
    oRange.m_iMin = 0;
    oRange.m_iMax = 90;
    float fQuality = -1.0F;
    // The way back, with 90 / 9 = 10 for each step: level 16 is four steps above the worst and
    // becomes 40. The number 7 is not one of the ten levels, so it is taken as a quality and
    // passed on unchanged.
    const struct {
        tagTAVRINVideoQuality enLevel;
        float fValue;
    } astWrites[] = {{TAVRIN_VIDEO_QUALITY_BEST, 90.0F},
                     {TAVRIN_VIDEO_QUALITY_WORST, 0.0F},
                     {TAVRIN_VIDEO_QUALITY_16, 40.0F},
                     {static_cast<tagTAVRINVideoQuality>(7), 7.0F}};
    for (const auto& stWrite : astWrites) {
        EXPECT_EQ(CVavUzeice::mediaConvertQuality(stWrite.enLevel, oRange, &fQuality), 0);
        EXPECT_FLOAT_EQ(fQuality, stWrite.fValue) << stWrite.enLevel;
    }
}

// ---- A HYLA channel's stream list and video mode

class HylaVideo : public session_test::SimulatedDevice {
protected:
    // Keeps the requests of one method whose path lies under the video settings, in the order
    // received. A request that was challenged and its repetition both count.
    std::vector<sim::Request> received(const std::string& strMethod) const
    {
        std::vector<sim::Request> vecOut;
        for (const sim::Request& stRequest : m_pHyla->server().requests())
            if (stRequest.method == strMethod && stRequest.path.find("/Media/Video/") != std::string::npos)
                vecOut.push_back(stRequest);
        return vecOut;
    }

    // The second stream has half the size and half the bit rate of the first: 960 by 540 and 4096
    // >> 1 = 2048. Different numbers show whether a value ended up in the wrong entry.
    static tagTAVRINVideoStreamInfoList twoStreams()
    {
        tagTAVRINVideoStreamInfoList stList{};
        stList.num = 2;
        for (uint32_t i = 0; i < 2; ++i) {
            tagTAVRINVideoStreamDetail& stStream = stList.videoStreamInfos[i];
            // The values follow the order of the record's members, so a member added or moved
            // there changes what each number means here. The second value is the id, which counts
            // from 1.
            stStream = {1, i + 1, i, 1, 2, 1920 / (i + 1), 1080 / (i + 1), 4096u >> i, 1, 25, 2, 50, 3, 4, 1};
        }
        return stList;
    }
};

TEST_F(HylaVideo, VideoModeRoundTripsOnTheDeviceChannel)
{
    start(sim::DeviceKind::Camera, session_test::kCamera);
    tagTAVRINVideoModeInfo stMode{1280, 720, 30};
    ASSERT_EQ(TAVRIN_SetDevConfig(handle(), 1, TAVRIN_SET_VIDEOMODECFG, &stMode, sizeof stMode), TAVRIN_TRUE);
    const auto puts = received("PUT");
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].path, "/HYLA/V1.0/Channels/0/Media/Video/Mode") << "a camera counts from 0";
    // Compared as text, so the order of the members and the compact layout are part of the check.
    EXPECT_EQ(puts[0].body, R"({"Resolution":{"Width":1280,"Height":720},"FrameRate":30})");

    // Starts with numbers other than the expected ones, so a read that writes nothing cannot pass.
    tagTAVRINVideoModeInfo stBack{1, 2, 3};
    uint32_t uiReturned = 0;
    ASSERT_EQ(TAVRIN_GetDevConfig(handle(), 1, TAVRIN_GET_VIDEOMODECFG, &stBack, sizeof stBack, &uiReturned),
              TAVRIN_TRUE);
    EXPECT_EQ(stBack.width, 1280u);
    EXPECT_EQ(stBack.height, 720u);
    EXPECT_EQ(stBack.frameRate, 30u);

    // What the device does not report stays as the application had it.
    m_pHyla->setData("Channels/0/Media/Video/Mode", {{"FrameRate", 15}});
    tagTAVRINVideoModeInfo stPartial{7, 8, 9};
    ASSERT_EQ(TAVRIN_GetDevConfig(handle(), 1, TAVRIN_GET_VIDEOMODECFG, &stPartial, sizeof stPartial, &uiReturned),
              TAVRIN_TRUE);
    EXPECT_EQ(stPartial.width, 7u);
    EXPECT_EQ(stPartial.frameRate, 15u);
}

TEST_F(HylaVideo, StreamListReachesADigestRecorderWithoutCameraKeys)
{
    start(sim::DeviceKind::Recorder, session_test::kRecorder);
    sim::AuthConfig stAuth;
    stAuth.user = m_pOnvif->config().user;
    stAuth.password = m_pOnvif->config().password;
    // The HYLA server demands the same user and password that the ONVIF side has. It does so only
    // after the login, so the first write is the request that meets the challenge.
    m_pHyla->server().requireAuth(stAuth);

    const tagTAVRINVideoStreamInfoList stList = twoStreams();
    ASSERT_EQ(TAVRIN_SetDevConfig(handle(), 3, TAVRIN_SET_STREAMCFG_EX,
                                  const_cast<tagTAVRINVideoStreamInfoList*>(&stList), sizeof stList),
              TAVRIN_TRUE);
    const auto puts = received("PUT");
    ASSERT_EQ(puts.size(), 2u) << "challenged, then answered";
    EXPECT_EQ(puts[1].path, "/HYLA/V1.0/Channels/3/Media/Video/Streams/DetailInfos") << "a recorder's channel as given";
    // The digest is computed over the request path, so the uri in the header must name the same
    // path as the request itself.
    EXPECT_NE(puts[1].header("Authorization").find("uri=\"/HYLA/V1.0/Channels/3/Media/Video/Streams/DetailInfos\""),
              std::string::npos);
    const nlohmann::json stBody = nlohmann::json::parse(puts[1].body);
    EXPECT_EQ(stBody["Num"], 2);
    const nlohmann::json& stEncode = stBody["VideoStreamInfos"][1]["VideoEncodeInfo"];
    EXPECT_EQ(stEncode["Resolution"]["Width"], 960);
    // These two keys belong to cameras; the camera test below finds both in its body.
    EXPECT_FALSE(stEncode.contains("GOPType"));
    EXPECT_FALSE(stEncode.contains("SVCMode"));

    tagTAVRINVideoStreamInfoList stBack{};
    // All bits set, so a number that the reply does not carry reads as 0xFFFFFFFF afterwards and
    // not as a believable value.
    std::memset(&stBack, 0xFF, sizeof stBack);
    uint32_t uiReturned = 0;
    ASSERT_EQ(TAVRIN_GetDevConfig(handle(), 3, TAVRIN_GET_STREAMCFG_EX, &stBack, sizeof stBack, &uiReturned),
              TAVRIN_TRUE);
    EXPECT_EQ(received("GET").back().path, "/HYLA/V1.0/Channels/3/Media/Video/Streams/DetailInfos");
    EXPECT_EQ(stBack.num, 2u);
    const tagTAVRINVideoStreamDetail& stSecond = stBack.videoStreamInfos[1];
    EXPECT_EQ(stSecond.id, 2u);
    EXPECT_EQ(stSecond.width, 960u);
    EXPECT_EQ(stSecond.bitRate, 2048u);
    EXPECT_EQ(stSecond.smartEncodeMode, 1u);
    EXPECT_EQ(stSecond.gopType, 0xFFFFFFFFu) << "not stored, so not read back";
}

TEST_F(HylaVideo, StreamListOfACameraCarriesItsKeysAndIsCapped)
{
    start(sim::DeviceKind::Camera, session_test::kCamera);
    tagTAVRINVideoStreamInfoList stList = twoStreams();
    ASSERT_EQ(TAVRIN_SetDevConfig(handle(), 1, TAVRIN_SET_STREAMCFG_EX, &stList, sizeof stList), TAVRIN_TRUE);
    const nlohmann::json stBody = nlohmann::json::parse(received("PUT").back().body);
    EXPECT_EQ(stBody["VideoStreamInfos"][0]["VideoEncodeInfo"]["GOPType"], 2);
    EXPECT_EQ(stBody["VideoStreamInfos"][0]["VideoEncodeInfo"]["SVCMode"], 1);

    m_pHyla->server().clearRequests();
    // One more than the 16 streams that the record holds. The count is checked before anything is
    // sent, which the cleared request list makes visible.
    stList.num = 17;
    EXPECT_EQ(TAVRIN_SetDevConfig(handle(), 1, TAVRIN_SET_STREAMCFG_EX, &stList, sizeof stList), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(received("PUT").empty());

    nlohmann::json stStreams = nlohmann::json::array();
    // Bit rates of 100 + i make each entry recognisable: the last one that fits, index 15, must
    // hold 115.
    for (int i = 0; i < 20; ++i)
        stStreams.push_back({{"ID", i}, {"VideoEncodeInfo", {{"BitRate", 100 + i}}}});
    m_pHyla->setData("Channels/0/Media/Video/Streams/DetailInfos", {{"Num", 20}, {"VideoStreamInfos", stStreams}});
    tagTAVRINVideoStreamInfoList stBack{};
    uint32_t uiReturned = 0;
    ASSERT_EQ(TAVRIN_GetDevConfig(handle(), 1, TAVRIN_GET_STREAMCFG_EX, &stBack, sizeof stBack, &uiReturned),
              TAVRIN_TRUE);
    // A device that reports 20 streams is no error on reading: the first 16 are taken and the
    // count is lowered to match. A count too large from the caller, as above, is refused instead.
    EXPECT_EQ(stBack.num, 16u);
    EXPECT_EQ(stBack.videoStreamInfos[15].bitRate, 115u);

    // A single missing value leaves its field alone, but a stream without its whole
    // VideoEncodeInfo part makes the read fail.
    stStreams[1].erase("VideoEncodeInfo");
    m_pHyla->setData("Channels/0/Media/Video/Streams/DetailInfos", {{"VideoStreamInfos", stStreams}});
    EXPECT_EQ(TAVRIN_GetDevConfig(handle(), 1, TAVRIN_GET_STREAMCFG_EX, &stBack, sizeof stBack, &uiReturned),
              TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
}

} // namespace
