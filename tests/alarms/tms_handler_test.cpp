// TMS frames handed to the library: each reaches the callbacks of the device that sent it, is acknowledged, and
// its connection is shut down once it stays idle.

#include <gmock/gmock.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "events/xml_parse.h"
#include "peer.h"
#include "session/tms_handler.h"
#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"
#include "tms_frames.h"

using namespace std::chrono_literals;
using ns_OstrelDEV::CTMSSocketKeepAliveThread;
using ns_OstrelDEV::TmsInterfaceMessCallBack_PF;

namespace {

struct CHeard {
    void* pvHandle;
    void* pvUser;
    std::string strKind;
    std::vector<std::string> vecPictures;
};

std::mutex s_oMutex;
std::vector<CHeard> s_vecHeard;

void add(CHeard heard)
{
    std::lock_guard<std::mutex> guard(s_oMutex);
    s_vecHeard.push_back(std::move(heard));
}

std::vector<CHeard> heard()
{
    std::lock_guard<std::mutex> guard(s_oMutex);
    return s_vecHeard;
}

void onFace(void* lpUserID, tagTAVRINTMSFaceSnapshotPicInfo* pstInfo, void* pUser)
{
    add({lpUserID,
         pUser,
         "face " + std::string(pstInfo->szCamID),
         {std::string(pstInfo->pcPicData, pstInfo->udwPicSize)}});
}

template <class Record>
std::vector<std::string> pictures(const Record& stRecord)
{
    std::vector<std::string> vecPictures;
    for (std::uint32_t i = 0; i < stRecord.udwPicNum; ++i)
        vecPictures.emplace_back(stRecord.astPicInfo[i].pcPicData, stRecord.astPicInfo[i].udwPicSize);
    return vecPictures;
}

void onHeatMap(void* lpUserID, tagTAVRINTMSHeatMapInfo* pstInfo, void* pUser)
{
    add({lpUserID, pUser, "heat map " + std::string(pstInfo->szDevID), pictures(*pstInfo)});
}

void onCarPlate(void* lpUserID, tagTAVRINTMSCarPlateInfo* pstInfo, void* pUser)
{
    add({lpUserID, pUser, "car plate " + std::string(pstInfo->szCarPlate), pictures(*pstInfo)});
}

const std::string kPlateXml = "<Vehicle><CamID>c</CamID><RecordID>r</RecordID><TollgateID>t</TollgateID><PassTime>"
                              "2019-03-01 08:00:00</PassTime><LaneID>1</LaneID><CarPlate>AB 123</CarPlate></Vehicle>";

class TmsHandler : public testing::Test {
protected:
    void SetUp() override
    {
        {
            std::lock_guard<std::mutex> guard(s_oMutex);
            s_vecHeard.clear();
        }
        ASSERT_EQ(TAVRIN_Init(), 1);
        tagTAVRINDeviceInfo stInfo{};
        m_pvHandle = TAVRIN_Login("127.0.0.1", static_cast<std::int16_t>(m_oDevice.port()),
                                  m_oDevice.config().user.c_str(), m_oDevice.config().password.c_str(), &stInfo);
        ASSERT_NE(m_pvHandle, nullptr) << TAVRIN_GetLastError();
    }
    void TearDown() override
    {
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
        CTMSSocketKeepAliveThread::setTiming(10000ms, 30000ms);
    }

    /** Hands one frame over as if it came on `iSocket` from `strFrom`; the acknowledgement sent back. */
    static std::string hand(const std::string& strFrom, std::string strFrame, int iSocket = 1000)
    {
        char szAck[ns_OstrelDEV::kTmsAckBufferSize] = {};
        char* pszAck = szAck;
        int iAckLen = 0;
        TmsInterfaceMessCallBack_PF(strFrom, iSocket, strFrame.data(), static_cast<int>(strFrame.size()), &pszAck,
                                    &iAckLen);
        return std::string(szAck, static_cast<std::size_t>(iAckLen));
    }

    sim::OnvifDevice m_oDevice;
    void* m_pvHandle = nullptr;
    int m_iFaceUser = 0;
    int m_iMapUser = 0;
};

TEST_F(TmsHandler, EachKindReachesItsOwnCallbackWithItsOwnUserData)
{
    ASSERT_EQ(TAVRIN_SetFaceSnapshotCallBack(m_pvHandle, &onFace, &m_iFaceUser), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_SetHeatMapCallBack(m_pvHandle, &onHeatMap, &m_iMapUser), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_SetCarPlateCallBack(m_pvHandle, &onCarPlate, nullptr), TAVRIN_TRUE);

    const std::vector<std::string> vecFaces = {std::string(100, 'a'), std::string(200, 'b'), std::string(300, 'c')};
    const std::string strAck = hand("127.0.0.1", frame(2011, faceXml("3", "cam1"), vecFaces));
    ASSERT_EQ(strAck.size(), 192u);
    EXPECT_THAT(strAck, testing::HasSubstr("<ReqCmdID>2011</ReqCmdID>"));
    EXPECT_EQ(hand("127.0.0.9", frame(2011, faceXml("3", "cam9"), vecFaces)), "") << "a stranger is not answered";
    hand("127.0.0.1", frame(6061, kHeatMapXml, {"12345", "678"}));
    hand("127.0.0.1", frame(118, kPlateXml, {"jpeg"}));

    ASSERT_TRUE(eventually([] { return heard().size() >= 5; }));
    const std::vector<CHeard> vecHeard = heard();
    ASSERT_EQ(vecHeard.size(), 5u);
    std::vector<std::string> vecFacesHeard;
    for (const CHeard& h : vecHeard) {
        EXPECT_EQ(h.pvHandle, m_pvHandle);
        if (h.strKind == "face cam1") {
            EXPECT_EQ(h.pvUser, &m_iFaceUser);
            vecFacesHeard.push_back(h.vecPictures.at(0));
        } else if (h.strKind == "heat map dev") {
            EXPECT_EQ(h.pvUser, &m_iMapUser);
            EXPECT_THAT(h.vecPictures, testing::ElementsAre("12345", "678"));
        } else {
            EXPECT_EQ(h.strKind, "car plate AB 123");
            EXPECT_THAT(h.vecPictures, testing::ElementsAre("jpeg"));
        }
    }
    EXPECT_EQ(vecFacesHeard, vecFaces) << "one call per picture, in order";

    // Without callbacks nothing is queued; the frames are still answered.
    ASSERT_EQ(TAVRIN_SetFaceSnapshotCallBack(m_pvHandle, nullptr, nullptr), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_SetHeatMapCallBack(m_pvHandle, nullptr, nullptr), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_SetCarPlateCallBack(m_pvHandle, nullptr, nullptr), TAVRIN_TRUE);
    EXPECT_EQ(hand("127.0.0.1", frame(2011, faceXml("3", "cam1"), vecFaces)).size(), 192u);
    EXPECT_EQ(TAVRIN_SetFaceSnapshotCallBack(nullptr, &onFace, nullptr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(heard().size(), 5u);
}

TEST_F(TmsHandler, AnIdleConnectionIsShutDown)
{
    CTMSSocketKeepAliveThread::setTiming(20ms, 300ms);
    int aiPair[2] = {-1, -1};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, aiPair), 0);
    ASSERT_FALSE(hand("127.0.0.1", frame(2011, faceXml("0"), {}), aiPair[0]).empty());
    ASSERT_FALSE(hand("127.0.0.1", frame(2011, faceXml("0"), {}), aiPair[0]).empty());
    EXPECT_EQ(CTMSSocketKeepAliveThread::GetInstance()->watched(), 1u) << "one entry per connection";

    char c = 0;
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(recv(aiPair[1], &c, 1, 0), 0) << "the library's end was shut down";
    EXPECT_GE(std::chrono::steady_clock::now() - before, 200ms);
    EXPECT_TRUE(eventually([] { return CTMSSocketKeepAliveThread::GetInstance()->watched() == 0; }));
    close(aiPair[0]);
    close(aiPair[1]);
}

} // namespace
