// A video-wall controller as a login leaves it, against the simulated controller's plus service, which keeps what it
// is sent: a test reads the requests that came, and gives an operation a literal reply only for what the controller
// would not say (a fault, an odd value).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "session/device_fixture.h"
#include "tavrin/TavrinSDK.h"

namespace dmc_test {

inline const std::string kPlus = "http://www.onvif.org/ver10/plus/wsdl";
inline constexpr session_test::Identity kController = {202, 1, 0};

class Controller : public session_test::SimulatedDevice {
protected:
    void SetUp() override { start(sim::DeviceKind::WallController, kController); }

    /** Answers `strOperation` with its response element around `strContent`. */
    void reply(const std::string& strOperation, const std::string& strContent = "")
    {
        sim::SoapReply stReply;
        stReply.body = sim::plusEnvelope("<tpl:" + strOperation + "Response>" + strContent + "</tpl:" + strOperation +
                                         "Response>");
        m_pOnvif->setReply(strOperation, stReply);
    }
    /** Answers each operation with an empty response. */
    void replyEmpty(std::initializer_list<const char*> operations)
    {
        for (const char* pszOperation : operations)
            reply(pszOperation);
    }
    std::vector<sim::SoapRequest> requestsOf(const std::string& strOperation) const
    {
        std::vector<sim::SoapRequest> vecFound;
        for (const sim::SoapRequest& stRequest : m_pOnvif->requests())
            if (stRequest.operation == strOperation) {
                EXPECT_EQ(stRequest.ns, kPlus);
                EXPECT_EQ(stRequest.action, kPlus + "/" + strOperation);
                EXPECT_TRUE(stRequest.authorized);
                vecFound.push_back(stRequest);
            }
        return vecFound;
    }
    /** The one request of `strOperation`. */
    sim::SoapRequest only(const std::string& strOperation) const
    {
        const std::vector<sim::SoapRequest> vecFound = requestsOf(strOperation);
        EXPECT_EQ(vecFound.size(), 1u) << strOperation;
        return vecFound.empty() ? sim::SoapRequest() : vecFound.back();
    }
    std::size_t sent() const { return m_pOnvif->requests().size(); }
    /** A wall of 2 x 2 screens on the controller's four outputs, made in `dwScene`; its ID, 0 when it failed. */
    int32_t makeWall(int32_t dwScene = 1)
    {
        tagTAVRINTVWallCfg stWall{};
        std::strcpy(stWall.szVideoWallName, "Hall");
        stWall.dwRowNum = 2;
        stWall.dwColumnNum = 2;
        stWall.dwScreenRatio = TAVRIN_DMC_RATIO_16TO9;
        stWall.dwOutputBindNum = 4;
        for (int32_t i = 0; i < 4; ++i)
            stWall.astOutputBind[i] = {i + 1, i + 1};
        EXPECT_EQ(TAVRIN_CreateTVWallCfg(handle(), dwScene, &stWall), TAVRIN_TRUE) << TAVRIN_GetLastError();
        return stWall.dwVideoWallID;
    }
};

} // namespace dmc_test
