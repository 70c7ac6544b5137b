// A video wall's binds as the device keeps them: the live source of each pane, the sequence of each window and the
// state of that sequence; the streams list what the bound panes decode.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

#include "simulator/hyla_device.h"
#include "simulator/hyla_table.h"
#include "simulator/wsse.h"
#include "tavrin_settings.h"

namespace sim {

namespace {

constexpr unsigned kWalls = 4;
constexpr unsigned kWindows = 8;
constexpr unsigned kPanes = 15;     // panes 0 to 15
constexpr int kKeyRequired = 60068; // credentials that do not decode: the device wants them encrypted with its key

using Binds = XWBinds;

nlohmann::json parsed(const Request& request)
{
    return nlohmann::json::parse(request.body, nullptr, false);
}

unsigned number(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_number_unsigned() ? found->get<unsigned>() : 0;
}

// The scramble that the vendor's walls apply to the credentials of a source: pairs of characters swapped, each byte
// shifted by its position's row of the table, then Base64. A byte that a shift makes zero ends the text.
constexpr int kScramble[][2] = {TAVRIN_SCRAMBLE_TABLE};
constexpr std::size_t kScrambleRows = sizeof kScramble / sizeof kScramble[0];

unsigned char shiftAt(std::size_t position)
{
    const int* row = kScramble[position % kScrambleRows];
    return static_cast<unsigned char>((row[0] * static_cast<long long>(position) + row[1]) & 0xff);
}

void swapPairs(std::string& text)
{
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        std::swap(text[i], text[i + 1]);
}

std::string scrambled(std::string text)
{
    swapPairs(text);
    for (std::size_t j = 0; j < text.size(); ++j) {
        text[j] = static_cast<char>(static_cast<unsigned char>(text[j]) + shiftAt(j));
        if (text[j] == '\0')
            text.resize(j);
    }
    return base64Encode(text);
}

std::optional<std::string> unscrambled(const std::string& coded)
{
    std::string text;
    if (!base64Decode(coded, text))
        return std::nullopt;
    text.resize(std::min(text.find('\0'), text.size()));
    for (std::size_t j = 0; j < text.size(); ++j) {
        text[j] = static_cast<char>(static_cast<unsigned char>(text[j]) - shiftAt(j));
        if (text[j] == '\0')
            text.resize(j);
    }
    swapPairs(text);
    return text;
}

/** Whether `object` carries the device's key: the credentials beside it come with the PIN encrypted with that key
 *  and the name as it is, else both scrambled. */
bool withKey(const nlohmann::json& object)
{
    const nlohmann::json key = object.value("RSAPublicKey", nlohmann::json::object());
    return key.is_object() && !key.value("RSAPublicKeyN", std::string()).empty();
}

/** Takes the credentials of a source in the clear and keeps them scrambled, as the device answers them; false when
 *  one cannot be read. */
bool keepCredentials(nlohmann::json& source, bool encrypted, const Binds& binds)
{
    if (!source.is_object())
        return false;
    for (const char* item : {"LoginName", "PIN"}) {
        const auto found = source.find(item);
        if (found == source.end())
            continue;
        if (!found->is_string())
            return false;
        const std::string text = found->get<std::string>();
        std::optional<std::string> plain;
        if (!encrypted)
            plain = unscrambled(text);
        else if (std::string(item) == "LoginName")
            plain = text;
        else if (binds.decryptPin)
            plain = binds.decryptPin(text);
        if (!plain)
            return false;
        *found = scrambled(*plain);
    }
    return true;
}

bool keepSequenceCredentials(nlohmann::json& bind, const Binds& binds)
{
    const bool encrypted = withKey(bind);
    for (nlohmann::json& source : bind["VideoInSourceList"])
        if (!keepCredentials(source, encrypted, binds))
            return false;
    return true;
}

void addPane(CHttpServer& server, const std::shared_ptr<Binds>& binds, unsigned wall, unsigned window, unsigned pane)
{
    const auto key = std::make_tuple(wall, window, pane);
    const std::string path = "/HYLA/V1.0/System/Displayer/TVWalls/" + std::to_string(wall) + "/Scenes/Windows/" +
                             std::to_string(window) + "/Panes/" + std::to_string(pane) + "/LiveBind";
    server.setHandler("PUT", path, [binds, key](const Request& request) {
        nlohmann::json bind = parsed(request);
        if (!bind.is_object() || !bind["VideoInSource"].is_object())
            return hylaReply(nullptr, kHylaBadRequest);
        if (!keepCredentials(bind["VideoInSource"], withKey(bind["VideoInSource"]), *binds))
            return hylaReply(nullptr, kKeyRequired);
        bind["VideoInSource"].erase("RSAPublicKey");
        const std::lock_guard<std::mutex> lock(binds->mutex);
        binds->live[key] = std::move(bind);
        return hylaReply({{"LastChange", ++binds->lastChange}});
    });
    server.setHandler("GET", path, [binds, key](const Request&) {
        const std::lock_guard<std::mutex> lock(binds->mutex);
        const auto found = binds->live.find(key);
        return found == binds->live.end() ? hylaReply(nullptr, kHylaNoSuchObject) : hylaReply(found->second);
    });
    server.setHandler("DELETE", path, [binds, key](const Request&) {
        const std::lock_guard<std::mutex> lock(binds->mutex);
        if (binds->live.erase(key) == 0)
            return hylaReply(nullptr, kHylaNoSuchObject);
        return hylaReply({{"LastChange", ++binds->lastChange}});
    });
}

void addWindow(CHttpServer& server, const std::shared_ptr<Binds>& binds, unsigned wall, unsigned window)
{
    const auto key = std::make_pair(wall, window);
    const std::string path = "/HYLA/V1.0/System/Displayer/TVWalls/" + std::to_string(wall) + "/Scenes/Windows/" +
                             std::to_string(window) + "/SequenceBind";
    server.setHandler("PUT", path, [binds, key](const Request& request) {
        nlohmann::json bind = parsed(request);
        if (!bind.is_object() || !bind["VideoInSourceList"].is_array())
            return hylaReply(nullptr, kHylaBadRequest);
        if (!keepSequenceCredentials(bind, *binds))
            return hylaReply(nullptr, kKeyRequired);
        bind.erase("RSAPublicKey");
        const std::lock_guard<std::mutex> lock(binds->mutex);
        binds->sequences[key] = std::move(bind);
        binds->states.emplace(key, 0);
        return hylaReply({{"LastChange", ++binds->lastChange}});
    });
    server.setHandler("GET", path, [binds, key](const Request&) {
        const std::lock_guard<std::mutex> lock(binds->mutex);
        const auto found = binds->sequences.find(key);
        return found == binds->sequences.end() ? hylaReply(nullptr, kHylaNoSuchObject) : hylaReply(found->second);
    });
    server.setHandler("DELETE", path, [binds, key](const Request&) {
        const std::lock_guard<std::mutex> lock(binds->mutex);
        if (binds->sequences.erase(key) == 0)
            return hylaReply(nullptr, kHylaNoSuchObject);
        binds->states.erase(key);
        return hylaReply({{"LastChange", ++binds->lastChange}});
    });
}

// The address and port of an "rtsp://host:port/..." source, RTSP's port when it names none.
std::pair<std::string, unsigned> hostOf(const std::string& url)
{
    const std::size_t begin = url.find("://");
    if (begin == std::string::npos)
        return {"", 0};
    const std::size_t end = url.find('/', begin + 3);
    const std::string authority = url.substr(begin + 3, end == std::string::npos ? std::string::npos : end - begin - 3);
    const std::size_t colon = authority.rfind(':');
    if (colon == std::string::npos || authority.find(']', colon) != std::string::npos)
        return {authority, 554};
    return {authority.substr(0, colon),
            static_cast<unsigned>(std::strtoul(authority.c_str() + colon + 1, nullptr, 10))};
}

// The stream that a bound pane decodes, as the stream list tells it: the decoder pulls the source, so it is the
// receiving end at `decoderAddress`. The source's picture is the decoder's to learn; it says 1920x1080 at 25 fps
// in H.264, its code 1.
nlohmann::json streamOf(unsigned taskNo, unsigned window, unsigned pane, const nlohmann::json& bind,
                        const std::string& decoderAddress)
{
    const nlohmann::json& source = bind["VideoInSource"];
    const auto [host, port] = hostOf(source.value("URL", std::string()));
    return {{"TaskNo", taskNo},
            {"Type", number(source, "Type")},
            {"Src",
             {{"VideoInChannelID", number(source, "VideoInChannelID")},
              {"StreamType", number(source, "StreamID")},
              {"IPAddress", host},
              {"Port", port}}},
            {"Dest", {{"WindowID", window}, {"PaneID", pane}, {"IPAddress", decoderAddress}, {"Port", 0}}},
            {"TransMode", number(source, "TransMode")},
            {"IsMulticast", number(source, "IsMulticast")},
            {"Resolution", {{"Width", 1920}, {"Height", 1080}}},
            {"Frame", 25},
            {"EncodeFormat", 1},
            {"IsInvalidAfterReboot", 0}};
}

void addWall(CHttpServer& server, const std::shared_ptr<Binds>& binds, unsigned wall)
{
    const std::string decoderAddress = hostOf(server.url("/")).first;
    const std::string windows = "/HYLA/V1.0/System/Displayer/TVWalls/" + std::to_string(wall) + "/Scenes/Windows";
    server.setHandler("GET", windows + "/LiveBind", [binds, wall](const Request&) {
        const std::lock_guard<std::mutex> lock(binds->mutex);
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [key, bind] : binds->live)
            if (std::get<0>(key) == wall)
                list.push_back(bind);
        return hylaReply({{"LiveBindInfos", list}});
    });
    server.setHandler("GET", windows + "/Panes/StreamInfos", [binds, wall, decoderAddress](const Request&) {
        const std::lock_guard<std::mutex> lock(binds->mutex);
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [key, bind] : binds->live)
            if (std::get<0>(key) == wall)
                list.push_back(streamOf(static_cast<unsigned>(list.size()) + 1, std::get<1>(key), std::get<2>(key),
                                        bind, decoderAddress));
        return hylaReply({{"Num", list.size()}, {"StreamInfos", list}});
    });
    server.setHandler("GET", windows + "/SequenceBind", [binds, wall](const Request&) {
        const std::lock_guard<std::mutex> lock(binds->mutex);
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [key, bind] : binds->sequences)
            if (key.first == wall)
                list.push_back(bind);
        return hylaReply({{"Num", list.size()}, {"SequenceBindInfos", list}});
    });
    server.setHandler("GET", windows + "/Sequence", [binds, wall](const Request&) {
        const std::lock_guard<std::mutex> lock(binds->mutex);
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [key, state] : binds->states)
            if (key.first == wall)
                list.push_back({{"WindowID", key.second}, {"Status", state}});
        return hylaReply({{"Num", list.size()}, {"SequenceList", list}});
    });
    server.setHandler("PUT", windows + "/SequenceCtrl", [binds, wall](const Request& request) {
        const nlohmann::json control = parsed(request);
        if (!control.is_object() || !control.contains("Operation"))
            return hylaReply(nullptr, kHylaBadRequest);
        const std::lock_guard<std::mutex> lock(binds->mutex);
        const auto found = binds->states.find({wall, number(control, "WindowID")});
        if (found == binds->states.end())
            return hylaReply(nullptr, kHylaNoSuchObject);
        found->second = number(control, "Operation");
        return hylaReply(nlohmann::json::object());
    });
    server.setHandler("PUT", windows + "/ModifySequenceInterval", [binds, wall](const Request& request) {
        const nlohmann::json change = parsed(request);
        if (!change.is_object() || !change.contains("SequenceInterval"))
            return hylaReply(nullptr, kHylaBadRequest);
        const std::lock_guard<std::mutex> lock(binds->mutex);
        const auto found = binds->sequences.find({wall, number(change, "WindowID")});
        if (found == binds->sequences.end())
            return hylaReply(nullptr, kHylaNoSuchObject);
        for (nlohmann::json& source : found->second["VideoInSourceList"])
            source["SequenceInterval"] = number(change, "SequenceInterval");
        return hylaReply(nlohmann::json::object());
    });
}

} // namespace

nlohmann::json xwBindsOf(XWBinds& binds, unsigned wall, const std::function<bool(unsigned)>& inScene)
{
    const std::lock_guard<std::mutex> lock(binds.mutex);
    nlohmann::json result = {{"LiveBindInfos", nlohmann::json::array()},
                             {"SequenceBindInfos", nlohmann::json::array()}};
    for (const auto& [key, bind] : binds.live)
        if (std::get<0>(key) == wall && inScene(std::get<1>(key)))
            result["LiveBindInfos"].push_back(bind);
    for (const auto& [key, bind] : binds.sequences)
        if (key.first == wall && inScene(key.second))
            result["SequenceBindInfos"].push_back(bind);
    return result;
}

std::shared_ptr<XWBinds> addXWBinds(CHttpServer& server)
{
    const auto binds = std::make_shared<Binds>();
    for (unsigned wall = 1; wall <= kWalls; ++wall) {
        addWall(server, binds, wall);
        for (unsigned window = 1; window <= kWindows; ++window) {
            addWindow(server, binds, wall, window);
            for (unsigned pane = 0; pane <= kPanes; ++pane)
                addPane(server, binds, wall, window, pane);
        }
    }
    return binds;
}

} // namespace sim
