// The operations that the simulated ONVIF device answers itself, by service.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

#include "simulator/onvif_device.h"

namespace pugi {
class xml_node;
}

namespace sim {

enum class Service {
    Device,
    Media,
    DeviceIO,
    Imaging,
    Search,
    Replay,
    Plus,
    PTZ,
    Analytics,
    Events,
    Display,
    Receiver
};

/** Every service that answers at an address of its own, in the order of the enumeration; the plus service, which
 *  only some makes have, is added apart. */
inline constexpr Service kServices[] = {Service::Device, Service::Media,   Service::DeviceIO, Service::Imaging,
                                        Service::Search, Service::Replay,  Service::PTZ,      Service::Analytics,
                                        Service::Events, Service::Display, Service::Receiver};

/** The path of `service` on a device of this model. */
const char* servicePath(Service service, const DeviceModel& model);

/** What an operation is given. The model is the device's own, under its lock. */
struct Exchange {
    const pugi::xml_node& request; ///< the operation element of the body
    const OnvifConfig& config;
    DeviceModel& model;
    std::string serviceBase; ///< "http://host:port" as the service addresses name it
    std::string streamHost;  ///< the host of the stream addresses, an IPv6 address in brackets
    std::uint16_t port;      ///< the port the device listens on
    std::string target = {}; ///< the request's path and query
};

using Operation = SoapReply (*)(Exchange&);

/** The `run` of the entry whose `name` is `name`, of a table whose entries all belong to one service; null when none.
 */
template <class Entry, std::size_t N>
Operation operationNamed(const Entry (&entries)[N], std::string_view name)
{
    for (const Entry& entry : entries)
        if (name == entry.name)
            return entry.run;
    return nullptr;
}

/** The `run` of the entry of `service`, namespace `ns` and `name` in a table of several services; null when none. */
template <class Entry, std::size_t N>
Operation operationOf(const Entry (&entries)[N], Service service, std::string_view ns, std::string_view name)
{
    for (const Entry& entry : entries)
        if (entry.service == service && ns == entry.ns && name == entry.name)
            return entry.run;
    return nullptr;
}

/** The operation `name` of `service` in the namespace `ns`, or null when the device does not answer it itself. */
Operation findOperation(Service service, std::string_view ns, std::string_view name);

/** The operations of the search, replay and plus services (onvif_search.cpp), as findOperation. */
Operation findRecordingOperation(Service service, std::string_view ns, std::string_view name);

/** The encoder operations of the media and plus services (onvif_encoder.cpp), as findOperation. */
Operation findEncoderOperation(Service service, std::string_view ns, std::string_view name);

/** The network, clock and identity operations of the device service (onvif_network.cpp), as findOperation. */
Operation findNetworkOperation(Service service, std::string_view ns, std::string_view name);

/** The OSD operations of the media service and the privacy masks of the plus service (onvif_osd.cpp). */
Operation findOsdOperation(Service service, std::string_view ns, std::string_view name);

/** The plus service's disks (onvif_disks.cpp), as findOperation. */
Operation findDiskOperation(Service service, std::string_view ns, std::string_view name);

/** The picture files of a video-wall controller's base maps (onvif_dmc_leds_maps.cpp): POST of a file to the upload
 *  address followed by "/" and a picture token from 1 to the most pictures stores it (a new token as a picture of its
 *  own), GET from the download address gives it back. `model` is used under `lock`. */
void addBaseMapTransfers(CHttpServer& server, DeviceModel& model, std::mutex& lock);
/** The video-wall controller's operations of the plus service (onvif_dmc.cpp), as findOperation. */
Operation findDmcOperation(Service service, std::string_view ns, std::string_view name);

/** The search and replay addresses that the capabilities' extension lists, or empty when the device has none. */
std::string recordingCapabilities(const Exchange& x);
/** The operation `name` of the PTZ service (onvif_ptz.cpp), or null. */
Operation findPtzOperation(std::string_view ns, std::string_view name);
/** The operation `name` of the imaging service (onvif_imaging.cpp), or null. */
Operation findImagingOperation(std::string_view ns, std::string_view name);
/** The operation `name` of the analytics service, or null. */
Operation findAnalyticsOperation(std::string_view ns, std::string_view name);
/** The event service's operation `name` (onvif_events.cpp), or null. */
Operation findEventOperation(std::string_view ns, std::string_view name);

/** The label that a request to the event service is recorded under: `operation`, or one of its own. */
std::string eventRequestLabel(const pugi::xml_node& request, const std::string& operation);

/** The operations of a decoder's display and receiver services (onvif_display.cpp), or null. */
Operation findDecoderOperation(Service service, std::string_view ns, std::string_view name);
/** The display and receiver addresses that the capabilities' extension lists, or empty when the device has none. */
std::string decoderCapabilities(const Exchange& x, Service service);

/** Milliseconds of an xs:duration of days, hours, minutes and seconds, or -1 when it is none. */
long long durationMs(std::string_view text);

/** Where the snapshot of `profile` is fetched: "/snapshot/<token>.jpg". */
std::string snapshotPath(const MediaProfile& profile);

/** The ActionNotSupported fault. */
SoapReply actionNotSupported();

} // namespace sim
