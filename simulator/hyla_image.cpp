// A HYLA camera's image: the capabilities of each channel, and its enhancement values, which a PUT replaces and the
// GET of the same path answers. The device counts channels from 0.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "simulator/hyla_device.h"

namespace sim {

namespace {

// Unlike the prefix in hyla_device.cpp this one already ends in "Channels/", so a channel number
// follows directly.
constexpr char kPrefix[] = "/HYLA/V1.0/Channels/";
// A count, not the highest number: channels 0 to 7 get routes.
constexpr int kChannels = 8;

// What clients have written, shared by the handlers of all channels under one mutex.
struct Enhance {
    std::mutex mutex;
    // By channel. A channel has no entry until its first PUT, and its GET answers the defaults
    // until then.
    std::map<int, nlohmann::json> values;
};

// The values of a channel that nobody has written. The seven keys are those that the key table
// lists for Image/Enhance.
nlohmann::json defaultEnhance()
{
    return {{"Brightness", 128},  {"Contrast", 128},    {"Saturation", 128}, {"Sharpness", 128},
            {"ImageRotation", 0}, {"2DNoiseReduce", 0}, {"3DNoiseReduce", 0}};
}

// The same for every channel. "ImageRotationModeNum" has to equal the length of the list after it,
// here 4 for the modes 0 to 3.
nlohmann::json capabilities()
{
    return {{"IsSupportCfg", 1},
            {"Enhance",
             {{"ImageRotationModeNum", 4},
              {"ImageRotationModeList", {0, 1, 2, 3}},
              {"IsSupportSharpness", 1},
              {"IsSupport2DNoiseReduce", 1},
              {"IsSupport3DNoiseReduce", 0}}}};
}

} // namespace

// Registers three routes for each channel: the fixed capabilities, and a PUT and GET pair that
// meet in the store.
void addImageSettings(CHttpServer& server)
{
    // The handlers hold copies of this pointer, so the store lives on after the function returns,
    // for as long as one of them does.
    const auto store = std::make_shared<Enhance>();
    for (int channel = 0; channel < kChannels; ++channel) {
        const std::string base = kPrefix + std::to_string(channel) + "/Image/";
        server.setHandler("GET", base + "Capabilities", [](const Request&) { return hylaReply(capabilities()); });
        // The body replaces the stored values as a whole and is not merged: after a PUT of
        // {"Brightness": 10}, the GET answers that one key and none of the defaults.
        server.setHandler("PUT", base + "Enhance", [store, channel](const Request& request) {
            nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
            // With exceptions turned off, a body that is not JSON parses to a discarded value,
            // which is not an object. It is refused here together with arrays and plain values,
            // before the store is touched.
            if (!body.is_object())
                return hylaReply(nullptr, 60001);
            // Taken after parsing, so a long body does not hold up the other channels.
            const std::lock_guard<std::mutex> lock(store->mutex);
            store->values[channel] = std::move(body);
            return hylaReply(nlohmann::json::object());
        });
        // Reading does not create an entry: find is used, where operator[] would insert a null
        // that the next GET would then answer in place of the defaults.
        server.setHandler("GET", base + "Enhance", [store, channel](const Request&) {
            const std::lock_guard<std::mutex> lock(store->mutex);
            const auto found = store->values.find(channel);
            return hylaReply(found == store->values.end() ? defaultEnhance() : found->second);
        });
    }
}

} // namespace sim
