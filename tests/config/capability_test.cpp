// What a device can do: the encoder options of a stream over ONVIF, and a channel's smart analysis, its HYLA
// encoding and the device's face recognition, each by capability type.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/video_fixture.h"
#include "session/device_fixture.h"
#include "support/hyla_walk.h"

using namespace config_test;

namespace {

// Checks what the capability queries write into the caller's records, and what they leave alone,
// against a simulated camera that answers over ONVIF or HYLA. A test usually sets the device's
// reply, fills the record with a marker byte, makes the query and looks for values that arrived
// and markers that survived. Whether a query reports a size is checked separately, because some
// types do and others do not. kUntouched is a start value for that size which none of the queries
// here returns, so finding it again proves that nothing was written.
constexpr uint32_t kUntouched = 0xA5A5A5A5u;

class EncoderCapability : public LoggedInCamera {
protected:
    // The record is input as well as output: its enStreamType selects the stream, so a zeroed
    // record asks for stream 0. The result is passed on as it is, and tests of failures read the
    // last error themselves.
    int32_t query(tagTAVRINVideoStreamCap& stCap, uint32_t& uiReturned)
    {
        return TAVRIN_GetDeviceCapability(m_pvUser, 1, TAVRIN_CAP_VIDEO_ENCODE, &stCap, sizeof stCap, &uiReturned);
    }
};

TEST_F(EncoderCapability, ListsH264ThenJpegWithTheWidestBitRatesWhereTheDeviceNamesNone)
{
    start();
    tagTAVRINVideoStreamCap stCap{};
    // Only the entry at index 2 is marked, the first one behind the two expected codecs. Filling
    // the whole record would also overwrite enStreamType, which the query reads.
    std::memset(&stCap.astCodecCap[2], 0x5A, sizeof stCap.astCodecCap[2]);
    uint32_t uiReturned = kUntouched;
    ASSERT_EQ(query(stCap, uiReturned), TAVRIN_TRUE);
    EXPECT_EQ(uiReturned, kUntouched) << "only the smart type reports a size";
    ASSERT_EQ(stCap.udwCodecNum, 2u);
    const tagTAVRINVideoCodecCap& stH264 = stCap.astCodecCap[0];
    EXPECT_EQ(stH264.enCodec, TAVRIN_VIDEO_CODEC_H264);
    ASSERT_EQ(stH264.udwResolutionNum, 3u);
    EXPECT_EQ(stH264.astResolution[1].udwWidth, 1280u);
    EXPECT_EQ(stH264.astResolution[1].udwHeight, 720u);
    EXPECT_EQ(stH264.stGovLengthRange.dwMax, 250);
    EXPECT_EQ(stH264.stFrameRateRange.dwMax, 25);
    // The camera names a bit rate range for H.264, and it is passed on as it is. JPEG below has
    // none and gets 1 to 24576 instead.
    EXPECT_EQ(stH264.stBitRateRange.dwMin, 64);
    EXPECT_EQ(stH264.stBitRateRange.dwMax, 16384);
    const tagTAVRINVideoCodecCap& stJpeg = stCap.astCodecCap[1];
    EXPECT_EQ(stJpeg.enCodec, TAVRIN_VIDEO_CODEC_JPEG);
    EXPECT_EQ(stJpeg.udwResolutionNum, 1u);
    EXPECT_EQ(stJpeg.stGovLengthRange.dwMax, 0) << "JPEG has no GOV";
    EXPECT_EQ(stJpeg.stBitRateRange.dwMin, 1) << "the extension names no JPEG bit rates";
    EXPECT_EQ(stJpeg.stBitRateRange.dwMax, 24576);
    EXPECT_EQ(stCap.udwMinQuality, 1u);
    EXPECT_EQ(stCap.udwMaxQuality, 10u);
    EXPECT_EQ(stCap.astCodecCap[2].udwResolutionNum, 0x5A5A5A5Au) << "entries behind the count are not touched";

    // Asked afresh each time, so that it never answers from the stream settings' cache.
    ASSERT_EQ(query(stCap, uiReturned), TAVRIN_TRUE);
    EXPECT_EQ(sent("GetVideoEncoderConfigurationOptions", kMediaNs).size(), 2u);
}

TEST_F(EncoderCapability, ManyResolutionsAreCutAndAMissingEncodingIsLeftOut)
{
    sim::OnvifConfig stConfig;
    // The camera model is changed in three ways: more resolutions than the record takes, no JPEG
    // resolutions and no H.264 bit rates.
    stConfig.model.encoderOptions.h264Resolutions.clear();
    for (int i = 0; i < 40; ++i)
        stConfig.model.encoderOptions.h264Resolutions.emplace_back(100 + i, 50 + i);
    stConfig.model.encoderOptions.jpegResolutions.clear();
    stConfig.model.encoderOptions.h264Bitrate.reset();
    start(stConfig);
    tagTAVRINVideoStreamCap stCap{};
    uint32_t uiReturned = 0;
    ASSERT_EQ(query(stCap, uiReturned), TAVRIN_TRUE);
    // JPEG does not appear as an entry with zero resolutions; the codec count drops to 1.
    ASSERT_EQ(stCap.udwCodecNum, 1u);
    EXPECT_EQ(stCap.astCodecCap[0].udwResolutionNum, 32u);
    // Widths count up from 100, so index 31 holds 131. The count is cut to 32 as well and does not
    // give the 40 that were offered.
    EXPECT_EQ(stCap.astCodecCap[0].astResolution[31].udwWidth, 131u) << "the first 32 in reply order";
    // Without a range from the device, H.264 falls back to the same limits that JPEG gets in the
    // test above.
    EXPECT_EQ(stCap.astCodecCap[0].stBitRateRange.dwMin, 1);
    EXPECT_EQ(stCap.astCodecCap[0].stBitRateRange.dwMax, 24576);
}

TEST_F(EncoderCapability, RefusedQueriesAndBuffers)
{
    start();
    tagTAVRINVideoStreamCap stCap{};
    uint32_t uiReturned = kUntouched;
    struct Case {
        uint32_t uiType;
        uint32_t uiSize;
        int32_t iError;
    };
    // Types that the call does not know fail in general, while a known type with a wrong size is a
    // parameter error. The last row passes the size of the plain stream record for the extended
    // type, whose record is tagTAVRINVideoCapabilityInfo.
    for (const Case& stCase : {Case{0, sizeof stCap, TAVRIN_E_FAILED}, Case{5, sizeof stCap, TAVRIN_E_FAILED},
                               Case{TAVRIN_CAP_VIDEO_ENCODE, sizeof stCap - 1, TAVRIN_E_INVALID_PARAM},
                               Case{TAVRIN_CAP_VIDEO_ENCODE_EX, sizeof stCap, TAVRIN_E_INVALID_PARAM}}) {
        EXPECT_EQ(TAVRIN_GetDeviceCapability(m_pvUser, 1, stCase.uiType, &stCap, stCase.uiSize, &uiReturned),
                  TAVRIN_FALSE)
            << stCase.uiType;
        EXPECT_EQ(TAVRIN_GetLastError(), stCase.iError) << stCase.uiType;
    }
    // All four are refused before the camera is asked.
    EXPECT_TRUE(m_pCamera->requests().empty());

    stCap.enStreamType = 2;
    EXPECT_EQ(query(stCap, uiReturned), TAVRIN_FALSE) << "no such stream";
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    stCap.enStreamType = 0;
    // A fault from the camera ends in the same code as a stream that does not exist, so the code
    // alone does not tell whether the camera was asked.
    m_pCamera->setReply("GetVideoEncoderConfigurationOptions", sim::fault("env:Receiver", {"ter:ActionNotSupported"}));
    EXPECT_EQ(query(stCap, uiReturned), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(uiReturned, kUntouched);

    // The address of this buffer serves as a handle that no login returned. The size of 4 is wrong
    // too, so the error code shows which of the two checks comes first.
    static char s_acSmall[4];
    EXPECT_EQ(TAVRIN_GetDeviceCapability(&s_acSmall, 1, TAVRIN_CAP_VIDEO_ENCODE, &stCap, 4, &uiReturned), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE) << "the handle before the size";
}

// ---- Over HYLA

class HylaCapability : public session_test::SimulatedDevice {
protected:
    // Every test starts with a running camera, so the bodies only set replies and make calls.
    void SetUp() override { start(sim::DeviceKind::Camera, session_test::kCamera); }
};

// Every capability key of the device's table, each with a number of its own, reaches the record: a key that the
// library spells otherwise leaves its number out.
TEST_F(HylaCapability, EveryCapabilityKeyOfTheDeviceIsRead)
{
    // One capability query: the path of its reply, the call that reads it and the exceptions to
    // the two checks in the loop. read returns the memory that was filled, so the loop can search
    // for numbers without knowing any field. A new capability is added as another row, and its
    // record is cleared in the loop.
    struct Row {
        const char* pszPath;
        std::function<void(nlohmann::json& stData)> adjust; // of the reply, before it is served
        std::function<test_support::Regions(void* lpUser)> read;
        std::set<std::string> skip; // counts that the library takes from their list's length
        std::size_t uiOtherOnes;    // words of 1 that are no flag
    };
    // The regions that read returns point into these records, so the records have to outlive the
    // lambda that fills them.
    static tagTAVRINSmartCapInfo s_stSmart;
    static tagTAVRINVideoCapabilityInfo s_stVideo;
    static tagTAVRINOsdCapabilities s_stOsd;
    static tagTAVRINDevFaceCapInfo s_stFace;
    static tagTAVRINImageCapabilities s_stImage;
    static tagTAVRINAudioCapInfo s_stAudio;
    uint32_t uiReturned = 0;
    const Row astRows[] = {
        {"Channels/0/Smart/Capabilities",
         [](nlohmann::json& stData) { stData["ObjTrack"]["Mode"][0] = 1; }, // a mode of 1 has the times read
         [&](void* lpUser) {
             EXPECT_EQ(
                 TAVRIN_GetDeviceCapability(lpUser, 1, TAVRIN_CAP_SMART, &s_stSmart, sizeof s_stSmart, &uiReturned),
                 TAVRIN_TRUE);
             return test_support::Regions{{&s_stSmart, sizeof s_stSmart}};
         },
         {"/ObjTrack/Mode/0", "/CrossLineDetection/ThresholdMin", "/CrossLineDetection/ThresholdMax"}, // not read
         1},
        {"Channels/0/Media/Video/Capabilities",
         {},
         [&](void* lpUser) {
             EXPECT_EQ(TAVRIN_GetDeviceCapability(lpUser, 1, TAVRIN_CAP_VIDEO_ENCODE_EX, &s_stVideo, sizeof s_stVideo,
                                                  &uiReturned),
                       TAVRIN_TRUE);
             return test_support::Regions{{&s_stVideo, sizeof s_stVideo}};
         },
         {"/EncodeFormatNum", "/GOPTypeNum", "/VideoModeNum", "/StreamCapabilityNum",
          "/StreamCapabilityList/0/ResolutionNum", "/StreamCapabilityList/1/ResolutionNum",
          "/StreamCapabilityList/0/FrameRateNum", "/StreamCapabilityList/1/FrameRateNum",
          "/StreamCapabilityList/0/SmartEncode/H264SmartEncodeModeNum",
          "/StreamCapabilityList/1/SmartEncode/H264SmartEncodeModeNum",
          "/StreamCapabilityList/0/SmartEncode/H265SmartEncodeModeNum",
          "/StreamCapabilityList/1/SmartEncode/H265SmartEncodeModeNum"},
         0},
        {"Channels/0/Media/OSDs/Capabilities",
         {},
         [&](void* lpUser) {
             EXPECT_EQ(TAVRIN_GetDeviceCapability(lpUser, 1, TAVRIN_CAP_OSD, &s_stOsd, sizeof s_stOsd, &uiReturned),
                       TAVRIN_TRUE);
             return test_support::Regions{{&s_stOsd, sizeof s_stOsd}};
         },
         {"/SupportedOSDContentTypeNum", "/SupportedTimeFormatNum", "/SupportedDateFormatNum"},
         0},
        {"Smart/FaceRecognition/Capabilities",
         {},
         [&](void* lpUser) {
             // Face recognition belongs to the whole device: neither the call nor the path names a
             // channel.
             EXPECT_EQ(TAVRIN_GetDeviceCapabilityInfo(lpUser, TAVRIN_DEV_CAPABILITY_FACE, &s_stFace, sizeof s_stFace,
                                                      &uiReturned),
                       TAVRIN_TRUE);
             return test_support::Regions{{&s_stFace, sizeof s_stFace}};
         },
         {},
         0},
        {"Channels/1/Image/Capabilities",
         {},
         [&](void* lpUser) {
             // The image and audio queries put channel 1 into the path as it is, whereas the types
             // of TAVRIN_GetDeviceCapability above turn channel 1 into "Channels/0".
             EXPECT_EQ(TAVRIN_GetChnImgCapabilities(lpUser, 1, &s_stImage), TAVRIN_TRUE);
             return test_support::Regions{{&s_stImage, sizeof s_stImage}};
         },
         {},
         0},
        {"Channels/1/Media/Audio/Capabilities",
         {},
         [&](void* lpUser) {
             EXPECT_EQ(TAVRIN_GetChnAudioCap(lpUser, 1, &s_stAudio), TAVRIN_TRUE);
             return test_support::Regions{{&s_stAudio, sizeof s_stAudio}};
         },
         {"/SerialInEncodeFormatNum "}, // read only without the key of no blank
         0},
    };
    for (const Row& stRow : astRows) {
        test_support::NumberedReply stReply = test_support::numberedReply(stRow.pszPath);
        // A reply with neither numbers nor flags would satisfy both checks below without testing
        // anything, so an unknown path stops the test here.
        ASSERT_FALSE(stReply.numbers.empty() && stReply.flags == 0) << stRow.pszPath;
        // Static records keep their content when the test is repeated in one process. Cleared,
        // they hold only what this row's reply brought, which the count of ones below relies on.
        std::memset(&s_stSmart, 0, sizeof s_stSmart);
        std::memset(&s_stVideo, 0, sizeof s_stVideo);
        std::memset(&s_stOsd, 0, sizeof s_stOsd);
        std::memset(&s_stFace, 0, sizeof s_stFace);
        std::memset(&s_stImage, 0, sizeof s_stImage);
        std::memset(&s_stAudio, 0, sizeof s_stAudio);
        // Runs after the numbering, so it replaces a number. In the smart row the first mode
        // becomes 1: its own number can no longer be found, which needs the entry in skip, and it
        // adds one word of 1 that is no flag.
        if (stRow.adjust)
            stRow.adjust(stReply.data);
        m_pHyla->setData(stRow.pszPath, stReply.data);
        const test_support::Regions regions = stRow.read(handle());
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the entries that did not arrive.
        EXPECT_EQ(test_support::unread(stReply, regions, stRow.skip), std::vector<std::string>()) << stRow.pszPath;
        // Flags share the value 1 and cannot be told apart by number, so they are checked by
        // count: as many words of 1 as the reply has flags, plus the row's known extras.
        EXPECT_EQ(test_support::ones(regions), stReply.flags + stRow.uiOtherOnes) << stRow.pszPath << ": flags read";
    }
}

TEST_F(HylaCapability, SmartCapabilityFillsWhatTheDeviceReportsAndGivesItsSize)
{
    nlohmann::json stSkills = nlohmann::json::array();
    for (int i = 1; i <= 20; ++i)
        stSkills.push_back(i);
    // The reply has gaps and overlaps: a range in a block marked as unsupported, no passenger flow
    // block, and a TrackTimeMax both in ObjTrack and in its OverAll, while TrackTimeMin stands
    // only in OverAll.
    m_pHyla->setData("Channels/0/Smart/Capabilities",
                     {{"FaceDetection",
                       {{"IsSupport", 1},
                        {"AttributeAnalysisIsSupport", 1},
                        {"AttributeAnalysisSkills", stSkills},
                        {"FaceRecognitionType", 3}}},
                      {"IntrusionDetection", {{"IsSupport", 0}, {"PecentMin", 5}}},
                      {"CrossLineDetection", {{"IsSupport", 1}, {"ThresholdMin", 9}}},
                      {"AudioDetection", {{"IsSupport", 1}, {"DiffMin", 2}, {"DiffMax", 80}}},
                      {"ObjTrack",
                       {{"IsSupport", 1},
                        {"Mode", {0, 1}},
                        {"OverAll", {{"TrackTimeMin", 5}, {"TrackTimeMax", 60}}},
                        {"TrackTimeMax", 90}}}});
    tagTAVRINSmartCapInfo stInfo;
    // A fill other than zero separates a field set to 0, such as intrusionDetection.isSupport,
    // from one that was not written, which reads 0x11111111.
    std::memset(&stInfo, 0x11, sizeof stInfo);
    uint32_t uiReturned = 0;
    ASSERT_EQ(TAVRIN_GetDeviceCapability(handle(), 1, TAVRIN_CAP_SMART, &stInfo, sizeof stInfo, &uiReturned),
              TAVRIN_TRUE);
    // This is the size of the record itself and does not depend on how much the device reported.
    // One byte less is refused below.
    EXPECT_EQ(uiReturned, 272u);
    EXPECT_EQ(m_pHyla->server().requests().back().path, "/HYLA/V1.0/Channels/0/Smart/Capabilities");
    EXPECT_EQ(stInfo.faceDetection.isSupport, 1);
    EXPECT_EQ(stInfo.faceDetection.attributeAnalysisSkills[15], 16u) << "the first 16 skills";
    EXPECT_EQ(stInfo.faceDetection.faceRecognitionType, 3);
    EXPECT_EQ(stInfo.faceDetection.qualityAnalysisType, 0x11111111) << "not reported";
    EXPECT_EQ(stInfo.intrusionDetection.isSupport, 0);
    // The reply does hold a PecentMin of 5, but IsSupport is 0, so it is not copied.
    EXPECT_EQ(stInfo.intrusionDetection.pecentMin, 0x11111111) << "ranges only where supported";
    EXPECT_EQ(stInfo.crossLineDetection.isSupport, 1);
    EXPECT_EQ(stInfo.passengerFlow.isSupport, 0x11111111) << "a block that the device leaves out";
    EXPECT_EQ(stInfo.audioDetection.diffMax, 80);
    EXPECT_EQ(stInfo.objTrack.mode[1], 1u);
    // The device sent two modes, and the places after them keep their fill instead of being
    // cleared.
    EXPECT_EQ(stInfo.objTrack.mode[2], 0x11111111u);
    // The two limits are looked up one by one: the minimum of 5 comes from OverAll, while the
    // maximum is ObjTrack's own 90 and not the 60 in OverAll.
    EXPECT_EQ(stInfo.objTrack.trackTimeMin, 5) << "from the overall mode where the track has none";
    EXPECT_EQ(stInfo.objTrack.trackTimeMax, 90) << "the track's own first";

    // The size is reported once the device was asked, whatever it answered; not for a short buffer.
    m_pHyla->server().setReply("GET", "/HYLA/V1.0/Channels/0/Smart/Capabilities", sim::hylaReply(nullptr, 60010));
    // Set back to 0, because otherwise the 272 of the first call would hide that this one wrote
    // nothing.
    uiReturned = 0;
    EXPECT_EQ(TAVRIN_GetDeviceCapability(handle(), 1, TAVRIN_CAP_SMART, &stInfo, sizeof stInfo, &uiReturned),
              TAVRIN_FALSE);
    // The device's own status code is handed to the caller unchanged.
    EXPECT_EQ(TAVRIN_GetLastError(), 60010);
    EXPECT_EQ(uiReturned, 272u);
    uiReturned = 0;
    EXPECT_EQ(TAVRIN_GetDeviceCapability(handle(), 1, TAVRIN_CAP_SMART, &stInfo, 271, &uiReturned), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(uiReturned, 0u);
}

TEST_F(HylaCapability, VideoCapabilityCutsItsListsAndNeedsEachStreamsResolutions)
{
    nlohmann::json stResolutions = nlohmann::json::array();
    // 40 entries with widths from 100 to 139; the 32 that fit end at 131.
    for (int i = 0; i < 40; ++i)
        stResolutions.push_back({{"Width", 100 + i}, {"Height", 50}, {"MaxBitRate", 4096}});
    nlohmann::json stStream = {{"ID", 1},
                               {"ResolutionNum", 40},
                               {"ResolutionCapabilityList", stResolutions},
                               {"FrameRateList", {25, 15}},
                               {"SmartEncode", {{"H264SmartEncodeModeList", {1, 2, 3, 4}}}}};
    m_pHyla->setData("Channels/0/Media/Video/Capabilities",
                     {{"IsSupportCfg", 1},
                      {"EncodeFormatNum", 5},
                      {"EncodeFormatList", {1, 2, 3, 4, 5}},
                      {"GOPTypeNum", 2},
                      {"VideoModeInfoList", {{{"Resolution", {{"Width", 1280}, {"Height", 720}}}, {"FrameRate", 30}}}},
                      {"StreamCapabilityList", {stStream, {{"ID", 2}, {"SmartEncode", nlohmann::json::object()}}}}});
    auto* pstInfo = new tagTAVRINVideoCapabilityInfo;
    std::memset(pstInfo, 0x22, sizeof *pstInfo);
    uint32_t uiReturned = kUntouched;
    // The call fails late. By then the counts, the whole first stream and the ID of the second are
    // in the record, so a failed call can leave a partly filled record behind.
    EXPECT_EQ(
        TAVRIN_GetDeviceCapability(handle(), 1, TAVRIN_CAP_VIDEO_ENCODE_EX, pstInfo, sizeof *pstInfo, &uiReturned),
        TAVRIN_FALSE)
        << "the second stream has no resolutions";
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    EXPECT_EQ(uiReturned, kUntouched);
    EXPECT_EQ(pstInfo->encodeFormatNum, 3u) << "the list's length, cut to the record";
    EXPECT_EQ(pstInfo->streamCapabilityNum, 2u);
    const tagTAVRINVideoStreamCapability& stFirst = pstInfo->streamCapabilityList[0];
    EXPECT_EQ(stFirst.resolutionNum, 32u);
    EXPECT_EQ(stFirst.resolutionCapabilityList[31].width, 131u);
    // The reply has no FrameRateNum at all; the count comes from the two entries of the list.
    EXPECT_EQ(stFirst.frameRateNum, 2u);
    // Four modes were sent and three fit, and again the count gives what was kept.
    EXPECT_EQ(stFirst.h264SmartEncodeModeNum, 3u);
    EXPECT_EQ(pstInfo->streamCapabilityList[1].id, 2u);

    // The same first stream now stands alone, so the call succeeds. The encode formats are
    // missing, and GOPTypeNum comes without its list.
    m_pHyla->setData("Channels/0/Media/Video/Capabilities",
                     {{"GOPTypeNum", 2},
                      {"VideoModeInfoList", {{{"Resolution", {{"Width", 1280}, {"Height", 720}}}, {"FrameRate", 30}}}},
                      {"StreamCapabilityList", {stStream}}});
    std::memset(pstInfo, 0x22, sizeof *pstInfo);
    ASSERT_EQ(
        TAVRIN_GetDeviceCapability(handle(), 1, TAVRIN_CAP_VIDEO_ENCODE_EX, pstInfo, sizeof *pstInfo, &uiReturned),
        TAVRIN_TRUE);
    EXPECT_EQ(pstInfo->gopTypeNum, 0u) << "a count without its list claims nothing";
    // With no list to copy, the entries keep their fill, but the count before them is set to 0, so
    // a caller who respects the count does not read them.
    EXPECT_EQ(pstInfo->gopTypeList[0], 0x22222222u);
    EXPECT_EQ(pstInfo->videoModeNum, 1u);
    // Width and height sit in a nested Resolution object in the reply, but directly in the entry
    // of the record.
    EXPECT_EQ(pstInfo->videoModeInfoList[0].width, 1280u);
    EXPECT_EQ(pstInfo->videoModeInfoList[0].frameRate, 30u);
    EXPECT_EQ(pstInfo->encodeFormatNum, 0u) << "neither count nor list";
    delete pstInfo;
}

TEST_F(HylaCapability, OsdCapabilityIsReadForTheChannelAndReportsNoSize)
{
    m_pHyla->setData("Channels/0/Media/OSDs/Capabilities", {{"IsSupportCfg", 1},
                                                            {"MaxOSDNum", 8},
                                                            {"SupportedOSDContentTypeNum", 1},
                                                            {"SupportedOSDContentTypeList", {4}},
                                                            {"SupportedTimeFormatNum", 1},
                                                            {"SupportedTimeFormatList", {2}},
                                                            {"SupportedDateFormatNum", 1},
                                                            {"SupportedDateFormatList", {3}}});
    tagTAVRINOsdCapabilities stCap{};
    // Any value other than the record's size would do here; it only has to come back unchanged.
    uint32_t uiReturned = 7;
    ASSERT_EQ(TAVRIN_GetDeviceCapability(handle(), 1, TAVRIN_CAP_OSD, &stCap, sizeof stCap, &uiReturned), TAVRIN_TRUE);
    // Channel 1 of the call is "Channels/0" in the path.
    EXPECT_EQ(m_pHyla->server().requests().back().path, "/HYLA/V1.0/Channels/0/Media/OSDs/Capabilities");
    EXPECT_EQ(stCap.maxOSDNum, 8u);
    EXPECT_EQ(stCap.supportedOSDContentTypeList[0], 4u);
    EXPECT_EQ(uiReturned, 7u) << "only the smart capability reports its size";
    EXPECT_EQ(TAVRIN_GetDeviceCapability(handle(), 1, TAVRIN_CAP_OSD, &stCap, sizeof stCap - 1, &uiReturned),
              TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
}

TEST_F(HylaCapability, FaceCapabilityReportsItsSize)
{
    m_pHyla->setData("Smart/FaceRecognition/Capabilities", {{"SupportFaceRecognition", 1}});
    tagTAVRINDevFaceCapInfo stInfo{};
    uint32_t uiReturned = 0;
    ASSERT_EQ(TAVRIN_GetDeviceCapabilityInfo(handle(), TAVRIN_DEV_CAPABILITY_FACE, &stInfo, sizeof stInfo, &uiReturned),
              TAVRIN_TRUE);
    EXPECT_EQ(stInfo.supportFaceRecognition, 1);
    // The size of the record, as with the smart type; 259 bytes are refused below, and the size
    // output then stays at 0.
    EXPECT_EQ(uiReturned, 260u);

    uiReturned = 0;
    EXPECT_EQ(TAVRIN_GetDeviceCapabilityInfo(handle(), TAVRIN_DEV_CAPABILITY_FACE, &stInfo, 259, &uiReturned),
              TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(uiReturned, 0u);
    // As with TAVRIN_GetDeviceCapability, a type that the call does not know gives the general
    // error, and a wrong size gives the parameter error.
    EXPECT_EQ(TAVRIN_GetDeviceCapabilityInfo(handle(), 1, &stInfo, sizeof stInfo, &uiReturned), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    // The size output is required: without it the call fails even though the type, the record and
    // its size are right.
    EXPECT_EQ(TAVRIN_GetDeviceCapabilityInfo(handle(), TAVRIN_DEV_CAPABILITY_FACE, &stInfo, sizeof stInfo, nullptr),
              TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
}

} // namespace
