// A simulated ONVIF device: the device, media and device-I/O services of a camera, recorder or decoder on a
// loopback address. It checks every WS-Security UsernameToken for real and keeps state only where a login and the
// alarm outputs need it; for anything else a test gives a literal reply and reads the request that came.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class CHttpServer;

/** The kinds of device that the simulator can be. */
enum class DeviceKind {
    Camera,        ///< the vendor's camera: registration scopes, "IPC", one source, three profiles
    Recorder,      ///< a recorder with four video and five audio sources
    Decoder,       ///< a decoder with video outputs and no sources
    PlainCamera,   ///< a camera of another make: standard scopes, other prefixes, unknown elements
    FishEyeCamera, ///< the vendor's fish-eye camera: one source seen in four "Quad" views, a profile per view
    /** A strict camera of another make that does what the published standards say, where the vendor's differ. */
    StandardCamera,
    /** The vendor's video-wall controller: video inputs and outputs, scenes of walls and windows (onvif_dmc.cpp). */
    WallController,
};

/** One media profile. A profile without `fixed` leaves the attribute out. */
struct MediaProfile {
    std::string token;
    std::string name;
    std::optional<bool> fixed;
    std::string videoSource; ///< token of the video source it encodes
    /** Token of its video source configuration; empty: the one configuration of `videoSource`. */
    std::string sourceConfiguration;
    std::string audioSource; ///< token of the audio source, or empty for none
    int width = 1920;
    int height = 1080;
    int frameRate = 25;
    int bitrate = 4096;
    /** Token of its video analytics configuration; empty: the profile has none. */
    std::string analytics;
    // Its encoder ("Encoder_" and the profile's token), which SetVideoEncoderConfiguration changes.
    std::string encoding = "H264";
    float quality = 5;
    int govLength = 50;
    std::string h264Profile = "Main";
    /** The plus service's encoding of the encoder, such as "H265"; empty: none. */
    std::string plusEncoding;
};

/** What every encoder allows, as GetVideoEncoderConfigurationOptions tells it; ranges are minimum, maximum. */
struct EncoderOptions {
    std::pair<int, int> quality{1, 10};
    /** Empty: the options leave that encoding out. */
    std::vector<std::pair<int, int>> h264Resolutions{{1920, 1080}, {1280, 720}, {704, 576}};
    std::vector<std::pair<int, int>> jpegResolutions{{1920, 1080}};
    std::pair<int, int> govLength{1, 250};
    /** The H.264 profiles that the options name. */
    std::vector<std::string> h264Profiles{"Main", "High"};
    std::pair<int, int> frameRate{1, 25};
    std::pair<int, int> encodingInterval{1, 1};
    /** The bit rates of the options' extension; nullopt leaves the extension out. */
    std::optional<std::pair<int, int>> h264Bitrate{{64, 16384}};
    /** The plus service's encodings, in order; empty: its options name none. */
    std::vector<std::string> plusEncodings{"H265"};
};

/** One video source configuration: a view of a source. */
struct SourceConfiguration {
    std::string token;
    std::string source;
    std::string viewMode; ///< the ViewMode attribute, such as "Quad"; empty leaves it out
};

/** One relay output. `SetRelayOutputSettings` and `SetRelayOutputState` change it. */
struct RelayOutput {
    std::string token;
    std::string mode = "Bistable";  ///< "Monostable" or "Bistable"
    long long delayMs = 5000;       ///< DelayTime in milliseconds
    std::string idleState = "open"; ///< "open" or "closed"
    std::string logicalState;       ///< the last state that was set: "active", "inactive" or empty
};

/** A push subscription of the event service, from its Subscribe until its termination time or its Unsubscribe. */
struct EventSubscription {
    std::string consumer;    ///< where notifications go, as the Subscribe gave it; empty without a subscription
    std::string termination; ///< the initial termination time asked for
    std::string reference;   ///< the subscription reference handed out
    int number = 0;          ///< its number in the reference: the subscriptions made so far when it was made
    long long end = 0;       ///< seconds since 1970 when the device drops it, which a Renew moves
    /** The topics of its filter without their prefixes ("VideoSource/MotionAlarm"), a trailing "//." for a topic
     *  and all below it; empty: every topic. */
    std::vector<std::string> topics;
};

/** The Notify deliveries of a device so far: a delivery that no 2xx answer acknowledged has failed. */
struct NotifyCount {
    int sent = 0;
    int failed = 0;
};

/** A pull point of the event service, made by CreatePullPointSubscription. */
struct PullPoint {
    /** Seconds since 1970 when the device drops it: its termination time, which only a Renew moves. */
    long long termination = 0;
    /** Whether a pull has had the current states ("Initialized"), which the first pull gets. */
    bool initialSent = false;
    /** NotificationMessages of changes not pulled yet, in order. */
    std::vector<std::string> pending;
    /** The topics of its filter, as EventSubscription's; empty: every topic. */
    std::vector<std::string> topics;
};

/** A recording that the search, replay and plus services know. */
struct Recording {
    std::string token;
    std::string source;             ///< the video source it was made from
    long long begin = 0;            ///< seconds since 1970 UTC
    long long end = 0;              ///< seconds since 1970 UTC
    std::vector<std::string> types; ///< the record types that the plus search names, such as "Motion"
};

/** A search that the device runs: the result elements that it has still to hand out. */
struct SearchJob {
    std::vector<std::string> results;
    std::size_t next = 0;
    /** How long it is kept after each request for it, in milliseconds; -1: until it is ended. */
    long long keepAliveMs = -1;
    /** When the device drops it unless asked for it again, in milliseconds of the steady clock. */
    long long idleEndMs = 0;
};

/** One preset of the PTZ service. */
struct PtzPreset {
    std::string token;
    std::string name;
    float pan = 0;
    float tilt = 0;
    float zoom = 0;
};

/** One spot of a preset tour. */
struct PtzTourSpot {
    std::string preset; ///< the preset's token
    long long stayMs = 0;
};

/** One preset tour. */
struct PtzTour {
    std::string token;
    std::string name;
    std::string state = "Idle"; ///< "Idle" or "Touring"
    std::vector<PtzTourSpot> spots;
};

/** What the PTZ service keeps: where the camera points, whether it moves, its presets and tours. */
struct PtzState {
    float pan = 0;
    float tilt = 0;
    float zoom = 0;
    bool panTiltMoving = false;
    bool zoomMoving = false;
    /** The node's auxiliary commands; a command that it does not list is refused. */
    std::vector<std::string> auxiliaryCommands = {"tt:Wiper|On", "tt:Wiper|Off"};
    /** The auxiliary commands received, in order. */
    std::vector<std::string> auxiliarySent;
    std::vector<PtzPreset> presets;
    std::vector<PtzTour> tours;
    int maxPresets = 255;
    int nextTour = 1;   ///< the number in the token of the next tour created
    int nextPreset = 1; ///< a standard camera's number in the token of the next preset created ("PresetToken_N")
};

/** A range of the imaging options. */
struct ImagingRange {
    float min = 0;
    float max = 100;
};

/**
 * What the imaging service keeps (onvif_imaging.cpp), one set for every video source: the settings that a write
 * changes, their ranges, and the last focus move. An empty mode text leaves its element out of the settings; an
 * empty defogging mode ends the extensions before the defogging.
 */
struct ImagingState {
    float brightness = 50;
    float colorSaturation = 50;
    float contrast = 50;
    float sharpness = 50;
    std::string irCutFilter = "ON";
    std::string focusMode = "AUTO";
    std::string defogMode = "OFF";
    float defogLevel = 0.5F;
    ImagingRange brightnessRange;
    ImagingRange colorSaturationRange;
    ImagingRange contrastRange;
    ImagingRange sharpnessRange;
    /** Whether GetOptions names the sharpness range. */
    bool sharpnessOptions = true;
    float focusSpeed = 0;     ///< the speed of the last focus move
    bool focusMoving = false; ///< a move came and no stop after it
};

/** One analytics rule or module: name and type, then its simple items and element items (name, XML text). */
struct AnalyticsConfig {
    std::string name;
    std::string type; ///< a qualified name with the usual prefixes, such as "tt:LineDetector"
    std::vector<std::pair<std::string, std::string>> simpleItems;
    std::vector<std::pair<std::string, std::string>> elementItems;
};

/** One receiver of a decoder's receiver service. */
struct DecoderReceiver {
    std::string token;
    std::string mode = "AutoConnect";
    std::string mediaUri;
    std::string stream = "RTP-Unicast";
    std::string protocol = "RTSP";
    std::string extension; ///< the literal XML that the last configuration carried after its stream setup
};

/** One pane of an output's layout and the receiver behind it. */
struct DecoderPane {
    std::string token;
    std::string receiver;
};

/**
 * What a decoder's display and receiver services keep (onvif_display.cpp): the panes of each video output, by the
 * output's token, and the receivers. A layout that SetLayout sends gets a pane token for every empty one and a new
 * receiver behind each pane.
 */
struct DecoderState {
    bool services = false; ///< whether the capabilities list display and receiver addresses
    std::map<std::string, std::vector<DecoderPane>> layouts;
    std::vector<DecoderReceiver> receivers;
    /** The description of what an output supports, the extension of its entry in GetVideoOutputs; by token. */
    std::map<std::string, std::string> outputProfiles;
    int nextPane = 1; ///< the number in the token of the next pane and receiver that a layout makes
};

/**
 * A decoder's services with `panes` panes on each of `outputs`, a receiver behind each, and a description of every
 * output: pane counts 1, 4, 9 and 16 (default 4) and standards 1, 2 and 3 (default 2).
 */
DecoderState decoderState(const std::vector<std::string>& outputs, int panes);

/** A wall of a video-wall controller's scene: its screens in rows and columns, each bound to a video output. */
struct DmcWall {
    std::string token;
    std::string name;
    int rows = 0;
    int columns = 0;
    std::string ratio;                                      ///< "4to3", "16to9" or "full"
    std::vector<std::pair<std::string, std::string>> binds; ///< video output and screen tokens
};

/** The source of a pane of a controller's window, as the request gave it. */
struct DmcSource {
    std::string type; ///< "Local" or "Network"
    std::string id;   ///< empty when the request named none
    std::string liveUrl;
    std::string mac;
    std::string serial;
    bool presetEnabled = false;
    std::string preset;
    bool osdEnabled = false;
    std::string osd;
    std::string streamType; ///< "Main", "Auxiliary" or "Third"
};

/** A window on a wall of a video-wall controller's scene; the corners as the request gave them. */
struct DmcWindow {
    std::string wall;
    std::string token;
    bool locked = false;
    std::string left, top, right, bottom;
    int transparency = 0;
    int level = 0;
    int sequenceInterval = 0;
    int panes = 1;
    std::vector<DmcSource> sources; ///< one per pane, from the first
    bool sequenceRunning = false;   ///< whether the sources take turns
};

/** A virtual LED on a wall of a controller's scene: a banner of text; the colours and corners as the request gave
 *  them, the enumerations as their texts. */
struct DmcLed {
    std::string wall;
    std::string token;
    bool enabled = false;
    std::string content;
    std::string fontColor[3]; ///< X, Y, Z
    std::string background[3];
    std::string left, top, right, bottom;
    int transparency = 0;
    std::string moveMode;  ///< "Normal", "Smooth" or "Static"
    std::string direction; ///< "Left", "Right" or "Any"
    int speed = 0;
    int fontSize = 0;
    std::string fontStyle; ///< "SongTypeface", "Boldface", "YouYuan" or "MicroAccorBlack"
};

/** A stored picture placed behind the windows of a wall of a controller's scene. */
struct DmcBaseMap {
    std::string wall;
    std::string token;
    bool enabled = false;
    std::string picture; ///< the token of a stored picture
    std::string left, top, right, bottom;
};

struct DmcScene {
    std::string token;
    std::string name;
    std::string description;
    std::vector<DmcWall> walls;
    std::vector<DmcWindow> windows;
    std::vector<DmcLed> leds;
    std::vector<DmcBaseMap> baseMaps;
};

/** A picture that a controller stores for its base maps. */
struct DmcPicture {
    std::string token;
    std::string name;
    std::string file; ///< the bytes uploaded; empty until then
};

/** A time slot of a controller's scene plan: the scene shown from one time of day to another. */
struct DmcPlanTime {
    int begin[3] = {0, 0, 0}; ///< hour, minute, second
    int end[3] = {0, 0, 0};
    std::string scene;
};

/** What a video-wall controller keeps (onvif_dmc.cpp): its scenes, the one that it shows, and the next tokens that
 *  it gives a wall, a window, an LED and a base map. */
struct DmcState {
    bool controller = false; ///< whether the plus service answers the controller's operations
    std::vector<DmcScene> scenes;
    std::string shown;                          ///< the token of the scene shown; empty: none
    bool planEnabled = false;                   ///< whether the scene plan is followed
    std::vector<std::vector<DmcPlanTime>> plan; ///< its configurations, each a list of slots
    int outputWidth = 1920;                     ///< the resolution of every output
    int outputHeight = 1080;
    std::vector<DmcPicture> pictures; ///< the stored pictures, by token
    int nextWall = 1;
    int nextWindow = 1;
    int nextLed = 1;
    int nextBaseMap = 1;
};

/** Whether a controller's replay address ("/replay/dmc?type=...&paneID=scene/wall/window/pane&url=rtsp://...&B=...
 *  &E=...") names a pane of a window of `state` (panes numbered from 1), a source and a span that ends after it
 *  begins (onvif_dmc_windows.cpp). */
bool dmcReplayNamesAPane(const DmcState& state, const std::string& address);

/** A host as the device service names it: "IPv4", "IPv6" or "DNS", and the address or name. */
struct NetworkHost {
    std::string type;
    std::string address;
};

/** What the device service's network and clock settings keep (onvif_network.cpp), as the last write left them. */
struct NetworkState {
    std::string address; ///< the interface's IPv4 address; empty: the address the device listens on
    /** A standard camera's interface was given another address: it is no longer reached where it listens. */
    bool moved = false;
    int prefixLength = 8;
    bool dhcp = false;
    int mtu = 1500;
    std::string gateway = "127.0.0.1";
    bool ntpFromDhcp = false;
    std::vector<NetworkHost> ntp{{"IPv4", "127.0.0.1"}};
    bool dnsFromDhcp = false;
    std::vector<std::string> searchDomains;
    std::vector<NetworkHost> dns{{"IPv4", "127.0.0.1"}};
    std::string dateTimeType = "Manual"; ///< "Manual" or "NTP"
    bool daylightSavings = false;
    std::string timeZone = "GMT0"; ///< a POSIX zone text
    long long clockOffset = 0;     ///< seconds that the device's clock runs ahead of this computer's
};

/** One OSD of the media service (onvif_osd.cpp); positions are kept as the texts that were written. */
struct OsdEntry {
    std::string token;
    std::string configuration; ///< the video source configuration it belongs to
    std::string textType;      ///< "Plain" or "DateAndTime"
    std::string plainText;
    std::string dateFormat = "yyyy-MM-dd";
    std::string timeFormat = "HH:mm:ss";
    std::string x = "-0.9";
    std::string y = "0.9";
};

/** One privacy mask of the plus service (onvif_osd.cpp): its corners, as the texts that were written. */
struct PrivacyMask {
    std::string token;
    std::string configuration; ///< the video source configuration it covers
    std::vector<std::pair<std::string, std::string>> points;
};

/** What the device is: identity, scopes, sources, profiles and I/O. */
struct DeviceModel {
    std::string manufacturer;
    std::string model;
    std::string firmware;
    std::string serial;
    std::string hardwareId;
    std::string hostname;
    std::vector<std::string> scopes;
    std::vector<std::string> videoSources;
    std::vector<std::string> audioSources;
    /** Empty: one configuration per video source, "Config_" and the source's token. */
    std::vector<SourceConfiguration> sourceConfigurations;
    std::vector<MediaProfile> profiles;
    std::vector<std::string> digitalInputs;
    std::vector<RelayOutput> relays;
    std::vector<std::string> videoOutputs;
    PtzState ptz;
    /** What the encoders allow (onvif_encoder.cpp). */
    EncoderOptions encoderOptions;
    ImagingState imaging;
    /** The network and clock settings, the OSDs (made at the first request) and the privacy masks. */
    NetworkState network;
    std::vector<OsdEntry> osds;
    bool osdsMade = false;
    std::vector<PrivacyMask> masks;
    /** The rules and analytics modules of every analytics configuration; ModifyRules and the like replace them. */
    std::vector<AnalyticsConfig> rules;
    std::vector<AnalyticsConfig> analyticsModules;
    /** A decoder's outputs, panes and receivers. */
    DecoderState decoder;
    /** A video-wall controller's scenes. */
    DmcState dmc;
    /** Another make's device: other namespace prefixes, extra unknown elements, a media path without "media". */
    bool otherMake = false;
    /**
     * A strict standard camera: it behaves as the published standards say where the vendor's devices take a
     * shortcut of their own, and refuses what the standards do not allow (another SOAP version or media type, a
     * header block it must understand and does not, an action of another operation). It has no plus service.
     */
    bool standard = false;
    /**
     * The "host:port" that the snapshot addresses name in place of the device's own (a picture server elsewhere);
     * empty: the device's own.
     */
    std::string snapshotHost;
    /** Whether the web server gives "/Version.html" and the port-mapping page it names. */
    bool webPages = true;
    /** The push subscriptions that have not ended, by the number that their reference carries. */
    std::map<int, EventSubscription> subscriptions;
    int subscriptionCount = 0; ///< push subscriptions made so far, for the next number
    /** Whether the event service makes pull points (a standard camera's does, and the live camera's). */
    bool pullPointService = false;
    /** The pull points that have not ended, by the number that their address carries. */
    std::map<int, PullPoint> pullPoints;
    int pullPointCount = 0; ///< pull points made so far, for the next number
    /** The most pull points and push subscriptions that the device keeps at once, as real devices have a few. */
    std::size_t maxSubscriptions = 8;
    /** The longest life in seconds that a pull point is given, however long it asks for; 0: as asked. */
    long long maxPullPointLife = 0;
    /** The longest wait that a pull may ask for, in seconds; a longer one is refused. */
    long long maxPullTimeout = 60;
    /** The most messages that one pull hands out, however many it asks for. */
    long long maxPullMessages = 100;
    /** What a search finds, in the order it hands them out. */
    std::vector<Recording> recordings;
    /** At most this many results in one reply of a search; 0: all at once. */
    std::size_t resultsPerPass = 0;
    /** False: a search hands out what it has found and then says "Searching" for ever. */
    bool searchCompletes = true;
    /** The searches that have not been ended, by token. */
    std::map<std::string, SearchJob> searches;
    int searchCount = 0; ///< searches started so far, for the next token
};

/** The model of each kind, as the simulator starts with it. */
DeviceModel modelOf(DeviceKind kind);

/** How a simulated device is set up. */
struct OnvifConfig {
    explicit OnvifConfig(DeviceKind kind = DeviceKind::Camera) : model(modelOf(kind)) {}

    DeviceModel model;
    std::string address = "127.0.0.1"; ///< where to listen: an IPv4 loopback address or "::1"
    std::uint16_t port = 0;            ///< the port to listen on; 0: an ephemeral one
    std::string user = "admin";
    std::string password = "Sim-Pa55word";
    /**
     * The host and port that the service addresses name ("127.0.0.9:80"), for a device behind a mapping that the
     * client must rewrite; empty: the address and port it listens on.
     */
    std::string reportedHost;
    bool imaging = true;    ///< whether the capabilities list an imaging address
    bool deviceIO = true;   ///< whether the capabilities list a device-I/O address
    bool events = true;     ///< whether the capabilities list an event address
    bool search = false;    ///< whether the capabilities list search and replay addresses
    bool ptz = true;        ///< whether the capabilities list a PTZ address
    bool analytics = false; ///< whether the capabilities list an analytics address
    /** Also ask for HTTP Digest before any SOAP is read; the web pages then need it too. */
    bool httpDigest = false;
    /**
     * Ask for HTTP Digest on every SOAP request but a tokenless one for the time, as a device set to require it
     * does: a UsernameToken does not stand in for it, and one that comes must still be right.
     */
    bool soapDigest = false;
    /** The algorithm of that Digest: "MD5" or "SHA-256", or both as two challenges, the preferred first
     *  ("SHA-256,MD5"). */
    std::string digestAlgorithm = "MD5";
    /** How long a nonce of that Digest serves: a right answer with an older one is challenged again, stale. */
    std::chrono::milliseconds digestNonceLife = std::chrono::seconds(60);
    std::uint16_t rtspPort = 554;
};

/** A reply that a test sets for one operation. */
struct SoapReply {
    int status = 200;
    std::string body; ///< sent as it stands; see `envelope` and `fault`
    std::string contentType = "application/soap+xml; charset=utf-8";
    /** The name under which the reply is recorded; deliberately broken replies are listed by it. */
    std::string label;
    /** Whether the UsernameToken must still be valid for this reply to be given (a NotAuthorized fault if not). */
    bool checkToken = true;
    /** Whether the request must first pass what the device checks of every request (its envelope, header blocks,
     *  action and media type, as the kind checks them); false gives the reply to whatever comes. */
    bool checkRequest = true;
};

/** A SOAP 1.2 envelope with the usual prefixes (env, tt, tds, trt, tmd, timg, ter) around `bodyContent`. */
std::string envelope(std::string_view bodyContent);

/** `envelope` that also binds the plus service's prefixes: tpl for its messages, tplt for its types. */
std::string plusEnvelope(std::string_view bodyContent);

/**
 * A SOAP 1.2 fault reply: `code` such as "env:Sender", subcodes such as {"ter:NotAuthorized"}, outermost first;
 * HTTP status 500 for a receiver's fault and 400 for any other.
 */
SoapReply fault(std::string_view code, const std::vector<std::string>& subcodes, std::string_view reason = "");

/** One SOAP request as the device received it. */
struct SoapRequest {
    std::string path;      ///< the HTTP path
    std::string action;    ///< the SOAP action, from the content type or SOAPAction, or empty
    std::string operation; ///< the local name of the body's first element
    std::string ns;        ///< that element's namespace
    std::string envelope;  ///< the whole request as received
    std::string username;  ///< the UsernameToken's user name, or empty
    bool authorized = false;
    std::string authorization; ///< the HTTP Authorization header, or empty

    /**
     * The text of the body's element at `localPath`, a "/"-separated list of local names below the operation
     * element ("StreamSetup/Transport/Protocol"); empty if there is none. "@name" as the last step reads an
     * attribute.
     */
    std::string field(std::string_view localPath) const;
    /** Whether the body holds an element at `localPath`. */
    bool has(std::string_view localPath) const;
};

/** The simulated device. It listens from construction until destruction. */
class OnvifDevice {
public:
    explicit OnvifDevice(OnvifConfig config = OnvifConfig());
    ~OnvifDevice();
    OnvifDevice(const OnvifDevice&) = delete;
    OnvifDevice& operator=(const OnvifDevice&) = delete;

    /** Whether it is listening; false when the address could not be bound. */
    bool running() const;
    std::uint16_t port() const;
    const std::string& address() const;
    /** "http://address:port/onvif/device_service", with an IPv6 address in brackets. */
    std::string deviceUrl() const;
    const OnvifConfig& config() const;
    /**
     * The HTTP server behind the services, on the same port: for pages and faults of a test's own. A route that a
     * test sets for a service path replaces the service.
     */
    CHttpServer& http();

    /**
     * Answers the operation `match` (a SOAP action, or the local name of the body's element) with `reply` from now
     * on, on any path, in place of what the device would say, once the request has passed what the device checks
     * of every request (unless the reply's `checkRequest` is false). A later call for the same match replaces it.
     */
    void setReply(const std::string& match, SoapReply reply);
    /** Lets the device answer `match` itself again. */
    void clearReply(const std::string& match);

    /** Every SOAP request received so far, in order. */
    std::vector<SoapRequest> requests() const;
    /** The operations of those requests, in order. */
    std::vector<std::string> operations() const;
    void clearRequests();

    /** The newest push subscription that has not ended; without one, an empty one whose number is the count of
     *  subscriptions made so far. */
    EventSubscription subscription() const;
    /** Every push subscription that has not ended, oldest first. */
    std::vector<EventSubscription> subscriptions() const;
    /**
     * Sends `messages` in one Notify to the consumer of the newest push subscription whose topic filter takes them
     * all, as the device writes its pushes (from its own address; a standard camera in chunks, as its HTTP client
     * does), and waits for the answer: its HTTP status, 0 when none came, -1 without a consumer or a connection.
     */
    int notify(const std::vector<std::string>& messages);
    NotifyCount notifications() const;

    /** Keeps a wsnt:NotificationMessage for every pull point, where a pull that waits gets it at once. */
    void queueForPullPoints(const std::string& notificationMessage);
    /** The pull points that have not ended, by number. */
    std::map<int, PullPoint> pullPoints() const;

    /**
     * Motion starts (true) or ends on the first video source: the changed state is kept for every pull point of a
     * standard camera, where a pull that waits gets it at once, and posted to every push subscription whose filter
     * takes the motion topic as `notify` does, by a standard camera with WS-Addressing headers that are marked
     * mustUnderstand. The result is that of the first post that failed, else of the last; -1 without a subscriber.
     * The message names `source` as its video source, or the first video source when that is empty.
     */
    int signalMotion(bool state, const std::string& source = std::string());

    /** The relay outputs as they are now. */
    std::vector<RelayOutput> relays() const;
    /** The PTZ state as it is now. */
    PtzState ptz() const;
    /** The network and clock settings as they are now. */
    NetworkState network() const;
    /** The media profiles as they are now, with their encoders. */
    std::vector<MediaProfile> profiles() const;
    /** The imaging state as it is now. */
    ImagingState imaging() const;
    /** The analytics rules and modules as they are now. */
    std::vector<AnalyticsConfig> rules() const;
    std::vector<AnalyticsConfig> analyticsModules() const;
    /** A decoder's outputs, panes and receivers as they are now. */
    DecoderState decoder() const;
    /** A video-wall controller's scenes as they are now. */
    DmcState dmc() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace sim
