// TMS frames: the records read from them, the bounds taken from the frame, and the acknowledgements.

#include <gmock/gmock.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "events/xml_parse.h"
#include "tms_frames.h"

using ns_OstrelDEV::CXmlParse;

namespace {

std::uint32_t readBE32(const std::string& strData, std::size_t nAt)
{
    const auto* p = reinterpret_cast<const unsigned char*>(strData.data() + nAt);
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

/** One parse of a frame: the record, the acknowledgement and the result. */
struct CParsed {
    explicit CParsed(std::string strFrame) : strBytes(std::move(strFrame))
    {
        std::memset(&stTms, 0, sizeof(stTms));
        stTms.pszBuf = strBytes.data();
        stTms.udwBuffLen = static_cast<std::uint32_t>(strBytes.size());
        char* pszAck = szAck;
        iResult = CXmlParse::parseTmsInterfaceData(stTms, &pszAck, &iAckLen);
        strAck.assign(szAck, static_cast<std::size_t>(iAckLen));
    }
    ~CParsed() { std::free(stTms.stFaceInfo.pstPicInfo); }

    std::string strBytes;
    tagTAVRINTMSInterface stTms;
    char szAck[ns_OstrelDEV::kTmsAckBufferSize] = {};
    int iAckLen = 0;
    int iResult = -2;
    std::string strAck;
};

TEST(TmsFrame, AFaceRecordLocatesItsPicturesAndIsAcknowledged)
{
    const std::vector<std::string> vecPictures = {std::string(100, 'a'), std::string(200, 'b'), std::string(300, 'c')};
    CParsed parsed(frame(2011, faceXml("3", "cam1"), vecPictures));
    ASSERT_EQ(parsed.iResult, 0);
    const tagTAVRINTMSFaceParseInfo& face = parsed.stTms.stFaceInfo;
    ASSERT_NE(face.pcPktPicData, nullptr);
    ASSERT_EQ(face.udwPicNum, 3u);
    EXPECT_STREQ(face.stPersonInfo.szCamID, "cam1");
    EXPECT_STREQ(face.stPersonInfo.szPassTime, "2019-03-01 08:00:00");
    // Picture i starts behind the lengths and the pictures before it.
    std::size_t nAt = 0;
    for (std::size_t i = 0; i < vecPictures.size(); ++i) {
        EXPECT_EQ(face.pstPicInfo[i].udwPicSize, vecPictures[i].size());
        EXPECT_EQ(std::string(face.pcPktPicData + nAt + 4, vecPictures[i].size()), vecPictures[i]);
        nAt += 4 + vecPictures[i].size();
    }
    EXPECT_EQ(face.pstPicInfo[1].udwImageWidth, 64u);
    EXPECT_EQ(face.pstPicInfo[0].stFaceInfo.dwPosY2, 4);
    EXPECT_EQ(face.pstPicInfo[2].stFaceInfo.dwPosX1, 1);
    EXPECT_EQ(face.pstPicInfo[1].stFaceInfo.udwFaceID, 12u);
    EXPECT_EQ(face.pstPicInfo[1].stFaceInfo.dwPosX1, 0); // "5,6" is no rectangle

    // Identifiers of 4 and 2 characters: 168 bytes of XML in a frame of 192.
    ASSERT_EQ(parsed.iAckLen, 192);
    EXPECT_EQ(readBE32(parsed.strAck, 0), 0x77AA77AAu);
    EXPECT_EQ(readBE32(parsed.strAck, 4), 180u);
    EXPECT_EQ(readBE32(parsed.strAck, 8), 2u);
    EXPECT_EQ(readBE32(parsed.strAck, 12), 6012u);
    EXPECT_EQ(readBE32(parsed.strAck, 16), 168u);
    EXPECT_THAT(parsed.strAck, testing::HasSubstr("<CamID>cam1</CamID>\r\n<RecordID>r7</RecordID>\r\n<Result>0"));
    EXPECT_THAT(parsed.strAck, testing::HasSubstr("<ReqCmdID>2011</ReqCmdID>"));
    EXPECT_EQ(readBE32(parsed.strAck, 188), 0x77AB77ABu);
}

TEST(TmsFrame, BoundsComeFromTheFrame)
{
    // A count that no frame of this size can hold is refused as bad XML, and still acknowledged.
    CParsed huge(frame(2011, faceXml("4000000000"), {std::string(10, 'a')}));
    EXPECT_EQ(huge.iResult, 0);
    EXPECT_EQ(huge.stTms.stFaceInfo.pcPktPicData, nullptr);
    EXPECT_EQ(huge.stTms.stFaceInfo.pstPicInfo, nullptr);
    EXPECT_EQ(readBE32(huge.strAck, 12), 6012u);

    // The third picture claims more bytes than the frame has: only the first two are kept.
    std::string strFrame = frame(2011, faceXml("3"), {std::string(100, 'a'), std::string(200, 'b'), "c"});
    const std::size_t nLastLength = strFrame.size() - 4 - 1 - 4;
    strFrame.replace(nLastLength, 4, be32(1000));
    CParsed cut(strFrame);
    EXPECT_EQ(cut.iResult, 0);
    EXPECT_EQ(cut.stTms.stFaceInfo.udwPicNum, 2u);

    // Bytes behind the frame are not part of it.
    CParsed trailing(frame(2011, faceXml("3"), {std::string(100, 'a')}) + std::string(1000, 'z'));
    EXPECT_EQ(trailing.stTms.stFaceInfo.udwPicNum, 1u);

    // An XML length beyond the frame.
    std::string strLongXml = frame(2011, "<Person/>", {});
    strLongXml.replace(16, 4, be32(0xFFFFFFF0u));
    CParsed longXml(strLongXml);
    EXPECT_EQ(longXml.iResult, -1);
    EXPECT_EQ(longXml.iAckLen, 0);
}

TEST(TmsFrame, HeatMapsCarryTheirPicturesOrNone)
{
    CParsed two(frame(6061, kHeatMapXml, {"12345", "678"}));
    ASSERT_EQ(two.iResult, 0);
    const tagTAVRINTMSHeatMapInfo& heatMap = two.stTms.stHeatMapInfo;
    ASSERT_EQ(heatMap.udwPicNum, 2u);
    EXPECT_EQ(std::string(heatMap.astPicInfo[0].pcPicData, heatMap.astPicInfo[0].udwPicSize), "12345");
    EXPECT_EQ(std::string(heatMap.astPicInfo[1].pcPicData, heatMap.astPicInfo[1].udwPicSize), "678");
    EXPECT_EQ(heatMap.udwRows, 3u);
    EXPECT_STREQ(heatMap.szCollectTime, "20190301080000");
    EXPECT_EQ(readBE32(two.strAck, 12), 16011u);
    EXPECT_THAT(two.strAck, testing::HasSubstr("<DevID>dev</DevID>"));

    CParsed eleven(frame(6061, kHeatMapXml, std::vector<std::string>(11, "p")));
    EXPECT_EQ(eleven.iResult, 0);
    EXPECT_EQ(eleven.stTms.stHeatMapInfo.udwPicNum, 0u);
    EXPECT_EQ(readBE32(eleven.strAck, 12), 16011u);

    CParsed badXml(frame(6062, "<Other/>", {"p"}));
    EXPECT_EQ(badXml.iResult, 0);
    EXPECT_EQ(badXml.stTms.stHeatMapInfo.udwPicNum, 0u);

    CParsed plate(frame(118,
                        "<Vehicle><CamID>c</CamID><RecordID>r</RecordID><TollgateID>t</TollgateID><PassTime>"
                        "2019-03-01 08:00:00.123</PassTime><LaneID>12</LaneID><CarPlate>AB 123</CarPlate></Vehicle>",
                        {"jpeg"}));
    EXPECT_EQ(plate.iResult, 0);
    EXPECT_EQ(plate.iAckLen, 0);
    EXPECT_EQ(plate.stTms.stCarPlateInfo.udwPicNum, 1u);
    EXPECT_STREQ(plate.stTms.stCarPlateInfo.szPassTime, "2019-03-01 08:00:");
    EXPECT_STREQ(plate.stTms.stCarPlateInfo.szLaneID, "1");
    EXPECT_STREQ(plate.stTms.stCarPlateInfo.szCarPlate, "AB 123");
}

TEST(TmsFrame, EchoesEndsOfCaptureAndEscapedIdentifiers)
{
    std::string strKeepAlive = be32(0x77AA77AA) + be32(28) + be32(3) + be32(101) + std::string(24, 'k');
    CParsed echo(strKeepAlive);
    ASSERT_EQ(echo.iResult, 0);
    ASSERT_EQ(echo.iAckLen, 40);
    strKeepAlive.replace(12, 4, be32(501));
    EXPECT_EQ(echo.strAck, strKeepAlive);

    CParsed tooLong(be32(0x77AA77AA) + be32(500) + be32(2) + be32(101) + std::string(496, 'k'));
    EXPECT_EQ(tooLong.iResult, -1);

    CParsed end(frame(2015,
                      "<Message><CamID>c</CamID><RecordID>r</RecordID><PassTime>p</PassTime><FaceID>3"
                      "</FaceID></Message>",
                      {}));
    EXPECT_EQ(end.iResult, 0);
    EXPECT_EQ(readBE32(end.strAck, 12), 6014u);
    EXPECT_THAT(end.strAck, testing::HasSubstr("<Result>4294967295</Result>"));

    CParsed escapedIds(frame(2012, faceXml("1", "a&amp;b&lt;"), {"x"}));
    EXPECT_THAT(escapedIds.strAck, testing::HasSubstr("<CamID>a&amp;b&lt;</CamID>"));

    CParsed quiet(frame(2016, "", {}));
    EXPECT_EQ(quiet.iResult, 0);
    EXPECT_EQ(quiet.iAckLen, 0);
}

TEST(TmsFrame, RefusesABadHeaderWithoutAcknowledgement)
{
    const std::string strGood = frame(2011, faceXml("1"), {"x"});
    std::string strSync = strGood;
    strSync[0] = 0;
    std::string strShort = strGood;
    strShort.replace(4, 4, be32(11));
    std::string strLong = strGood;
    strLong.replace(4, 4, be32(static_cast<std::uint32_t>(strGood.size())));
    std::string strUnknown = strGood;
    strUnknown.replace(12, 4, be32(999));
    const std::string cases[] = {
        frame(2011, faceXml("1"), {"x"}, 4), strSync, strShort, strLong, strUnknown, strGood.substr(0, 10),
        frame(2011, "", {}).substr(0, 27)};
    for (const std::string& strFrame : cases) {
        CParsed parsed(strFrame);
        EXPECT_EQ(parsed.iResult, -1);
        EXPECT_EQ(parsed.iAckLen, 0);
    }
}

} // namespace
