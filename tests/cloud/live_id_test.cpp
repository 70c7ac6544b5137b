// The live ID of a cloud live view: a camera's streams are the device's own, so only a recorder names the channel
// that the application asked for.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "cloud_device_fixture.h"
#include "tavrin/cloud.h"

namespace {

using cloudtest::CloudDeviceLogin;

class CloudLiveID : public CloudDeviceLogin {
protected:
    /** Logs the device in through the cloud, checks its type and opens channel `iChannel` on the cloud road. */
    void play(int iDevType, int iChannel)
    {
        addCamera({4, 5});
        const tagTAVRINCloudDevLoginInfoEx stInfo = record();
        void* pvDevice = TAVRIN_LoginByDynamicEx(m_pAccount, &stInfo, &m_stInfo);
        ASSERT_NE(pvDevice, nullptr) << TAVRIN_GetLastError();
        ASSERT_EQ(m_stInfo.dwDevType, iDevType);
        // The live ID is all this test looks at: refusing the RTMP address ends the play right after it.
        m_oCloud.setRefusal("live/rtmp", 12);
        tagTAVRINPreviewInfo stPreview{};
        stPreview.dwChannelID = iChannel;
        stPreview.dwLinkMode = 1;
        stPreview.dwStreamMode = 1;
        EXPECT_EQ(TAVRIN_RealPlay(pvDevice, &stPreview, nullptr, nullptr), nullptr);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_CLOUD_RTMP_URL);
    }

    /** The channels that the live-ID requests named, in order. */
    std::vector<int> askedChannels()
    {
        std::vector<int> vecChannels;
        const std::regex channel("\"channel\"\\s*:\\s*(-?[0-9]+)");
        for (const sim::Request& request : m_oCloud.server().requests()) {
            std::smatch match;
            if (request.path.size() >= 7 && request.path.compare(request.path.size() - 7, 7, "live/id") == 0 &&
                std::regex_search(request.body, match, channel))
                vecChannels.push_back(std::stoi(match[1]));
        }
        return vecChannels;
    }
};

TEST_F(CloudLiveID, ACameraAsksForChannelZeroWhateverChannelIsPlayed)
{
    play(TAVRIN_DEVICE_IPC, 2);
    EXPECT_EQ(askedChannels(), std::vector<int>{0});
}

TEST_F(CloudLiveID, ARecorderAsksForTheChannelPlayed)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::Recorder);
    stConfig.password = cloudtest::dynamicPassword(cloudtest::kCloudTime);
    m_pCamera = std::make_unique<sim::OnvifDevice>(stConfig);
    play(TAVRIN_DEVICE_NVR, 2);
    EXPECT_EQ(askedChannels(), std::vector<int>{2});
}

} // namespace
