#include "simulator/hyla_users.h"

#include <cctype>

#include "simulator/hyla_table.h"

namespace sim {

namespace {

constexpr char kUserPath[] = "/HYLA/V1.0/System/Security/User";
constexpr int kKeyRequired = 60068;

std::string decoded(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string queryName(const Request& request)
{
    const std::string key = "UserName=";
    return request.query.rfind(key, 0) == 0 ? decoded(request.query.substr(key.size())) : std::string();
}

nlohmann::json publicView(nlohmann::json user)
{
    user.erase("Password");
    return user;
}

} // namespace

CHylaUsers::CHylaUsers(CHylaDevice& device) : m_oDevice(device)
{
    CHttpServer& server = device.server();
    server.setHandler("POST", kUserPath, [this](const Request& request) { return create(request); });
    server.setHandler("PUT", kUserPath, [this](const Request& request) { return modify(request); });
    server.setHandler("GET", kUserPath, [this](const Request& request) { return read(request); });
    server.setHandler("DELETE", kUserPath, [this](const Request& request) { return remove(request); });
    server.setHandler("GET", std::string(kUserPath) + "/ChannelPermission",
                      [this](const Request& request) { return permissions(request); });
}

std::optional<nlohmann::json> CHylaUsers::user(const std::string& name) const
{
    const std::lock_guard<std::mutex> lock(m_oMutex);
    const auto found = m_mapUsers.find(name);
    return found == m_mapUsers.end() ? std::nullopt : std::optional<nlohmann::json>(found->second);
}

void CHylaUsers::refuseKeys(bool refuse)
{
    const std::lock_guard<std::mutex> lock(m_oMutex);
    m_bRefuseKeys = refuse;
}

std::optional<std::string> CHylaUsers::password(const nlohmann::json& body, const char* item) const
{
    const auto found = body.find(item);
    if (found == body.end() || !found->is_string())
        return std::nullopt;
    const auto key = body.find("RSAPublicKey");
    if (key == body.end() || key->value("RSAPublicKeyN", "") != m_oDevice.keyN())
        return std::nullopt;
    return m_oDevice.decryptPin(found->get<std::string>());
}

Reply CHylaUsers::create(const Request& request)
{
    const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded())
        return {400, {}, "not JSON"};
    const std::optional<std::string> pin = password(body, "PIN");
    const std::lock_guard<std::mutex> lock(m_oMutex);
    if (m_bRefuseKeys || !pin)
        return hylaReply(nullptr, kKeyRequired);
    nlohmann::json user = body;
    user.erase("PIN");
    user.erase("RSAPublicKey");
    user["Password"] = *pin;
    m_mapUsers[body.value("UserName", "")] = user;
    return hylaReply(nlohmann::json::object());
}

Reply CHylaUsers::modify(const Request& request)
{
    const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded())
        return {400, {}, "not JSON"};
    const std::optional<std::string> newPin = password(body, "NewPIN");
    const std::optional<std::string> currentPin = password(body, "CurrentPIN");
    const std::lock_guard<std::mutex> lock(m_oMutex);
    const auto found = m_mapUsers.find(queryName(request));
    if (found == m_mapUsers.end())
        return hylaReply(nullptr, kHylaNoSuchObject);
    if (m_bRefuseKeys || (body.contains("NewPIN") && !newPin) || (body.contains("CurrentPIN") && !currentPin))
        return hylaReply(nullptr, kKeyRequired);
    for (const char* field : {"level", "BasePermission", "Num", "ChannelPermissionList"})
        if (body.contains(field))
            found->second[field] = body[field];
    if (newPin)
        found->second["Password"] = *newPin;
    return hylaReply(nlohmann::json::object());
}

Reply CHylaUsers::read(const Request& request) const
{
    const std::lock_guard<std::mutex> lock(m_oMutex);
    if (request.query.empty()) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& entry : m_mapUsers)
            list.push_back(publicView(entry.second));
        return hylaReply({{"Num", list.size()}, {"UserDetailInfoList", list}});
    }
    const auto found = m_mapUsers.find(queryName(request));
    if (found == m_mapUsers.end())
        return hylaReply(nullptr, kHylaNoSuchObject);
    nlohmann::json user = publicView(found->second);
    user["PIN"] = "stored";
    return hylaReply(user);
}

Reply CHylaUsers::permissions(const Request& request) const
{
    const std::lock_guard<std::mutex> lock(m_oMutex);
    const auto found = m_mapUsers.find(queryName(request));
    if (found == m_mapUsers.end())
        return hylaReply(nullptr, kHylaNoSuchObject);
    const nlohmann::json list = found->second.value("ChannelPermissionList", nlohmann::json::array());
    return hylaReply({{"Num", list.size()}, {"ChannelPermissionList", list}});
}

Reply CHylaUsers::remove(const Request& request)
{
    const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    const std::lock_guard<std::mutex> lock(m_oMutex);
    if (body.is_discarded() || m_mapUsers.erase(body.value("UserName", "")) == 0)
        return hylaReply(nullptr, kHylaNoSuchObject);
    return hylaReply(nlohmann::json::object());
}

} // namespace sim
