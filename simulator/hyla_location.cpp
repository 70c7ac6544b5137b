// Where a device of the vendor's stands, which way it looks, and the Wi-Fi stations that its sniffer heard.
#include <ctime>
#include <string>

#include "simulator/hyla_device.h"

namespace sim {

namespace {

constexpr char kPrefix[] = "/HYLA/V1.0/";

std::string utcText(long long seconds)
{
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

} // namespace

void addLocationServices(CHttpServer& server)
{
    server.setReply("GET", std::string(kPrefix) + "Smart/Geolocation",
                    hylaReply({{"Longitude", 12.4922}, {"Latitude", 41.8902}}));
    server.setReply("GET", std::string(kPrefix) + "Smart/Compass", hylaReply({{"Angle", 135.5}}));
    // The stations were last heard a minute and ten minutes before each request; their addresses are locally
    // administered ones, which name no maker.
    server.setHandler("GET", std::string(kPrefix) + "Network/WiFiSniffer", [](const Request&) {
        const long long now = std::time(nullptr);
        return hylaReply(
            {{"Nums", 2},
             {"SnifferResults",
              nlohmann::json::array(
                  {{{"MAC", "02:00:5E:10:00:01"}, {"MaxSig", -48}, {"MaxSigTime", utcText(now - 60)}},
                   {{"MAC", "02:00:5E:10:00:02"}, {"MaxSig", -71}, {"MaxSigTime", utcText(now - 600)}}})}});
    });
}

} // namespace sim
