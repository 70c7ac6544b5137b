// A device registered with the library whose HYLA adapter talks to a simulated HYLA device, and what that device saw.
#pragma once

#include <string>
#include <vector>

#include "session/device_fixture.h"

namespace hyla_test {

class HylaDeviceTest : public session_test::SimulatedDevice {
protected:
    /** The requests the HYLA device saw, as "<method> <target> <body>". */
    std::vector<std::string> seen() const
    {
        std::vector<std::string> vecSeen;
        for (const sim::Request& stRequest : m_pHyla->server().requests())
            vecSeen.push_back(stRequest.method + " " + stRequest.target + " " + stRequest.body);
        return vecSeen;
    }
    /** The body of the last request. */
    std::string lastBody() const
    {
        const std::vector<sim::Request> vecRequests = m_pHyla->server().requests();
        return vecRequests.empty() ? std::string() : vecRequests.back().body;
    }
    void answer(const std::string& strMethod, const std::string& strPath, const nlohmann::json& data, int iStatus = 0)
    {
        m_pHyla->server().setReply(strMethod, "/HYLA/V1.0/" + strPath, sim::hylaReply(data, iStatus));
    }
    void requireDigest()
    {
        sim::AuthConfig stAuth;
        stAuth.user = m_pOnvif->config().user;
        stAuth.password = m_pOnvif->config().password;
        m_pHyla->server().requireAuth(stAuth);
    }
};

} // namespace hyla_test
