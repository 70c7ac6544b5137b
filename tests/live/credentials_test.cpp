// Whom a stream's credentials go to: the login's user and password reach only the device's own host (by the name
// that the login was given too), only when it asks, and by Digest where it offers Digest; a stream address on another
// host is opened without them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "live/live_fixture.h"

namespace {

using namespace live_test;

class StreamCredentials : public LiveView {
protected:
    // Two hosts that are not the device's: one serves anyone, the other asks for credentials of its own.
    void SetUp() override
    {
        LiveView::SetUp();
        m_pOpen = std::make_unique<sim::RtspServer>("127.0.0.10");
        m_pOpen->mount("/open", sim::RtspServer::launch("h264", "", 10));
        m_pOther = std::make_unique<sim::RtspServer>("127.0.0.9");
        m_pOther->requireCredentials("other", "Other-Pa55word");
        m_pOther->mount("/stream", sim::RtspServer::launch("h264", "", 10));
    }

    // The device names `strUri` as the address of every stream.
    void nameStream(const std::string& strUri)
    {
        sim::SoapReply stReply;
        stReply.body = sim::envelope("<trt:GetStreamUriResponse><trt:MediaUri><tt:Uri>" + strUri +
                                     "</tt:Uri><tt:InvalidAfterConnect>false</tt:InvalidAfterConnect>"
                                     "<tt:InvalidAfterReboot>false</tt:InvalidAfterReboot><tt:Timeout>PT0S</tt:Timeout>"
                                     "</trt:MediaUri></trt:GetStreamUriResponse>");
        m_pCamera->setReply("GetStreamUri", stReply);
    }

    std::unique_ptr<sim::RtspServer> m_pOpen;
    std::unique_ptr<sim::RtspServer> m_pOther;
};

TEST_F(StreamCredentials, AnotherHostNeverSeesTheLoginsCredentials)
{
    tagTAVRINPreviewInfo stInfo = preview(1, 0, 1);
    // A host that asks for credentials gets none: the start fails as a refusal of credentials.
    nameStream(m_pOther->url("/stream"));
    EXPECT_EQ(TAVRIN_RealPlay(m_pvUser, &stInfo, nullptr, nullptr), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), 2004);
    const std::vector<std::string> vecSent = m_pOther->authorizations();
    EXPECT_FALSE(vecSent.empty());
    for (const std::string& strAuthorization : vecSent)
        EXPECT_EQ(strAuthorization, "") << "another host was sent credentials";

    // A host that does not ask plays.
    nameStream(m_pOpen->url("/open"));
    void* pvPlay = TAVRIN_RealPlay(m_pvUser, &stInfo, nullptr, nullptr);
    ASSERT_NE(pvPlay, nullptr) << "a stream on another host plays without credentials: " << TAVRIN_GetLastError();
    EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
    for (const std::string& strAuthorization : m_pOpen->authorizations())
        EXPECT_EQ(strAuthorization, "") << "another host was sent credentials";
}

TEST_F(StreamCredentials, TheDevicesOwnHostGetsThemByDigestWhenItAsks)
{
    tagTAVRINPreviewInfo stInfo = preview(1, 0, 1);
    void* pvPlay = TAVRIN_RealPlay(m_pvUser, &stInfo, nullptr, nullptr);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
    const std::vector<std::string> vecSent = m_pRtsp->authorizations();
    ASSERT_FALSE(vecSent.empty());
    EXPECT_EQ(vecSent.front(), "") << "credentials before the server asked";
    int iDigest = 0;
    for (const std::string& strAuthorization : vecSent) {
        if (strAuthorization.empty())
            continue;
        EXPECT_EQ(strAuthorization.rfind("Digest ", 0), 0u) << strAuthorization;
        ++iDigest;
    }
    EXPECT_GT(iDigest, 0);
}

// A device logged in by a host name is that name too, although the login goes to the address that it resolves to:
// a stream address on the very name of the login gets the credentials.
TEST_F(StreamCredentials, AStreamOnTheNameOfTheLoginGetsThem)
{
    ASSERT_EQ(TAVRIN_Logout(m_pvUser), TAVRIN_TRUE);
    tagTAVRINDeviceInfo stDevice{};
    m_pvUser = TAVRIN_Login("localhost", static_cast<int16_t>(m_pCamera->port()), kUser,
                            m_pCamera->config().password.c_str(), &stDevice);
    ASSERT_NE(m_pvUser, nullptr) << TAVRIN_GetLastError();
    tagTAVRINPreviewInfo stInfo = preview(1, 0, 1);
    const std::string strUrl = "rtsp://localhost:" + std::to_string(m_pRtsp->port()) + "/Profile_1";
    void* pvPlay = TAVRIN_RealPlayByUrl(m_pvUser, strUrl.c_str(), &stInfo, nullptr, nullptr);
    ASSERT_NE(pvPlay, nullptr) << "a stream on the login's own name: " << TAVRIN_GetLastError();
    EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
    int iDigest = 0;
    for (const std::string& strAuthorization : m_pRtsp->authorizations())
        iDigest += strAuthorization.rfind("Digest ", 0) == 0;
    EXPECT_GT(iDigest, 0);
}

} // namespace
