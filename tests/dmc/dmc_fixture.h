// A video-wall controller as a login leaves it, against the simulated device's plus service: a test gives each
// operation its literal reply and reads the requests that came.
#pragma once

#include <string>
#include <vector>

#include "session/device_fixture.h"

namespace dmc_test {

inline const std::string kPlus = "http://www.onvif.org/ver10/plus/wsdl";
inline constexpr session_test::Identity kController = {202, 1, 0};

class Controller : public session_test::SimulatedDevice {
protected:
    void SetUp() override { start(sim::DeviceKind::Camera, kController); }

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
};

} // namespace dmc_test
