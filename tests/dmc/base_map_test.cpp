// Base maps: placements of a wall one request per entry, kept by the controller, its picture store, and pictures
// sent to and fetched from the addresses that it names, which must be web addresses.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dmc_fixture.h"
#include "simulator/http_server.h"

using namespace dmc_test;

namespace {

std::string placement(const char* pszToken, const char* pszPicture)
{
    return std::string("<tpl:BaseMapConfig><tplt:Enable>true</tplt:Enable><tplt:VideoWallToken>2"
                       "</tplt:VideoWallToken><tplt:BaseMapConfigToken>") +
           pszToken + "</tplt:BaseMapConfigToken><tplt:PicToken>" + pszPicture +
           "</tplt:PicToken><tplt:AreaVector><tplt:LeftupPoint x=\"10.9\" y=\"-3.7\"/>"
           "<tplt:RightDownPoint x=\"100\" y=\"50\"/></tplt:AreaVector></tpl:BaseMapConfig>";
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class BaseMaps : public Controller {
protected:
    void SetUp() override
    {
        Controller::SetUp();
        char szTemplate[] = "/tmp/tavrin-dmc-XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_dir = szTemplate;
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_dir);
        Controller::TearDown();
    }
    void addresses(const std::string& strUrl)
    {
        reply("GetDMCUploadBaseMapURL", "<tpl:UploadBaseMapURL>" + strUrl + "</tpl:UploadBaseMapURL>");
        reply("GetDMCDownloadBaseMapURL", "<tpl:DownloadBaseMapURL>" + strUrl + "</tpl:DownloadBaseMapURL>");
    }

    std::filesystem::path m_dir;
    sim::CHttpServer m_oFiles;
};

TEST_F(BaseMaps, PlacementsAreSentOneByOneKeptAndListed)
{
    const int32_t dwWall = makeWall();
    tagTAVRINBaseMapConfigList stList{};
    stList.dwSize = 2;
    stList.astBaseMapConfig[0] = {1, 99, 98, 1, 0, 0, 100, 50};
    stList.astBaseMapConfig[1] = {0, 99, 7, 2, 5, 6, 20, 30};
    ASSERT_EQ(TAVRIN_CreateDMCBaseMapConfig(handle(), 1, dwWall, &stList), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const std::vector<sim::SoapRequest> vecCreates = requestsOf("CreateDMCBaseMap");
    ASSERT_EQ(vecCreates.size(), 2u) << "one request per entry";
    EXPECT_NE(vecCreates[0].envelope.find("BaseMapConfigToken xsi:nil=\"true\""), std::string::npos);

    tagTAVRINBaseMapConfigList stRead;
    std::memset(&stRead, 0x55, sizeof stRead);
    ASSERT_EQ(TAVRIN_GetDMCBaseMapConfigList(handle(), 1, dwWall, &stRead), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_EQ(stRead.dwSize, 2);
    for (int i = 0; i < 2; ++i) {
        tagTAVRINBaseMapConfig stExpected = stList.astBaseMapConfig[i];
        stExpected.dwVideoWallID = dwWall; // the wall of the argument
        stExpected.dwBaseMapConfigID = stRead.astBaseMapConfig[i].dwBaseMapConfigID;
        EXPECT_GT(stExpected.dwBaseMapConfigID, 0) << "the controller names the placement";
        EXPECT_EQ(std::memcmp(&stRead.astBaseMapConfig[i], &stExpected, sizeof stExpected), 0) << i;
    }

    // A change is kept; a removed placement is gone.
    tagTAVRINBaseMapConfigList stChange{};
    stChange.dwSize = 1;
    stChange.astBaseMapConfig[0] = stRead.astBaseMapConfig[1];
    stChange.astBaseMapConfig[0].bEnable = 1;
    stChange.astBaseMapConfig[0].dwPicID = 1;
    stChange.astBaseMapConfig[0].dwRightDownX = 200;
    ASSERT_EQ(TAVRIN_ModifyDMCBaseMapConfig(handle(), 1, dwWall, &stChange), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(only("ModifyDMCBaseMap").field("BaseMapConfig/BaseMapConfigToken"),
              std::to_string(stChange.astBaseMapConfig[0].dwBaseMapConfigID));
    ASSERT_EQ(TAVRIN_DeleteDMCBaseMapConfig(handle(), 1, dwWall, stRead.astBaseMapConfig[0].dwBaseMapConfigID),
              TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    ASSERT_EQ(TAVRIN_GetDMCBaseMapConfigList(handle(), 1, dwWall, &stRead), TAVRIN_TRUE);
    ASSERT_EQ(stRead.dwSize, 1);
    EXPECT_EQ(
        std::memcmp(&stRead.astBaseMapConfig[0], &stChange.astBaseMapConfig[0], sizeof stRead.astBaseMapConfig[0]), 0);
    ASSERT_EQ(TAVRIN_DeleteDMCBaseMapConfig(handle(), 1, dwWall, stChange.astBaseMapConfig[0].dwBaseMapConfigID),
              TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_GetDMCBaseMapConfigList(handle(), 1, dwWall, &stRead), TAVRIN_FALSE) << "no placement left";
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    EXPECT_EQ(stRead.dwSize, 1) << "a failure leaves the list";
    EXPECT_EQ(TAVRIN_DeleteDMCBaseMapConfig(handle(), 1, dwWall, stChange.astBaseMapConfig[0].dwBaseMapConfigID),
              TAVRIN_FALSE);

    // A picture that the controller does not store is refused, and the failure stops the entries that follow.
    stList.astBaseMapConfig[0].dwPicID = 12;
    m_pOnvif->clearRequests();
    EXPECT_EQ(TAVRIN_CreateDMCBaseMapConfig(handle(), 1, dwWall, &stList), TAVRIN_FALSE);
    EXPECT_NE(TAVRIN_GetLastError(), 0);
    EXPECT_EQ(requestsOf("CreateDMCBaseMap").size(), 1u);
    EXPECT_EQ(TAVRIN_CreateDMCBaseMapConfig(handle(), 1, dwWall + 1, &stList), TAVRIN_FALSE) << "no such wall";

    m_pOnvif->clearRequests();
    for (const int32_t dwSize : {0, -1, TAVRIN_DMC_MAX_BASE_MAP_CONFIG_NUM + 1}) {
        stList.dwSize = dwSize;
        EXPECT_EQ(TAVRIN_CreateDMCBaseMapConfig(handle(), 1, dwWall, &stList), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    }
    EXPECT_EQ(sent(), 0u);
}

TEST_F(BaseMaps, CornersAreTruncatedAndATokenThatIsNoNumberReadsAsZero)
{
    reply("GetDMCBaseMapConfigurations", placement("31", "12") + placement("x", "13"));
    tagTAVRINBaseMapConfigList stRead;
    std::memset(&stRead, 0x55, sizeof stRead);
    ASSERT_EQ(TAVRIN_GetDMCBaseMapConfigList(handle(), 1, 2, &stRead), TAVRIN_TRUE);
    ASSERT_EQ(stRead.dwSize, 2);
    EXPECT_EQ(stRead.astBaseMapConfig[0].dwBaseMapConfigID, 31);
    EXPECT_EQ(stRead.astBaseMapConfig[0].dwVideoWallID, 2);
    EXPECT_EQ(stRead.astBaseMapConfig[0].dwLeftUpX, 10);
    EXPECT_EQ(stRead.astBaseMapConfig[0].dwLeftUpY, -3);
    EXPECT_EQ(stRead.astBaseMapConfig[1].dwBaseMapConfigID, 0);
    EXPECT_EQ(stRead.astBaseMapConfig[1].dwPicID, 13);
}

TEST_F(BaseMaps, ThePictureStoreIsListedAndRenamed)
{
    tagTAVRINBaseMapInfoList stList{};
    ASSERT_EQ(TAVRIN_GetDMCBaseMapInfoList(handle(), &stList), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_EQ(stList.dwSize, 2);
    EXPECT_EQ(stList.astBaseMapInfo[1].dwPicID, 2);
    const std::string strFirst = stList.astBaseMapInfo[0].szBaseMapName;
    EXPECT_FALSE(strFirst.empty());

    // Every entry is sent, one request each, and kept.
    std::strcpy(stList.astBaseMapInfo[1].szBaseMapName, "Lobby");
    ASSERT_EQ(TAVRIN_SetDMCBaseMapInfoList(handle(), &stList), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(requestsOf("SetDMCBaseMapSrcInfo").size(), 2u);
    tagTAVRINBaseMapInfoList stRead{};
    ASSERT_EQ(TAVRIN_GetDMCBaseMapInfoList(handle(), &stRead), TAVRIN_TRUE);
    ASSERT_EQ(stRead.dwSize, 2);
    EXPECT_EQ(strFirst, stRead.astBaseMapInfo[0].szBaseMapName);
    EXPECT_STREQ(stRead.astBaseMapInfo[1].szBaseMapName, "Lobby");
    stList.dwSize = 1;
    stList.astBaseMapInfo[0].dwPicID = 12;
    EXPECT_EQ(TAVRIN_SetDMCBaseMapInfoList(handle(), &stList), TAVRIN_FALSE) << "no such picture";

    // Names longer than the record are cut; the controller's own names are shorter.
    const std::string strLong(70, 'n');
    reply("GetDMCBaseMapSrcInfos", "<tpl:BaseMapSrcInfo><tplt:PicToken>13</tplt:PicToken><tplt:BaseMapName>" + strLong +
                                       "</tplt:BaseMapName></tpl:BaseMapSrcInfo>");
    ASSERT_EQ(TAVRIN_GetDMCBaseMapInfoList(handle(), &stList), TAVRIN_TRUE);
    EXPECT_EQ(std::string(stList.astBaseMapInfo[0].szBaseMapName), strLong.substr(0, 63));
    reply("GetDMCBaseMapSrcInfos");
    EXPECT_EQ(TAVRIN_GetDMCBaseMapInfoList(handle(), &stList), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
}

TEST_F(BaseMaps, APictureSentToTheControllerComesBackFromIt)
{
    const std::string strBytes = std::string("\xff\xd8\xff\xe0", 4) + std::string(3000, 'j') + "\xff\xd9";
    const std::filesystem::path source = m_dir / "picture.bin";
    std::ofstream(source, std::ios::binary) << strBytes;
    ASSERT_EQ(TAVRIN_UploadDMCBaseMap(handle(), 3, source.c_str()), TAVRIN_TRUE) << TAVRIN_GetLastError();
    tagTAVRINBaseMapInfoList stList{};
    ASSERT_EQ(TAVRIN_GetDMCBaseMapInfoList(handle(), &stList), TAVRIN_TRUE);
    ASSERT_EQ(stList.dwSize, 3) << "a new picture";
    EXPECT_EQ(stList.astBaseMapInfo[2].dwPicID, 3);

    const std::filesystem::path target = m_dir / "sub" / "map1";
    ASSERT_EQ(TAVRIN_DownloadDMCBaseMap(handle(), 3, target.c_str(), 77), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(readFile(m_dir / "sub" / "map1.jpg"), strBytes);

    // A picture without a file fails, and keeps the file that is there; a file that is no picture is refused.
    EXPECT_EQ(TAVRIN_DownloadDMCBaseMap(handle(), 2, target.c_str(), 0), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    EXPECT_EQ(readFile(m_dir / "sub" / "map1.jpg"), strBytes);
    EXPECT_TRUE(m_oLog.has("Http Get file error : -1 "));
    std::ofstream(source, std::ios::binary | std::ios::trunc) << "plain text";
    EXPECT_EQ(TAVRIN_UploadDMCBaseMap(handle(), 4, source.c_str()), TAVRIN_FALSE);
}

TEST_F(BaseMaps, PicturesTravelToAndFromTheNamedAddress)
{
    ASSERT_TRUE(m_oFiles.isRunning());
    const std::string strBytes = "\x89PNG\r\n\x1a\n" + std::string(100, 'p');
    const std::filesystem::path source = m_dir / "picture.bin";
    std::ofstream(source, std::ios::binary) << strBytes;
    m_oFiles.setReply("POST", "/maps/12", {});
    addresses(m_oFiles.url("/maps"));
    ASSERT_EQ(TAVRIN_UploadDMCBaseMap(handle(), 12, source.c_str()), TAVRIN_TRUE);
    ASSERT_EQ(m_oFiles.requests().size(), 1u);
    EXPECT_EQ(m_oFiles.requests()[0].path, "/maps/12");
    EXPECT_EQ(m_oFiles.requests()[0].body, strBytes);
}

TEST_F(BaseMaps, OnlyWebAddressesAndNamesThatFitAreUsed)
{
    const std::filesystem::path secret = m_dir / "secret.jpg";
    std::ofstream(secret) << "keep";
    const std::filesystem::path target = m_dir / "copy";
    const std::string strFileUrl = "file://" + m_dir.string();
    for (const std::string& strUrl : {strFileUrl, std::string()}) {
        addresses(strUrl);
        if (strUrl.empty()) {
            reply("GetDMCUploadBaseMapURL");
            reply("GetDMCDownloadBaseMapURL");
        }
        EXPECT_EQ(TAVRIN_DownloadDMCBaseMap(handle(), 0, target.c_str(), 0), TAVRIN_FALSE) << strUrl;
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
        EXPECT_EQ(TAVRIN_UploadDMCBaseMap(handle(), 0, secret.c_str()), TAVRIN_FALSE) << strUrl;
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir / "copy.jpg"));

    // A redirect to another scheme is not followed.
    m_oFiles.setReply("GET", "/maps/3", {302, {{"Location", strFileUrl + "/secret"}}, ""});
    addresses(m_oFiles.url("/maps"));
    EXPECT_EQ(TAVRIN_DownloadDMCBaseMap(handle(), 3, target.c_str(), 0), TAVRIN_FALSE);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "copy.jpg"));

    const std::string strLong = (m_dir / std::string(260, 'n')).string();
    m_oFiles.clearRequests();
    EXPECT_EQ(TAVRIN_DownloadDMCBaseMap(handle(), 3, strLong.c_str(), 0), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(m_oFiles.requests().empty());
}

} // namespace
