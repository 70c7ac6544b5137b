// A simulated HYLA device: the reply envelope, device information, channel lists, bandwidth, output switches,
// passenger-flow resets and an RSA key pair, on the simulator's HTTP core, which checks Digest and Basic credentials
// for real. Anything else is a route and a literal reply that a test gives.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "simulator/http_server.h"

namespace sim {

/** {"Response": {"StatusCode": ..., "CreatedID": ..., "Data": ...}}; a null `data` leaves "Data" out. */
std::string hylaEnvelope(const nlohmann::json& data, int statusCode = 0, std::optional<unsigned> createdId = {});

/** A 200 reply with the envelope as its JSON body. */
Reply hylaReply(const nlohmann::json& data, int statusCode = 0);

/** Settings kept as written (hyla_schedules.cpp): the audio input, and for channels 0 to 8 the recording schedule,
 *  each event's week plan and switch, the video mode and the stream settings. A GET before the first PUT answers
 *  status 60002. */
void addStoredSettings(CHttpServer& server);

/** A camera's image (hyla_image.cpp): for channels 0 to 7 the capabilities, four rotation modes among them, and
 *  the enhancement values, kept as written. */
void addImageSettings(CHttpServer& server);

/** A video wall's TV walls (hyla_xw.cpp): System/Displayer/TVWalls lists and creates them (IDs from 1), and
 *  TVWalls/<n> (n 1 to 16) reads, replaces and deletes one, TVWalls/<n>/WeekPlan keeps its plan; every write advances
 * the change counter that it answers as "LastChange". An unknown wall answers status 60002. */
void addXWWalls(CHttpServer& server);
/** A video wall's scenes (hyla_xw_scene.cpp), for TV walls 1 to 4: TVWalls/<n>/Scenes creates one (IDs from 1 to
 *  16 on each wall), Scenes/ChangeToCurrent makes one current and Scenes/GetCurrentLink names it; Scenes/Windows and
 *  Scenes/VirtualLEDs add a window or an LED to the current scene (IDs from 1), and
 *  Scenes/Windows/<w>/Panes/<p>/LiveBind (w 1 to 8, p 0 to 15) binds a source, kept as sent, to a pane of one of its
 *  windows. CurrentScene and Scenes/<s> read a scene in full. Without a current scene, or for an unknown scene or
 *  window, status 60002. */
void addXWScenes(CHttpServer& server);
/** Network, clock, OSD and storage settings (hyla_network.cpp), kept as written and with values from the start: the
 *  DNS servers, network cards, daylight saving, storage strategy and quotas, and for channels 0 to 8 the OSD
 *  capabilities, contents and style. */
void addNetworkSettings(CHttpServer& server);

class CHylaDevice {
public:
    /** On an ephemeral port of `host` ("127.0.0.1" or "::1"). */
    explicit CHylaDevice(const std::string& host = "127.0.0.1");
    ~CHylaDevice();
    CHylaDevice(const CHylaDevice&) = delete;
    CHylaDevice& operator=(const CHylaDevice&) = delete;

    CHttpServer& server() { return m_oServer; }
    const CHttpServer& server() const { return m_oServer; }
    int port() const { return m_oServer.port(); }

    /** What GET `path` answers as "Data", read at each request. The main road's paths have values from the start:
     *  System/DeviceInfo, Manage/Channel, Network/BandWidth, Channels/System/DeviceInfos,
     *  Channels/System/ChannelDetailInfos, System/IntegrationInfo and IO/OutputSwitches/AlarmStatus. PUT
     *  IO/OutputSwitches/ManualAlarm and Channels/<n>/Smart/PassengerFlow/Reset and .../PeopleCount (n 0 to 64)
     *  are accepted. */
    void setData(const std::string& path, nlohmann::json data);
    nlohmann::json data(const std::string& path) const;

    /** The public key that System/Security/RSA hands out: exponent in decimal, modulus in hexadecimal. */
    std::string keyE() const { return m_strE; }
    std::string keyN() const { return m_strN; }
    /** The password in a Base64 PIN encrypted with this device's key; nullopt when it does not decrypt. */
    std::optional<std::string> decryptPin(const std::string& pin) const;

private:
    struct Key;

    CHttpServer m_oServer;
    mutable std::mutex m_oMutex;
    std::map<std::string, nlohmann::json> m_mapData;
    std::unique_ptr<Key> m_pKey;
    std::string m_strE;
    std::string m_strN;
};

} // namespace sim
