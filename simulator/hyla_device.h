// A simulated HYLA device: the reply envelope, device information, channel lists, bandwidth, output switches,
// passenger-flow resets and an RSA key pair, on the simulator's HTTP core, which checks Digest and Basic credentials
// for real. Anything else is a route and a literal reply that a test gives.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "simulator/http_server.h"

namespace sim {

/** {"Response": {"StatusCode": ..., "CreatedID": ..., "Data": ...}}; a null `data` leaves "Data" out. */
std::string hylaEnvelope(const nlohmann::json& data, int statusCode = 0, std::optional<unsigned> createdId = {});

/** A 200 reply with the envelope as its JSON body. */
Reply hylaReply(const nlohmann::json& data, int statusCode = 0);

/** Settings kept as written (hyla_schedules.cpp): the audio input, and for channels 0 to 8 the recording schedule,
 *  each event's week plan and switch, the video mode and the stream settings. A GET before the first PUT answers
 *  every key of the path with a value of its type (hyla_table.h). */
void addStoredSettings(CHttpServer& server);

/** A camera's image (hyla_image.cpp): for channels 0 to 7 the capabilities, four rotation modes among them, and
 *  the enhancement values, kept as written. */
void addImageSettings(CHttpServer& server);

/** A video wall's TV walls (hyla_xw.cpp): System/Displayer/TVWalls lists and creates them (IDs from 1), and
 *  TVWalls/<n> (n 1 to 16) reads, replaces and deletes one, TVWalls/<n>/WeekPlan keeps its plan; every write advances
 * the change counter that it answers as "LastChange"; TVWalls/<n>/SceenControl reads and replaces how the wall's
 * screens are controlled (all eight keys, else status 60001). An unknown wall answers status 60002. */
void addXWWalls(CHttpServer& server);
/** A video wall's binds, as the device keeps them; its scenes list those of their windows. */
struct XWBinds {
    std::mutex mutex;
    unsigned lastChange = 500;
    std::map<std::tuple<unsigned, unsigned, unsigned>, nlohmann::json> live; // by wall, window and pane
    std::map<std::pair<unsigned, unsigned>, nlohmann::json> sequences;       // by wall and window
    std::map<std::pair<unsigned, unsigned>, unsigned> states;                // the last operation sent
    /** The password of a PIN encrypted with the device's key, or nullopt; empty: the device has no key. */
    std::function<std::optional<std::string>(const std::string&)> decryptPin;
};
/** A video wall's binds (hyla_xw_binds.cpp), kept as written without their "RSAPublicKey", on walls 1 to 4, windows
 *  1 to 8 and panes 0 to 15: .../Windows/<w>/Panes/<p>/LiveBind and .../Windows/<w>/SequenceBind create, read and
 *  delete one; a source's "LoginName" and "PIN" come scrambled, or with the PIN encrypted with the device's key
 *  when the body carries that key (60068 when it does not decrypt), and are answered scrambled; .../Windows/LiveBind
 * and .../Windows/SequenceBind list a wall's binds; .../Windows/SequenceCtrl stores a window's "Operation" as the
 * "Status" that .../Windows/Sequence lists (0 after the bind), and
 *  .../Windows/ModifySequenceInterval sets the interval of every source of the window; .../Windows/Panes/StreamInfos
 *  lists the stream that each bound pane decodes. A bind or window that is not there answers status 60002. */
std::shared_ptr<XWBinds> addXWBinds(CHttpServer& server);
/** The "LiveBindInfos" and "SequenceBindInfos" of a wall's windows that `inScene` accepts, as a scene lists them. */
nlohmann::json xwBindsOf(XWBinds& binds, unsigned wall, const std::function<bool(unsigned)>& inScene);
/** A video wall's scenes (hyla_xw_scene.cpp), for TV walls 1 to 4: TVWalls/<n>/Scenes creates one (IDs from 1 to
 *  16 on each wall), Scenes/ChangeToCurrent makes one current and Scenes/GetCurrentLink names it; Scenes/Windows and
 *  Scenes/VirtualLEDs add a window or an LED to the current scene (IDs from 1). GET Scenes/Windows lists the
 *  current scene's windows, and Scenes/Windows/<w> (w 1 to 32) reads, changes and deletes one, and takes its
 *  SplitScreenZoom and ScreenZoom; CurrentScene/WindowsNameDisplay takes a "DisplayType". CurrentScene and Scenes/<s>
 * read a scene in full, with the binds that `binds` holds for its windows. Without a current scene, or for an unknown
 * scene or window, status 60002. */
void addXWScenes(CHttpServer& server, std::shared_ptr<XWBinds> binds);
/** Network, clock, OSD and storage settings (hyla_network.cpp), kept as written and with values from the start: the
 *  DNS servers, network cards, daylight saving, storage strategy and quotas, and for channels 0 to 8 the OSD
 *  capabilities, contents and style. */
void addNetworkSettings(CHttpServer& server);

/** The event subscriptions of a device of the vendor's, to which it pushes its alarms. */
struct HylaEvents;
/** The event subscription of a device of the vendor's (hyla_events.cpp): POST System/Event/Subscription with
 *  "AddressType", "IPAddress", "Port" (1 to 65535) and "Duration" (above 0) answers the new subscription's "ID" (from
 *  1, at most 64 standing); PUT Subscription/<ID> renews one with a "Duration" and DELETE cancels it. A subscription
 *  ends when its duration in seconds has run out since it was made or last renewed. A body without those keys
 *  answers status 60001, a subscription that does not stand 60002. */
std::shared_ptr<HylaEvents> addEventSubscription(CHttpServer& server);
/** Pushes an alarm of `type`, a name of the table's "AlarmTypes", from the channel or input `source` named
 *  `sourceName`, to every standing subscriber on a loopback address: a JSON "Reference" and "AlarmInfo" in an HTTP
 *  POST, one connection each, closed after it. The number of subscribers that it was sent to; -1 for a type that the
 *  table does not name. */
int pushHylaAlarm(HylaEvents& events, const std::string& type, unsigned source, const std::string& sourceName);

/** The position, compass heading and Wi-Fi sniffer of a device of the vendor's (hyla_location.cpp): Smart/Geolocation,
 *  Smart/Compass and Network/WiFiSniffer, with fixed values. */
void addLocationServices(CHttpServer& server);

/** What a device of the vendor's holds of its channels for the HYLA services of hyla_records.cpp. */
struct HylaChannels {
    /** The number that the device's paths give its first channel: 0 on a camera, 1 on a recorder. */
    unsigned first = 1;
    /** Per channel, in order: whether it has sound. */
    std::vector<bool> sound;
    /** Per channel, in order: the address of the picture that it takes at an alarm. */
    std::vector<std::string> pictures;
    std::size_t pictureSize = 0;
    unsigned inputs = 0; // alarm inputs, numbered from 1
    /** What the device recorded on motion: seconds since 1970, `channel` numbered from 0 in the order above. */
    struct Span {
        unsigned channel;
        long long begin;
        long long end;
    };
    std::vector<Span> recordings;
};

/** A channel's audio capabilities, its recordings by day and its alarm pictures (hyla_records.cpp), on the paths of
 *  each channel of `channels`: Channels/<n>/Media/Audio/Capabilities; Channels/<n>/Media/Video/Streams/Records/
 *  DailyDistribution?Year=&Month=&Position= and the PUT of Channels/Media/Video/Streams/Records/DailyDistribution
 *  for several channels, one status per day of the month (1 for a day with recordings, else 0);
 *  Channels/<n>/Media/Video/Records/DayNum, the number of days with recordings; Channels/<n>/Alarm/SnapshotURL?
 *  Type=&Time= and IO/InputSwitches/<n>/Alarm/SnapshotURL?Time=, the picture of a motion alarm at a time that a
 *  recording holds (the inputs keep none). A query or body that is not a month, a type or a time answers status
 *  60001, a channel that the device lacks 60002. */
void addRecordServices(CHttpServer& server, HylaChannels channels);

/** What a HYLA device serves: the main road and the key alone, or every route of this simulator as well. */
enum class HylaRoutes { Core, All };

class CHylaDevice {
public:
    /** On an ephemeral port of `host` ("127.0.0.1" or "::1"), with all routes. */
    explicit CHylaDevice(const std::string& host = "127.0.0.1");
    /** On `server`, the HTTP core of a device that speaks HYLA beside ONVIF on one port. The server must not answer
     *  once this has gone. */
    CHylaDevice(CHttpServer& server, HylaRoutes routes);
    ~CHylaDevice();
    CHylaDevice(const CHylaDevice&) = delete;
    CHylaDevice& operator=(const CHylaDevice&) = delete;

    CHttpServer& server() { return m_oServer; }
    const CHttpServer& server() const { return m_oServer; }
    int port() const { return m_oServer.port(); }

    /** What GET `path` answers as "Data", read at each request. The main road's paths have values from the start:
     *  System/DeviceInfo, Manage/Channel, Network/BandWidth, Channels/System/DeviceInfos,
     *  Channels/System/ChannelDetailInfos, System/IntegrationInfo and IO/OutputSwitches/AlarmStatus. PUT
     *  IO/OutputSwitches/ManualAlarm, System/Private/CleanInformation and Channels/<n>/Smart/PassengerFlow/Reset and
     *  .../PeopleCount (n 0 to 64) are accepted. With all routes, GET Channels/<n>/System/DeviceInfo answers the
     *  entry of Channels/System/DeviceInfos with that "ID" (60002 without one), Channels/System/UpgradeStatuses a
     *  status for each channel of Channels/System/ChannelDetailInfos, and System/UpgradeInfo and
     *  System/UpgradeStatus that nothing is pending. */
    void setData(const std::string& path, nlohmann::json data);
    nlohmann::json data(const std::string& path) const;

    /** The public key that System/Security/RSA hands out: exponent in decimal, modulus in hexadecimal. */
    std::string keyE() const { return m_strE; }
    std::string keyN() const { return m_strN; }
    /** The password in a Base64 PIN encrypted with this device's key; nullopt when it does not decrypt. */
    std::optional<std::string> decryptPin(const std::string& pin) const;

private:
    struct Key;

    void addRoutes(HylaRoutes routes);
    void addChannelInfo();

    std::unique_ptr<CHttpServer> m_pOwnServer;
    CHttpServer& m_oServer;
    mutable std::mutex m_oMutex;
    std::map<std::string, nlohmann::json> m_mapData;
    std::unique_ptr<Key> m_pKey;
    std::string m_strE;
    std::string m_strN;
};

/** Playback in the panes of TV wall 1 (hyla_xw_playback.cpp), windows and panes 1 to 4: StartPlayback answers the
 *  next task number from 7, or 60068 when a "PIN" does not decrypt with the device's key; StopPlayback and
 *  ControlPlayback accept a "TaskNo" that the pane plays (the control without "Data") and answer 60002 for another.
 *  The device must outlive its server's use of these routes. */
void addXWPlayback(CHylaDevice& device);

} // namespace sim
