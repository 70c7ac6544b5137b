// A standard camera set to require HTTP Digest on its web services, as ONVIF devices may be: the library answers
// the challenge, with MD5 or SHA-256, keeps the UsernameToken beside it, and is challenged once per device.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "simulator/http_server.h"
#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"

namespace {

TEST(SoapBehindDigest, LoginAndCallsAnswerTheChallenge)
{
    // What the device offers, and what is answered: SHA-256 wherever it is offered, whatever the order.
    const std::pair<const char*, const char*> aOffers[] = {
        {"MD5", "MD5"}, {"SHA-256", "SHA-256"}, {"SHA-256,MD5", "SHA-256"}, {"MD5,SHA-256", "SHA-256"}};
    for (const auto& [pszOffer, pszAlgorithm] : aOffers) {
        SCOPED_TRACE(pszOffer);
        sim::OnvifConfig stConfig(sim::DeviceKind::StandardCamera);
        stConfig.soapDigest = true;
        stConfig.digestAlgorithm = pszOffer;
        sim::OnvifDevice oDevice(stConfig);
        ASSERT_TRUE(oDevice.running());
        ASSERT_EQ(TAVRIN_Init(), 1);
        tagTAVRINDeviceInfo stInfo{};
        void* pvHandle = TAVRIN_Login_All(oDevice.address().c_str(), static_cast<std::int16_t>(oDevice.port()),
                                          stConfig.user.c_str(), stConfig.password.c_str(), &stInfo);
        EXPECT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
        if (pvHandle) {
            tagTAVRINNetworkInterfaces stNetwork;
            std::memset(&stNetwork, 0, sizeof stNetwork);
            std::uint32_t uiReturned = 0;
            EXPECT_EQ(
                TAVRIN_GetDevConfig(pvHandle, 0, TAVRIN_GET_NETWORKCFG, &stNetwork, sizeof stNetwork, &uiReturned),
                TAVRIN_TRUE)
                << TAVRIN_GetLastError();
            EXPECT_STREQ(stNetwork.szIPAddress, oDevice.address().c_str());
            TAVRIN_Logout(pvHandle);
        }
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);

        // Every SOAP request but the clock's carried its token, and the device challenged only the first that
        // needed credentials: its services share what they learnt.
        int iChallenged = 0;
        int iAnswered = 0;
        for (const sim::Request& stRequest : oDevice.http().requests()) {
            if (stRequest.body.find("Envelope") == std::string::npos)
                continue; // the vendor's own protocol, which this camera does not speak
            if (stRequest.replyStatus == 401) {
                ++iChallenged;
                continue;
            }
            if (stRequest.body.find("GetSystemDateAndTime") != std::string::npos)
                continue;
            ++iAnswered;
            EXPECT_NE(stRequest.body.find("UsernameToken"), std::string::npos) << stRequest.path;
            const std::string strAuthorization = stRequest.header("Authorization");
            EXPECT_EQ(strAuthorization.rfind("Digest ", 0), 0u) << strAuthorization;
            EXPECT_NE(strAuthorization.find(std::string("algorithm=") + pszAlgorithm), std::string::npos)
                << strAuthorization;
            EXPECT_NE(strAuthorization.find("qop=auth"), std::string::npos) << strAuthorization;
            EXPECT_NE(strAuthorization.find("opaque="), std::string::npos) << strAuthorization;
        }
        EXPECT_EQ(iChallenged, 1);
        EXPECT_GT(iAnswered, 2);
        for (const sim::SoapRequest& stRequest : oDevice.requests())
            EXPECT_TRUE(stRequest.authorized || stRequest.operation == "GetSystemDateAndTime") << stRequest.operation;
    }
}

/** The value of a parameter of an Authorization header, such as its nonce; empty where it has none. */
std::string digestParameter(const std::string& strHeader, const std::string& strName)
{
    const std::size_t uiAt = strHeader.find(" " + strName + "=");
    if (uiAt == std::string::npos)
        return {};
    std::size_t uiBegin = uiAt + strName.size() + 2;
    const bool bQuoted = strHeader[uiBegin] == '"';
    uiBegin += bQuoted;
    return strHeader.substr(uiBegin, strHeader.find(bQuoted ? "\"" : ",", uiBegin) - uiBegin);
}

// A nonce that the device has let go stale is answered again with the new one, and the call succeeds: the login's
// password serves for it, as for every challenge. Each count of a nonce goes out once.
TEST(SoapBehindDigest, AStaleNonceIsAnsweredAgainWithTheNewOne)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::StandardCamera);
    stConfig.soapDigest = true;
    stConfig.digestNonceLife = std::chrono::milliseconds(1500);
    sim::OnvifDevice oDevice(stConfig);
    ASSERT_TRUE(oDevice.running());
    ASSERT_EQ(TAVRIN_Init(), 1);
    const auto tStart = std::chrono::steady_clock::now();
    tagTAVRINDeviceInfo stInfo{};
    void* pvHandle = TAVRIN_Login_All(oDevice.address().c_str(), static_cast<std::int16_t>(oDevice.port()),
                                      stConfig.user.c_str(), stConfig.password.c_str(), &stInfo);
    ASSERT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
    // The nonce of the login's challenge ages past its life.
    std::this_thread::sleep_until(tStart + stConfig.digestNonceLife + std::chrono::milliseconds(100));
    const std::size_t uiBefore = oDevice.http().requests().size();
    for (int iCall = 0; iCall < 2; ++iCall) {
        tagTAVRINNetworkInterfaces stNetwork;
        std::memset(&stNetwork, 0, sizeof stNetwork);
        std::uint32_t uiReturned = 0;
        EXPECT_EQ(TAVRIN_GetDevConfig(pvHandle, 0, TAVRIN_GET_NETWORKCFG, &stNetwork, sizeof stNetwork, &uiReturned),
                  TAVRIN_TRUE)
            << TAVRIN_GetLastError();
    }
    TAVRIN_Logout(pvHandle);
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);

    std::vector<sim::Request> vecAfter = oDevice.http().requests();
    vecAfter.erase(vecAfter.begin(), vecAfter.begin() + static_cast<std::ptrdiff_t>(uiBefore));
    ASSERT_GE(vecAfter.size(), 3u);
    // Past the challenge, the device answers (a service may still refuse an operation that it lacks).
    EXPECT_EQ(vecAfter[0].replyStatus, 401);
    EXPECT_NE(vecAfter[1].replyStatus, 401);
    EXPECT_NE(vecAfter[2].replyStatus, 401);
    const std::string strStale = digestParameter(vecAfter[0].header("Authorization"), "nonce");
    const std::string strFresh = digestParameter(vecAfter[1].header("Authorization"), "nonce");
    EXPECT_FALSE(strStale.empty());
    EXPECT_NE(strFresh, strStale);
    EXPECT_EQ(digestParameter(vecAfter[2].header("Authorization"), "nonce"), strFresh);
    EXPECT_NE(digestParameter(vecAfter[2].header("Authorization"), "nc"),
              digestParameter(vecAfter[1].header("Authorization"), "nc"));
}

// A wrong password is refused as such, whether the device refuses the Digest answer or the token, and each
// request answers a challenge once only.
TEST(SoapBehindDigest, AWrongPasswordIsRefusedWith34)
{
    for (const bool bDigest : {true, false}) {
        SCOPED_TRACE(bDigest ? "Digest" : "token alone");
        sim::OnvifConfig stConfig(sim::DeviceKind::StandardCamera);
        stConfig.soapDigest = bDigest;
        sim::OnvifDevice oDevice(stConfig);
        ASSERT_TRUE(oDevice.running());
        ASSERT_EQ(TAVRIN_Init(), 1);
        tagTAVRINDeviceInfo stInfo{};
        void* pvHandle = TAVRIN_Login_All(oDevice.address().c_str(), static_cast<std::int16_t>(oDevice.port()),
                                          stConfig.user.c_str(), "not-the-password", &stInfo);
        EXPECT_EQ(pvHandle, nullptr);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NOT_AUTHORIZED);
        if (pvHandle)
            TAVRIN_Logout(pvHandle);
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
        int iSoap = 0;
        for (const sim::Request& stRequest : oDevice.http().requests())
            iSoap += stRequest.body.find("GetCapabilities") != std::string::npos;
        EXPECT_EQ(iSoap, bDigest ? 2 : 1);
    }
}

} // namespace
