// tavrin-sim: simulated devices on a loopback address, for trying the library, its examples and a client by hand.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include "simulator/alarm_pusher.h"
#include "simulator/discovery.h"
#include "simulator/hyla_device.h"
#include "simulator/hyla_users.h"
#include "simulator/onvif_device.h"
#include "simulator/rtsp_server.h"
// The tests run this program as their devices: in a sanitizer's build it reads the tests' settings too.
#include "sanitizer_options.h"

namespace {

struct KindName {
    const char* pszName;
    sim::DeviceKind eKind;
    const char* pszWhat;
};

constexpr KindName gastKinds[] = {
    {"camera", sim::DeviceKind::Camera, "the vendor's camera: one source, three profiles, two inputs, one relay"},
    {"recorder", sim::DeviceKind::Recorder,
     "a recorder with four video and five audio sources; it replays three one-minute recordings"},
    {"decoder", sim::DeviceKind::Decoder, "a decoder with four video outputs and an XW video wall"},
    {"plain", sim::DeviceKind::PlainCamera, "another make's camera: standard scopes only, no web pages"},
    {"fisheye", sim::DeviceKind::FishEyeCamera, "the vendor's fish-eye camera in four \"Quad\" views"},
    {"standard", sim::DeviceKind::StandardCamera,
     "another make's camera that keeps to the published standards where the vendor's devices do not"},
    {"dmc", sim::DeviceKind::WallController,
     "a video-wall controller (type 202) with four inputs, four outputs and four scenes,\n"
     "             whose walls, windows, pane sources, virtual LEDs and base maps it keeps; it\n"
     "             announces its capabilities, tells the stream each pane decodes, stores\n"
     "             base-map pictures sent to it over HTTP and replays a source into a pane over RTSP"},
};
constexpr const char* kHylaKind = "hyla";
// The camera with its streams served for real: the main stream H.264 with G.711, the sub stream H.264 alone.
constexpr const char* kLiveKind = "live";

void usage(std::FILE* pstOut)
{
    std::fprintf(pstOut,
                 "Usage: tavrin-sim [options]\n"
                 "Runs simulated devices on a loopback address until interrupted, and prints where each listens\n"
                 "and the credentials it accepts.\n"
                 "\n"
                 "Options:\n"
                 "  -k, --kind KIND         the kind of device (default camera)\n"
                 "  -n, --count N           how many devices, each on a port of its own (default 1)\n"
                 "  -a, --address ADDRESS   an IPv4 loopback address (127.0.0.0/8) or ::1 (default 127.0.0.1)\n"
                 "  -u, --user NAME         the user name that the devices accept, not empty (default admin)\n"
                 "  -p, --password TEXT     the password that the devices accept (default Sim-Pa55word)\n"
                 "      --digest            ask for HTTP Digest as well, on every page and service (a SOAP\n"
                 "                          request may authenticate by its UsernameToken instead)\n"
                 "      --soap-digest[=ALG] require HTTP Digest on every SOAP request but the time, whatever\n"
                 "                          its UsernameToken, with ALG MD5 (default), SHA-256, or\n"
                 "                          SHA-256,MD5 for two challenges\n"
                 "  -h, --help              this text\n"
                 "\n"
                 "Kinds:\n");
    for (const KindName& stKind : gastKinds)
        std::fprintf(pstOut, "  %-10s %s\n", stKind.pszName, stKind.pszWhat);
    std::fprintf(pstOut, "  %-10s %s\n", kLiveKind,
                 "the vendor's camera with live RTSP streams: 640x360 H.264 with G.711, which takes\n"
                 "             voice over its back channel, and H.264 alone; it reports motion to its alarm\n"
                 "             subscriber and its pull points every 2 s and replays a recording of a minute from\n"
                 "             three hours ago");
    std::fprintf(pstOut, "  %-10s %s\n", kHylaKind,
                 "the vendor's recorder as it reports itself over HYLA (type 103), with all the HYLA\n"
                 "             settings, users, channel lists and a video wall; it asks for HTTP Digest as\n"
                 "             --digest does");
    std::fprintf(pstOut, "\nThe vendor's kinds (all but plain and standard) speak HYLA on the same port as ONVIF;\n"
                         "the cameras and recorders take the HYLA event subscription, push motion on their first\n"
                         "channel to the subscriber every 2 s, and answer audio capabilities, position, compass,\n"
                         "Wi-Fi sniffer, recording days and alarm pictures.\n"
                         "Every profile's stream address plays a test picture (with G.711 where it has sound, and\n"
                         "a voice back channel on each channel's first such profile), and its snapshot address gives\n"
                         "one; a recording search finds what lies in its time range.\n");
}

struct Options {
    std::string strKind = "camera";
    int iCount = 1;
    std::string strAddress = "127.0.0.1";
    std::string strUser = "admin";
    std::string strPassword = "Sim-Pa55word";
    bool bDigest = false;
    std::string strSoapDigest; ///< the algorithm of --soap-digest; empty without it
};

// An IPv4 literal of 127.0.0.0/8 or the IPv6 loopback literal; `strAddress` becomes its usual form.
bool toLoopback(std::string& strAddress)
{
    in_addr stV4{};
    in6_addr stV6{};
    char szText[INET6_ADDRSTRLEN] = {};
    if (inet_pton(AF_INET, strAddress.c_str(), &stV4) == 1 && (ntohl(stV4.s_addr) >> 24) == 127)
        inet_ntop(AF_INET, &stV4, szText, sizeof szText);
    else if (inet_pton(AF_INET6, strAddress.c_str(), &stV6) == 1 && IN6_IS_ADDR_LOOPBACK(&stV6))
        inet_ntop(AF_INET6, &stV6, szText, sizeof szText);
    else
        return false;
    strAddress = szText;
    return true;
}

// 0 to run, 1 for a usage error, 2 after --help.
int parse(int argc, char** argv, Options& stOptions)
{
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        bool bMissing = false;
        // Takes the option's value when `strArg` is that option.
        const auto value = [&](const char* pszShort, const char* pszLong, std::string& strOut) {
            if (strArg != pszShort && strArg != pszLong)
                return false;
            if (i + 1 >= argc)
                bMissing = true;
            else
                strOut = argv[++i];
            return true;
        };
        std::string strCount;
        if (strArg == "-h" || strArg == "--help") {
            usage(stdout);
            return 2;
        }
        if (strArg == "--digest") {
            stOptions.bDigest = true;
        } else if (strArg == "--soap-digest" || strArg == "--soap-digest=MD5" || strArg == "--soap-digest=SHA-256" ||
                   strArg == "--soap-digest=SHA-256,MD5") {
            stOptions.strSoapDigest = strArg.size() > 14 ? strArg.substr(14) : "MD5";
        } else if (value("-k", "--kind", stOptions.strKind) || value("-a", "--address", stOptions.strAddress) ||
                   value("-u", "--user", stOptions.strUser) || value("-p", "--password", stOptions.strPassword)) {
            if (bMissing) {
                std::fprintf(stderr, "tavrin-sim: %s needs a value\n", strArg.c_str());
                return 1;
            }
        } else if (value("-n", "--count", strCount)) {
            char* pszEnd = nullptr;
            const long lCount = std::strtol(strCount.c_str(), &pszEnd, 10);
            if (strCount.empty() || *pszEnd != '\0' || lCount < 1 || lCount > 1000) {
                std::fprintf(stderr, "tavrin-sim: the count must be 1 to 1000\n");
                return 1;
            }
            stOptions.iCount = static_cast<int>(lCount);
        } else {
            std::fprintf(stderr, "tavrin-sim: unknown option %s (see --help)\n", strArg.c_str());
            return 1;
        }
    }
    if (!toLoopback(stOptions.strAddress)) {
        std::fprintf(stderr, "tavrin-sim: %s is no loopback address (127.0.0.0/8 or ::1)\n",
                     stOptions.strAddress.c_str());
        return 1;
    }
    if (stOptions.strUser.empty()) {
        std::fprintf(stderr, "tavrin-sim: the user name must not be empty (a client cannot log in with none)\n");
        return 1;
    }
    return 0;
}

const KindName* findKind(const std::string& strName)
{
    for (const KindName& stKind : gastKinds)
        if (strName == stKind.pszName)
            return &stKind;
    return nullptr;
}

std::string hostPort(const std::string& strAddress, int iPort)
{
    const std::string strHost = strAddress.find(':') != std::string::npos ? "[" + strAddress + "]" : strAddress;
    return strHost + ":" + std::to_string(iPort);
}

// The HYLA settings that the vendor's cameras and recorders keep beside their ONVIF services.
void addHylaSettings(sim::CHttpServer& oServer)
{
    sim::addStoredSettings(oServer);
    sim::addImageSettings(oServer);
    sim::addNetworkSettings(oServer);
}

// The HYLA device information and channel lists of a device of the vendor's: one channel per video source. A
// HYLA recorder says "DeviceType" 4, which makes a login call it type 103; the other kinds name no type, which
// keeps the one that the ONVIF scopes gave.
void describeOverHyla(sim::CHylaDevice& oHyla, const sim::DeviceModel& stModel, bool bHylaRecorder)
{
    nlohmann::json stInfo = {{"DeviceModel", stModel.model},
                             {"SerialNumber", "SIM-" + stModel.model},
                             {"FirmwareVersion", stModel.firmware},
                             {"HardewareID", "HW-A1"},
                             {"UbootVersion", "U2024"}};
    if (bHylaRecorder)
        stInfo["DeviceType"] = 4;
    oHyla.setData("System/DeviceInfo", stInfo);
    nlohmann::json astChannels = nlohmann::json::array();
    nlohmann::json astDetails = nlohmann::json::array();
    for (std::size_t i = 1; i <= stModel.videoSources.size(); ++i) {
        const std::string strName = "Channel " + std::to_string(i);
        char szId[32];
        std::snprintf(szId, sizeof szId, "HYLA-CHL-0001-%015zu", i);
        astChannels.push_back({{"ID", szId}, {"Name", strName}, {"Online", 1}, {"Bound", 1}});
        astDetails.push_back({{"ID", i}, {"Status", 1}, {"Name", strName}, {"StreamNums", 2}, {"ChannelType", 1}});
    }
    oHyla.setData("Manage/Channel", {{"Channel", astChannels}});
    oHyla.setData("Channels/System/ChannelDetailInfos", {{"DetailInfos", astDetails}});
}

// What the HYLA services of a device of the vendor's tell of its channels, one per video source: a camera numbers
// them from 0 in its paths; each takes its alarm pictures from its first profile's snapshot address.
sim::HylaChannels hylaChannels(const sim::DeviceModel& stModel, bool bCamera, const std::string& strHostPort,
                               std::size_t uiPictureSize)
{
    sim::HylaChannels stChannels;
    stChannels.first = bCamera ? 0 : 1;
    stChannels.pictureSize = uiPictureSize;
    stChannels.inputs = static_cast<unsigned>(stModel.digitalInputs.size());
    for (const std::string& strSource : stModel.videoSources) {
        bool bSound = false;
        std::string strPicture;
        for (const sim::MediaProfile& stProfile : stModel.profiles) {
            if (stProfile.videoSource != strSource)
                continue;
            bSound = bSound || !stProfile.audioSource.empty();
            if (strPicture.empty())
                strPicture = "http://" + strHostPort + "/snapshot/" + stProfile.token + ".jpg";
        }
        stChannels.sound.push_back(bSound);
        stChannels.pictures.push_back(strPicture);
    }
    for (const sim::Recording& stRecording : stModel.recordings)
        for (std::size_t i = 0; i < stModel.videoSources.size(); ++i)
            if (stModel.videoSources[i] == stRecording.source)
                stChannels.recordings.push_back({static_cast<unsigned>(i), stRecording.begin, stRecording.end});
    return stChannels;
}

// The HYLA services of the vendor's cameras and recorders beside their settings; what the device does when motion
// starts or ends on its first channel: it pushes the alarm to its HYLA event subscribers.
sim::MotionPush addHylaServices(sim::CHttpServer& oServer, sim::HylaChannels stChannels, const std::string& strName)
{
    const unsigned uiFirst = stChannels.first;
    std::shared_ptr<sim::HylaEvents> pEvents = sim::addEventSubscription(oServer);
    sim::addLocationServices(oServer);
    sim::addRecordServices(oServer, std::move(stChannels));
    return sim::hylaMotion(std::move(pEvents), uiFirst, strName);
}

// The video wall that the vendor's decoders drive over HYLA beside their ONVIF services: walls, scenes with their
// windows and LEDs, binds and sequences.
void addXWWall(sim::CHttpServer& oServer)
{
    sim::addXWWalls(oServer);
    sim::addXWScenes(oServer, sim::addXWBinds(oServer));
}

// The kinds without streams of their own serve every profile's address from one small test source: a profile with
// sound carries G.711 beside the picture, and the first such profile of each video source, the one that a voice
// talk opens, takes voice over its back channel. The profiles in `setServed` have streams of their own.
void mountTestStreams(sim::RtspServer& oRtsp, const sim::DeviceModel& stModel,
                      const std::set<std::string>& setServed = {})
{
    std::set<std::string> setVoiced;
    for (const sim::MediaProfile& stProfile : stModel.profiles) {
        if (setServed.count(stProfile.token))
            continue;
        const bool bSound = !stProfile.audioSource.empty();
        const std::string strLaunch = sim::RtspServer::launch("h264", bSound ? "pcmu" : "");
        if (bSound && setVoiced.insert(stProfile.videoSource).second)
            oRtsp.mountWithVoice("/" + stProfile.token, strLaunch);
        else
            oRtsp.mount("/" + stProfile.token, strLaunch);
    }
}

// Every recording is the same minute of test picture, written once at start.
constexpr int kRecordingSeconds = 60;

// `iCount` recordings of the first channel, an hour apart within the last few hours, for searches and replay.
void addRecordings(sim::OnvifConfig& stConfig, int iCount)
{
    stConfig.search = true;
    const long long llNow = std::time(nullptr);
    for (int i = 1; i <= iCount; ++i) {
        const long long llBegin = llNow - (4 - i) * 3600;
        stConfig.model.recordings.push_back(sim::Recording{
            "Rec_" + std::to_string(i), "VideoSource_1", llBegin, llBegin + kRecordingSeconds, {"Normal", "Motion"}});
    }
}

// A folder of our own for the recording file, removed with everything in it at exit.
class CTempFolder {
public:
    CTempFolder()
    {
        std::string strTemplate = (std::filesystem::temp_directory_path() / "tavrin-sim-XXXXXX").string();
        if (mkdtemp(strTemplate.data()))
            m_path = strTemplate;
    }
    ~CTempFolder()
    {
        std::error_code oError;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, oError);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Serves each recording of `stConfig` as /replay/TOKEN from `strFile`, its clock starting at the recording's begin.
void mountRecordings(sim::RtspServer& oRtsp, const sim::OnvifConfig& stConfig, const std::string& strFile)
{
    for (const sim::Recording& stRecording : stConfig.model.recordings)
        oRtsp.mountRecording("/replay/" + stRecording.token, strFile, stRecording.begin);
}

// Another tavrin-sim on the same address binds the discovery port as well (both let the address be reused, which
// a probing client on the same machine needs), and the kernel then gives every probe to the later socket alone. A
// TCP socket bound to the same address and port, which no one shares, tells which came first.
class CDiscoveryClaim {
public:
    CDiscoveryClaim(const std::string& strAddress, std::uint16_t usPort)
    {
        sockaddr_storage stLocal{};
        socklen_t uiSize = 0;
        auto& stV4 = reinterpret_cast<sockaddr_in&>(stLocal);
        auto& stV6 = reinterpret_cast<sockaddr_in6&>(stLocal);
        if (inet_pton(AF_INET, strAddress.c_str(), &stV4.sin_addr) == 1) {
            stV4.sin_family = AF_INET;
            stV4.sin_port = htons(usPort);
            uiSize = sizeof stV4;
        } else if (inet_pton(AF_INET6, strAddress.c_str(), &stV6.sin6_addr) == 1) {
            stV6.sin6_family = AF_INET6;
            stV6.sin6_port = htons(usPort);
            uiSize = sizeof stV6;
        } else {
            return;
        }
        m_iSocket = socket(stLocal.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_iSocket >= 0 && bind(m_iSocket, reinterpret_cast<const sockaddr*>(&stLocal), uiSize) != 0) {
            close(m_iSocket);
            m_iSocket = -1;
        }
    }
    ~CDiscoveryClaim()
    {
        if (m_iSocket >= 0)
            close(m_iSocket);
    }
    CDiscoveryClaim(const CDiscoveryClaim&) = delete;
    CDiscoveryClaim& operator=(const CDiscoveryClaim&) = delete;
    bool held() const { return m_iSocket >= 0; }

private:
    int m_iSocket = -1;
};

// What the whole run shares: the options, the kind, and the files and pictures that its devices serve.
struct Run {
    Options stOptions;
    const KindName* pstKind = nullptr;
    bool bLive = false;
    bool bHyla = false;
    bool bRecordings = false; // the recorder and the live camera replay their recordings
    bool bStandard = false;   // the standard camera streams its profiles and plays the same file as a clip on demand
    bool bController = false; // the wall controller replays a source's recording into a pane, as the same file
    long long llReplayBegin = 0;
    std::string strRecording; // the file that the devices replay, when one of them does
    std::string strPicture;   // what a snapshot address gives: one test picture, for every profile
};

// The devices and what serves beside them. Declared in this order so that the ONVIF devices' servers, whose HYLA
// routes call the HYLA parts, end before those, and the RTSP servers, whose checks call the devices, end first.
struct Devices {
    std::vector<std::unique_ptr<sim::CHylaUsers>> vecUsers;
    std::vector<std::unique_ptr<sim::CHylaDevice>> vecHyla;
    std::vector<std::unique_ptr<sim::OnvifDevice>> vecOnvif;
    std::vector<std::unique_ptr<sim::RtspServer>> vecRtsp;
    // What each device does when motion starts or ends.
    std::vector<sim::MotionPush> vecMotion;
};

// The kind named by the options (the live camera is a camera, the HYLA recorder a recorder) and what it serves;
// false for an unknown kind.
bool chooseKind(Run& run)
{
    const std::string& strKind = run.stOptions.strKind;
    run.bLive = strKind == kLiveKind;
    run.bHyla = strKind == kHylaKind;
    run.pstKind = findKind(run.bLive ? "camera" : run.bHyla ? "recorder" : strKind);
    if (!run.pstKind) {
        std::fprintf(stderr, "tavrin-sim: unknown kind %s (see --help)\n", strKind.c_str());
        return false;
    }
    run.bRecordings = run.bLive || run.pstKind->eKind == sim::DeviceKind::Recorder;
    run.bStandard = run.pstKind->eKind == sim::DeviceKind::StandardCamera;
    run.bController = run.pstKind->eKind == sim::DeviceKind::WallController;
    return true;
}

// The devices' threads inherit the blocked signals, so that only the wait in main takes them.
sigset_t blockStopSignals()
{
    sigset_t stStop;
    sigemptyset(&stStop);
    sigaddset(&stStop, SIGINT);
    sigaddset(&stStop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stStop, nullptr);
    return stStop;
}

// The minute of test picture in `oFolder`, for the kinds that replay it; false when it cannot be written.
bool writeReplayedFile(Run& run, const CTempFolder& oFolder)
{
    if (!run.bRecordings && !run.bStandard && !run.bController)
        return true;
    std::printf("Writing the minute of test picture that the devices replay (a few seconds)...\n");
    std::fflush(stdout);
    run.strRecording = (oFolder.path() / "recording.mp4").string();
    if (oFolder.path().empty() || !sim::RtspServer::writeRecording(run.strRecording, kRecordingSeconds)) {
        std::fprintf(stderr, "tavrin-sim: cannot write the recording to replay\n");
        return false;
    }
    return true;
}

// One device's configuration from the options and its kind.
sim::OnvifConfig configOf(const Run& run)
{
    const Options& stOptions = run.stOptions;
    sim::OnvifConfig stConfig(run.pstKind->eKind);
    stConfig.address = stOptions.strAddress;
    stConfig.user = stOptions.strUser;
    stConfig.password = stOptions.strPassword;
    stConfig.soapDigest = !stOptions.strSoapDigest.empty();
    if (stConfig.soapDigest)
        stConfig.digestAlgorithm = stOptions.strSoapDigest;
    stConfig.httpDigest = stOptions.bDigest || run.bHyla;
    // The live camera's alarms can be pulled as well as pushed.
    stConfig.model.pullPointService = stConfig.model.pullPointService || run.bLive;
    // A camera records continuously: one recording, which it plays whatever token it is asked for.
    if (run.bRecordings)
        addRecordings(stConfig, run.bLive ? 1 : 3);
    return stConfig;
}

// The RTSP servers of one device, started before it so that its configuration names their port: the streams of
// its profiles with its recordings, and a controller's replay into a pane. The replay server, or null.
sim::RtspServer* startRtsp(const Run& run, sim::OnvifConfig& stConfig, Devices& devices)
{
    const std::string& strAddress = run.stOptions.strAddress;
    if (!stConfig.model.profiles.empty()) {
        auto pRtsp = std::make_unique<sim::RtspServer>(strAddress);
        pRtsp->requireCredentials(run.stOptions.strUser, run.stOptions.strPassword);
        if (run.bLive) {
            // The main stream takes voice over its back channel, as the vendor's cameras do.
            pRtsp->mountWithVoice("/Profile_1", sim::RtspServer::launch("h264", "pcmu"));
            pRtsp->mount("/Profile_2", sim::RtspServer::launch("h264", ""));
            mountTestStreams(*pRtsp, stConfig.model, {"Profile_1", "Profile_2"});
        } else if (run.bStandard)
            sim::mountStandardStreams(*pRtsp, run.strRecording);
        else
            mountTestStreams(*pRtsp, stConfig.model);
        mountRecordings(*pRtsp, stConfig, run.strRecording);
        stConfig.rtspPort = static_cast<std::uint16_t>(pRtsp->port());
        devices.vecRtsp.push_back(std::move(pRtsp));
    }
    if (!run.bController)
        return nullptr;
    auto pRtsp = std::make_unique<sim::RtspServer>(strAddress);
    pRtsp->requireCredentials(run.stOptions.strUser, run.stOptions.strPassword);
    pRtsp->mountRecording("/replay/dmc", run.strRecording, run.llReplayBegin);
    stConfig.rtspPort = static_cast<std::uint16_t>(pRtsp->port());
    sim::RtspServer* pReplay = pRtsp.get();
    devices.vecRtsp.push_back(std::move(pRtsp));
    return pReplay;
}

// The vendor's devices also speak HYLA on the same port, where the library sends its HYLA requests: the HYLA
// recorder all of it, the others their core, settings or wall, and the cameras and recorders their motion pushes.
void addHylaParts(const Run& run, sim::OnvifDevice& device, const sim::OnvifConfig& stConfig, Devices& devices)
{
    const sim::DeviceKind eKind = run.pstKind->eKind;
    const std::string strHostPort = hostPort(run.stOptions.strAddress, device.port());
    if (run.bHyla) {
        auto pHyla = std::make_unique<sim::CHylaDevice>(device.http(), sim::HylaRoutes::All);
        describeOverHyla(*pHyla, stConfig.model, true);
        devices.vecMotion.push_back(
            addHylaServices(device.http(), hylaChannels(stConfig.model, false, strHostPort, run.strPicture.size()),
                            stConfig.model.videoSources.front()));
        devices.vecUsers.push_back(std::make_unique<sim::CHylaUsers>(*pHyla));
        devices.vecHyla.push_back(std::move(pHyla));
        return;
    }
    if (eKind == sim::DeviceKind::PlainCamera || eKind == sim::DeviceKind::StandardCamera)
        return;
    auto pHyla = std::make_unique<sim::CHylaDevice>(device.http(), sim::HylaRoutes::Core);
    describeOverHyla(*pHyla, stConfig.model, false);
    devices.vecHyla.push_back(std::move(pHyla));
    if (eKind == sim::DeviceKind::Decoder)
        addXWWall(device.http());
    else if (eKind != sim::DeviceKind::WallController)
        addHylaSettings(device.http());
    if (eKind != sim::DeviceKind::Decoder && eKind != sim::DeviceKind::WallController)
        devices.vecMotion.push_back(addHylaServices(
            device.http(),
            hylaChannels(stConfig.model, eKind != sim::DeviceKind::Recorder, strHostPort, run.strPicture.size()),
            stConfig.model.videoSources.front()));
}

// A snapshot address for every profile; the live camera's one replay address for whatever recording is asked for;
// a controller's replay server refusing what names no pane of its windows.
void addAddresses(const Run& run, sim::OnvifDevice& device, const sim::OnvifConfig& stConfig, sim::RtspServer* pReplay)
{
    for (const sim::MediaProfile& stProfile : device.profiles())
        device.http().setReply("GET", "/snapshot/" + stProfile.token + ".jpg",
                               {200, {{"Content-Type", "image/jpeg"}}, run.strPicture});
    if (run.bLive) {
        sim::SoapReply stReplay;
        stReplay.body = sim::envelope(
            "<trp:GetReplayUriResponse xmlns:trp=\"http://www.onvif.org/ver10/replay/wsdl\"><trp:Uri>rtsp://" +
            hostPort(run.stOptions.strAddress, stConfig.rtspPort) + "/replay/" +
            stConfig.model.recordings.front().token + "</trp:Uri></trp:GetReplayUriResponse>");
        device.setReply("GetReplayUri", std::move(stReplay));
    }
    if (pReplay) {
        // A replay names a pane of a window that the controller has; the RTSP server ends before the device.
        const sim::OnvifDevice* pController = &device;
        pReplay->setDescribeCheck([pController](const std::string& strAddress) {
            return sim::dmcReplayNamesAPane(pController->dmc(), strAddress);
        });
    }
}

// Device number `iNumber` of the kind, with its RTSP, HYLA and replay parts, and the line that says where it
// listens; false when it cannot listen.
bool startDevice(const Run& run, int iNumber, Devices& devices)
{
    const Options& stOptions = run.stOptions;
    sim::OnvifConfig stConfig = configOf(run);
    sim::RtspServer* pReplay = startRtsp(run, stConfig, devices);
    auto pDevice = std::make_unique<sim::OnvifDevice>(stConfig);
    if (!pDevice->running()) {
        std::fprintf(stderr, "tavrin-sim: cannot listen on %s\n", stOptions.strAddress.c_str());
        return false;
    }
    addHylaParts(run, *pDevice, stConfig, devices);
    addAddresses(run, *pDevice, stConfig, pReplay);
    const int iPort = pDevice->port();
    const std::string strService = pDevice->deviceUrl();
    devices.vecOnvif.push_back(std::move(pDevice));
    std::printf("%s %d: %s user %s password %s  %s\n", stOptions.strKind.c_str(), iNumber,
                hostPort(stOptions.strAddress, iPort).c_str(), stOptions.strUser.c_str(), stOptions.strPassword.c_str(),
                strService.c_str());
    return true;
}

// The answer to WS-Discovery probes, with the claim that keeps another tavrin-sim from taking them.
struct Probes {
    std::unique_ptr<CDiscoveryClaim> pClaim;
    std::unique_ptr<sim::DiscoveryResponder> pDiscovery;
};

// The devices answer a WS-Discovery probe sent to their address, which a client's reply can reach on any loopback
// address but 127.0.0.1 (where the probing client itself listens) and on ::1.
void answerProbes(const Run& run, const Devices& devices, Probes& probes)
{
    const std::string& strAddress = run.stOptions.strAddress;
    if (strAddress == "127.0.0.1")
        return;
    sim::DiscoveryConfig stDiscovery;
    probes.pClaim = std::make_unique<CDiscoveryClaim>(strAddress, stDiscovery.port);
    stDiscovery.address = strAddress;
    for (const auto& pDevice : devices.vecOnvif)
        stDiscovery.xaddrs.push_back(pDevice->deviceUrl());
    stDiscovery.scopes = sim::modelOf(run.pstKind->eKind).scopes;
    if (sim::modelOf(run.pstKind->eKind).standard)
        stDiscovery.mustUnderstand = "true";
    if (probes.pClaim->held())
        probes.pDiscovery = std::make_unique<sim::DiscoveryResponder>(stDiscovery);
    if (!probes.pClaim->held())
        std::printf("Another tavrin-sim answers the probes to %s port %u: these devices do not.\n", strAddress.c_str(),
                    static_cast<unsigned>(stDiscovery.port));
    else if (probes.pDiscovery->running())
        std::printf("Probes to %s port %u are answered.\n", strAddress.c_str(),
                    static_cast<unsigned>(stDiscovery.port));
    else
        std::printf("Port %u of %s is taken: WS-Discovery probes go unanswered.\n",
                    static_cast<unsigned>(stDiscovery.port), strAddress.c_str());
}

// The live camera shows ONVIF alarms too, and the vendor's cameras and recorders HYLA alarms: whoever subscribes
// hears of motion every few seconds. Null when no device reports motion.
std::unique_ptr<sim::CAlarmPusher> pushMotion(const Run& run, Devices& devices)
{
    if (run.bLive)
        for (const auto& pDevice : devices.vecOnvif)
            devices.vecMotion.push_back(sim::onvifMotion(*pDevice));
    if (devices.vecMotion.empty())
        return nullptr;
    auto pAlarms = std::make_unique<sim::CAlarmPusher>(std::move(devices.vecMotion), std::chrono::seconds(2));
    std::printf(run.bLive ? "Each camera reports motion to its ONVIF and HYLA alarm subscribers every 2 s.\n"
                          : "Each device reports motion to its HYLA alarm subscriber every 2 s.\n");
    return pAlarms;
}

// The lines that say what the devices replay and stream beyond their profiles.
void tellWhatIsReplayed(const Run& run, const Devices& devices)
{
    if (run.bRecordings)
        std::printf("Each recording is a minute of test picture, replayed and downloaded over RTSP.\n");
    if (run.bController)
        std::printf("Each controller replays into a pane of its windows the minute of test picture that began an hour "
                    "before it started.\n");
    if (run.bStandard)
        std::printf(
            "Each camera's main stream carries video and audio on payload type 96; rtsp://%s/clip plays a "
            "minute of test picture on demand.\n",
            devices.vecRtsp.empty() ? "" : hostPort(run.stOptions.strAddress, devices.vecRtsp.front()->port()).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    Run run;
    const int iParsed = parse(argc, argv, run.stOptions);
    if (iParsed != 0)
        return iParsed == 2 ? EXIT_SUCCESS : EXIT_FAILURE;
    if (!chooseKind(run))
        return EXIT_FAILURE;
    sigset_t stStop = blockStopSignals();

    // The replayed file's folder comes before the servers that read the file, so that it is removed after them.
    run.llReplayBegin = static_cast<long long>(std::time(nullptr)) - 3600;
    CTempFolder oFolder;
    if (!writeReplayedFile(run, oFolder))
        return EXIT_FAILURE;
    run.strPicture = sim::RtspServer::picture();

    Devices devices;
    for (int i = 1; i <= run.stOptions.iCount; ++i)
        if (!startDevice(run, i, devices))
            return EXIT_FAILURE;
    Probes probes;
    answerProbes(run, devices, probes);
    const std::unique_ptr<sim::CAlarmPusher> pAlarms = pushMotion(run, devices);
    tellWhatIsReplayed(run, devices);
    std::printf("Running; interrupt to stop.\n");
    std::fflush(stdout);

    int iSignal = 0;
    sigwait(&stStop, &iSignal);
    return EXIT_SUCCESS;
}
