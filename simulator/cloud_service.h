// The simulated cloud service: accounts with their devices, shares and organisations, DDNS, connections to cloud
// devices and live pull streams, over the simulator's HTTP core. It speaks the cloud protocol of docs/.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "simulator/http_server.h"

namespace sim {

/** Where a connection in one network mode reaches the device. */
struct CloudEndpoint {
    std::string ip = "127.0.0.1";
    int port = 80;
    int rtspPort = 554;
    int reportedMode = 0; // the mode the service says it used; 0 answers with the mode asked for
};

struct CloudChannel {
    int channel = 1;
    int online = 1;
    std::string name;
    std::string id;
};

struct CloudDevice {
    std::string devUserName; // identifies the device in the account
    std::string name;
    std::string model = "SIM-CAM";
    std::string serial;
    std::string ip = "127.0.0.1";
    std::string regCode;
    std::string version = "1.0.0";
    std::string remark;
    int online = 1;
    int type = 1;
    int org = 0;
    long long addTime = 1700000000;
    // What the NAT information tells of it.
    std::string loginUser = "admin";
    std::string accessKey;
    std::string encryptKey;
    std::string encryptType; // empty: no dynamic password
    int httpPort = 80;
    int sdkPort = 8000;
    int livePort = 1935;
    int rtspPort = 554;
    /** The modes in which a connection succeeds; any other is refused with code 40. */
    std::map<int, CloudEndpoint> endpoints;
    std::vector<CloudChannel> channels;
    int pushStatus = 1; // what live/status answers for its streams
    int liveType = 4;   // what live/id answers as the live type
};

/**
 * One request of the cloud protocol as it arrived: its operation ("device/connect"), the network mode it asks for
 * (0 when it names none) and when it came.
 */
struct CloudCall {
    std::string operation;
    int mode = 0;
    std::chrono::steady_clock::time_point arrived;
};

/** A pull stream that the service serves. */
struct CloudPullStream {
    std::string liveId;
    std::string client;
    std::string account;
    int keepAlives = 0;
};

class CCloudService {
public:
    explicit CCloudService(const std::string& host = "127.0.0.1");
    ~CCloudService();
    CCloudService(const CCloudService&) = delete;
    CCloudService& operator=(const CCloudService&) = delete;

    /** The HTTP core, for faults and the requests it recorded. */
    CHttpServer& server() { return m_oServer; }
    /** The address to log in to: "http://host:port". */
    std::string url() const { return m_oServer.url(""); }

    void addAccount(const std::string& user, const std::string& password);
    /** Puts a device into the account. */
    void addDevice(const std::string& user, CloudDevice device);
    /** A device that is in no account yet: CIRRA_AddDevice claims it by its registration code. */
    void addUnclaimed(CloudDevice device);
    void addOrg(const std::string& user, int id, int parent, const std::string& name);
    void addDdns(const std::string& name, const std::string& password, const std::string& ip, int port);
    void setCloudTime(const std::string& time);
    void setNatType(int type);
    void setKeepAliveInterval(int seconds);
    void setRtmpBase(const std::string& base);
    /** Every request of the operation ("device/list") is refused with the code; 0 answers again. */
    void setRefusal(const std::string& operation, int code);

    // What a test looks at.
    std::size_t sessions() const;
    std::size_t connections() const;
    std::map<std::string, CloudPullStream> pullStreams() const;
    std::vector<std::string> deviceNames(const std::string& user) const;
    /** Every request of the cloud protocol so far, in the order they arrived. */
    std::vector<CloudCall> calls() const;

private:
    struct State;

    std::unique_ptr<State> m_pState; // outlives the server, whose threads answer from it
    CHttpServer m_oServer;
};

} // namespace sim
