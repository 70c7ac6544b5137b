// Base maps: placements of a wall one request per entry, the picture store, and pictures sent to and fetched from
// the addresses that the controller names, which must be web addresses.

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

TEST_F(BaseMaps, PlacementsAreSentOneByOneAndListed)
{
    replyEmpty({"CreateDMCBaseMap", "ModifyDMCBaseMap", "DeleteDMCBaseMap"});
    tagTAVRINBaseMapConfigList stList{};
    stList.dwSize = 2;
    stList.astBaseMapConfig[0] = {1, 99, 98, 12, 0, 0, 100, 50};
    stList.astBaseMapConfig[1] = {0, 99, 7, 13, 5, 5, 20, 20};
    ASSERT_EQ(TAVRIN_CreateDMCBaseMapConfig(handle(), 1, 2, &stList), TAVRIN_TRUE);
    const std::vector<sim::SoapRequest> vecCreates = requestsOf("CreateDMCBaseMap");
    ASSERT_EQ(vecCreates.size(), 2u) << "one request per entry";
    EXPECT_EQ(vecCreates[0].field("BaseMapConfig/PicToken"), "12");
    EXPECT_EQ(vecCreates[1].field("BaseMapConfig/PicToken"), "13");
    EXPECT_EQ(vecCreates[1].field("BaseMapConfig/VideoWallToken"), "2") << "the wall of the argument";
    EXPECT_EQ(vecCreates[1].field("BaseMapConfig/Enable"), "false");
    EXPECT_NE(vecCreates[0].envelope.find("BaseMapConfigToken xsi:nil=\"true\""), std::string::npos);

    ASSERT_EQ(TAVRIN_ModifyDMCBaseMapConfig(handle(), 1, 2, &stList), TAVRIN_TRUE);
    EXPECT_EQ(requestsOf("ModifyDMCBaseMap")[1].field("BaseMapConfig/BaseMapConfigToken"), "7");
    ASSERT_EQ(TAVRIN_DeleteDMCBaseMapConfig(handle(), 1, 2, -7), TAVRIN_TRUE);
    EXPECT_EQ(only("DeleteDMCBaseMap").field("BaseMapConfigToken"), "-7");

    // A failure stops the entries that follow.
    m_pOnvif->setReply("CreateDMCBaseMap", sim::fault("env:Sender", {"ter:InvalidArgVal"}));
    m_pOnvif->clearRequests();
    EXPECT_EQ(TAVRIN_CreateDMCBaseMapConfig(handle(), 1, 2, &stList), TAVRIN_FALSE);
    EXPECT_NE(TAVRIN_GetLastError(), 0);
    EXPECT_EQ(requestsOf("CreateDMCBaseMap").size(), 1u);

    m_pOnvif->clearRequests();
    for (const int32_t dwSize : {0, -1, TAVRIN_DMC_MAX_BASE_MAP_CONFIG_NUM + 1}) {
        stList.dwSize = dwSize;
        EXPECT_EQ(TAVRIN_CreateDMCBaseMapConfig(handle(), 1, 2, &stList), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    }
    EXPECT_EQ(sent(), 0u);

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
    reply("GetDMCBaseMapConfigurations");
    EXPECT_EQ(TAVRIN_GetDMCBaseMapConfigList(handle(), 1, 2, &stRead), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    EXPECT_EQ(stRead.dwSize, 2);
}

TEST_F(BaseMaps, ThePictureStoreIsListedAndRenamed)
{
    const std::string strLong(70, 'n');
    reply("GetDMCBaseMapSrcInfos",
          "<tpl:BaseMapSrcInfo><tplt:PicToken>12</tplt:PicToken><tplt:BaseMapName>Lobby</tplt:BaseMapName>"
          "</tpl:BaseMapSrcInfo><tpl:BaseMapSrcInfo><tplt:PicToken>13</tplt:PicToken><tplt:BaseMapName>" +
              strLong + "</tplt:BaseMapName></tpl:BaseMapSrcInfo>");
    tagTAVRINBaseMapInfoList stList{};
    ASSERT_EQ(TAVRIN_GetDMCBaseMapInfoList(handle(), &stList), TAVRIN_TRUE);
    ASSERT_EQ(stList.dwSize, 2);
    EXPECT_EQ(stList.astBaseMapInfo[0].dwPicID, 12);
    EXPECT_STREQ(stList.astBaseMapInfo[0].szBaseMapName, "Lobby");
    EXPECT_EQ(std::string(stList.astBaseMapInfo[1].szBaseMapName), strLong.substr(0, 63));

    reply("SetDMCBaseMapSrcInfo");
    ASSERT_EQ(TAVRIN_SetDMCBaseMapInfoList(handle(), &stList), TAVRIN_TRUE);
    const std::vector<sim::SoapRequest> vecSets = requestsOf("SetDMCBaseMapSrcInfo");
    ASSERT_EQ(vecSets.size(), 2u);
    EXPECT_EQ(vecSets[0].field("BaseMapSrcInfo/BaseMapName"), "Lobby");
    EXPECT_EQ(vecSets[1].field("BaseMapSrcInfo/PicToken"), "13");

    reply("GetDMCBaseMapSrcInfos");
    EXPECT_EQ(TAVRIN_GetDMCBaseMapInfoList(handle(), &stList), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
}

TEST_F(BaseMaps, PicturesTravelToAndFromTheNamedAddress)
{
    ASSERT_TRUE(m_oFiles.isRunning());
    const std::string strBytes = std::string("\xff\xd8\xff\xe0", 4) + std::string(3000, 'j') + "\xff\xd9";
    const std::filesystem::path source = m_dir / "picture.bin";
    std::ofstream(source, std::ios::binary) << strBytes;
    m_oFiles.setReply("POST", "/maps/12", {});
    m_oFiles.setReply("GET", "/maps/12", {200, {}, strBytes});
    addresses(m_oFiles.url("/maps"));

    ASSERT_EQ(TAVRIN_UploadDMCBaseMap(handle(), 12, source.c_str()), TAVRIN_TRUE);
    ASSERT_EQ(m_oFiles.requests().size(), 1u);
    EXPECT_EQ(m_oFiles.requests()[0].path, "/maps/12");
    EXPECT_EQ(m_oFiles.requests()[0].body, strBytes);

    const std::filesystem::path target = m_dir / "sub" / "map1";
    ASSERT_EQ(TAVRIN_DownloadDMCBaseMap(handle(), 12, target.c_str(), 77), TAVRIN_TRUE);
    EXPECT_EQ(readFile(m_dir / "sub" / "map1.jpg"), strBytes);

    // A failed download keeps the picture that is there.
    m_oFiles.setReply("GET", "/maps/12", {404, {}, "missing"});
    EXPECT_EQ(TAVRIN_DownloadDMCBaseMap(handle(), 12, target.c_str(), 0), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    EXPECT_EQ(readFile(m_dir / "sub" / "map1.jpg"), strBytes);
    EXPECT_TRUE(m_oLog.has("Http Get file error : -1 "));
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
