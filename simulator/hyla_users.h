// The user accounts of a simulated HYLA device: created, read, modified and deleted over
// /HYLA/V1.0/System/Security/User, their channel permissions read at .../ChannelPermission?UserName=, with every
// password item decrypted by the device's own key. A password item
// that does not decrypt is answered with 60068, as a device does after changing its key.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "simulator/hyla_device.h"

namespace sim {

class CHylaUsers {
public:
    /** Serves the user routes of `device`, which must outlive this. */
    explicit CHylaUsers(CHylaDevice& device);

    /** A stored user as the device keeps it: its fields, with "Password" in the clear. */
    std::optional<nlohmann::json> user(const std::string& name) const;
    /** Every following create or modify is answered with 60068, whatever it carries. */
    void refuseKeys(bool refuse);

private:
    Reply create(const Request& request);
    Reply modify(const Request& request);
    Reply read(const Request& request) const;
    /** The channel permissions of the user that the query names. */
    Reply permissions(const Request& request) const;
    Reply remove(const Request& request);
    /** The password in `item` of the body, or nullopt when it does not decrypt. */
    std::optional<std::string> password(const nlohmann::json& body, const char* item) const;

    CHylaDevice& m_oDevice;
    mutable std::mutex m_oMutex;
    std::map<std::string, nlohmann::json> m_mapUsers;
    bool m_bRefuseKeys = false;
};

} // namespace sim
