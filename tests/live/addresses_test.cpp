// The addresses that the play functions ask a device for: what happens when the channel, stream or file name is
// not one the library can use.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "live/live_fixture.h"

namespace {

using namespace live_test;

// A channel or stream that the login did not find has no profile token: every address operation refuses it with
// 5 and asks the device nothing.
TEST_F(LiveView, AChannelOrStreamWithoutProfileFailsEveryAddressOperationWithoutARequest)
{
    struct Case {
        const char* pszName;
        int (*pfnCall)(void* pvUser, int iChannel, int iStreamType);
    };
    const Case aCases[] = {
        {"stream url",
         [](void* pvUser, int iChannel, int iStreamType) {
             char szUrl[260] = {};
             return static_cast<int>(TAVRIN_GetStreamUrl(pvUser, iChannel, iStreamType, szUrl));
         }},
        {"key frame",
         [](void* pvUser, int iChannel, int iStreamType) {
             return static_cast<int>(TAVRIN_MakeKeyFrame(pvUser, iChannel, iStreamType));
         }},
        {"snapshot",
         [](void* pvUser, int iChannel, int iStreamType) {
             return static_cast<int>(TAVRIN_CaptureNoPreview(pvUser, iChannel, iStreamType, "unused/shot", 0));
         }},
    };
    const std::pair<int, int> aUnknown[] = {{9, 0}, {1, 7}};
    for (const Case& c : aCases) {
        for (const auto& [iChannel, iStreamType] : aUnknown) {
            SCOPED_TRACE(std::string(c.pszName) + ", channel " + std::to_string(iChannel) + ", stream " +
                         std::to_string(iStreamType));
            m_pCamera->clearRequests();
            m_pCamera->http().clearRequests();
            EXPECT_EQ(c.pfnCall(m_pvUser, iChannel, iStreamType), TAVRIN_FALSE);
            EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
            EXPECT_TRUE(m_pCamera->operations().empty());
            EXPECT_TRUE(m_pCamera->http().requests().empty());
        }
    }
    EXPECT_FALSE(std::filesystem::exists("unused"));
}

// The snapshot goes to the name plus ".jpg"; a name whose path would not fit is refused before the download, so
// that no other file is written in its place.
TEST_F(LiveView, ASnapshotNameTooLongForItsPathIsRefusedAndWritesNothing)
{
    m_pCamera->http().setReply("GET", "/snapshot/Profile_1.jpg", {200, {{"Content-Type", "image/jpeg"}}, "jpeg"});
    // 259 characters with ".jpg", in folders, so that no single name comes near the file system's limit.
    std::string strFits = "shots/";
    for (int i = 0; i < 4; ++i)
        strFits += std::string(49, 'd') + "/";
    strFits += std::string(259 - 4 - strFits.size(), 'a');
    const std::string strLong = strFits + "b";

    m_pCamera->http().clearRequests();
    EXPECT_EQ(TAVRIN_CaptureNoPreview(m_pvUser, 1, 0, strLong.c_str(), 1), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    for (const sim::Request& request : m_pCamera->http().requests())
        EXPECT_NE(request.method, "GET") << request.target;
    EXPECT_FALSE(std::filesystem::exists("shots"));

    // The capture mode never changes the extension.
    ASSERT_EQ(TAVRIN_CaptureNoPreview(m_pvUser, 1, 0, strFits.c_str(), 1), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(readFile(strFits + ".jpg"), "jpeg");
    std::filesystem::remove_all("shots");
}

} // namespace
