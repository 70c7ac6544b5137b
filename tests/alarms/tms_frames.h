// TMS frames as devices send them, for the tests of the parser and of the handler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace {

inline std::string be32(std::uint32_t udwValue)
{
    return {static_cast<char>(udwValue >> 24), static_cast<char>(udwValue >> 16), static_cast<char>(udwValue >> 8),
            static_cast<char>(udwValue)};
}

/** A frame as a device sends it; `udwPicCount` overrides the number of pictures written in it. */
inline std::string frame(std::uint32_t udwCmd, const std::string& strXml, const std::vector<std::string>& vecPictures,
                         std::uint32_t udwVersion = 2, std::int64_t llPicCount = -1)
{
    std::string strBody =
        be32(udwCmd) + be32(static_cast<std::uint32_t>(strXml.size())) + strXml +
        be32(llPicCount < 0 ? static_cast<std::uint32_t>(vecPictures.size()) : static_cast<std::uint32_t>(llPicCount));
    for (const std::string& strPicture : vecPictures)
        strBody += be32(static_cast<std::uint32_t>(strPicture.size())) + strPicture;
    strBody += be32(0x77AB77AB);
    return be32(0x77AA77AA) + be32(static_cast<std::uint32_t>(strBody.size())) + be32(udwVersion) + strBody;
}

inline std::string faceXml(const std::string& strPicNumber, const std::string& strCamID = "cam1")
{
    return "<?xml version=\"1.0\"?>\n<Person>\n  <CamID>" + strCamID +
           "</CamID>\n  <RecordID>r7</RecordID>\n  <TollgateID>g</TollgateID>\n"
           "  <PassTime>2019-03-01 08:00:00</PassTime>\n  <PicNumber>" +
           strPicNumber +
           "</PicNumber>\n  <FaceNum>2</FaceNum>\n  <Pictures>\n"
           "    <Image><ImageIndex>1</ImageIndex><FaceID>11</FaceID><ImageType>1</ImageType>"
           "<ImageFormat>0</ImageFormat><PassTime>t1</PassTime><ImageWidth>640</ImageWidth>"
           "<ImageHeight>480</ImageHeight></Image>\n"
           "    <Image><ImageIndex>2</ImageIndex><FaceID>12</FaceID><ImageType>2</ImageType>"
           "<ImageFormat>0</ImageFormat><PassTime>t2</PassTime><ImageWidth>64</ImageWidth>"
           "<ImageHeight>48</ImageHeight></Image>\n"
           "    <Image><ImageIndex>3</ImageIndex><FaceID>11</FaceID><ImageType>2</ImageType>"
           "<ImageFormat>0</ImageFormat><PassTime>t3</PassTime><ImageWidth>32</ImageWidth>"
           "<ImageHeight>24</ImageHeight></Image>\n"
           "  </Pictures>\n  <Faces>\n"
           "    <Face><AttachIndex>1</AttachIndex><FaceID>11</FaceID><Position>1,2;3,4</Position></Face>\n"
           "    <Face><AttachIndex>2</AttachIndex><FaceID>12</FaceID><Position>5,6</Position></Face>\n"
           "  </Faces>\n</Person>";
}

const std::string kHeatMapXml = "<Event><DevID>dev</DevID><RecordID>rec</RecordID><CollectTime>20190301080000"
                                "</CollectTime><Columns>4</Columns><RowS>3</RowS><HoldTime>60</HoldTime></Event>";

} // namespace
