// What each kind of simulated device reports about itself.
#include "simulator/onvif_device.h"

namespace sim {

namespace {

constexpr const char* kScope = "onvif://www.onvif.org/";

std::vector<std::string> scopes(std::initializer_list<const char*> items)
{
    std::vector<std::string> out;
    for (const char* item : items)
        out.push_back(kScope + std::string(item));
    return out;
}

// The defaults describe the usual relay, bistable with 5000 ms and open when idle, so most models
// give only a token.
RelayOutput relay(std::string token, std::string mode = "Bistable", long long delayMs = 5000,
                  std::string idleState = "open")
{
    RelayOutput r;
    r.token = std::move(token);
    r.mode = std::move(mode);
    r.delayMs = delayMs;
    r.idleState = std::move(idleState);
    return r;
}

// An empty audio token means a profile without sound, and an empty optional for fixed leaves that
// attribute unset, which differs from false. Fields without a parameter here, such as govLength,
// h264Profile and sourceConfiguration, keep their defaults until the caller sets them.
MediaProfile profile(std::string token, std::string name, std::optional<bool> fixed, std::string source,
                     std::string audio, int width, int height, int frameRate, int bitrate)
{
    MediaProfile p;
    p.token = std::move(token);
    p.name = std::move(name);
    p.fixed = fixed;
    p.videoSource = std::move(source);
    p.audioSource = std::move(audio);
    p.width = width;
    p.height = height;
    p.frameRate = frameRate;
    p.bitrate = bitrate;
    return p;
}

// Also the starting point of fishEyeCamera(), so a change here reaches that model too unless it is
// overridden there.
DeviceModel camera()
{
    DeviceModel m;
    m.manufacturer = "Tavrin Sim";
    m.model = "IPC-S2";
    m.firmware = "V1.8.0 build 260101";
    m.serial = "SIM0000CAM01";
    m.hardwareId = "HW-IPC-S2";
    m.hostname = "sim-camera";
    m.scopes =
        scopes({"type/video_encoder", "type/IPC", "hardware/IPC-S2", "name/SimCamera", "location/country/nowhere",
                "register_status/0", "register_server/0.0.0.0", "regist_id/SIM0000CAM01", "VideoSourceNumber/1"});
    m.videoSources = {"VideoSource_1"};
    m.audioSources = {"AudioSource_1"};
    // The three profiles cover the three states of fixed: true, false and unset. The third one
    // also has no audio. Their source tokens must be among those listed above.
    m.profiles = {
        profile("Profile_1", "mainStream", true, "VideoSource_1", "AudioSource_1", 1920, 1080, 25, 4096),
        profile("Profile_2", "subStream", false, "VideoSource_1", "AudioSource_1", 640, 360, 25, 512),
        profile("Profile_3", "thirdStream", std::nullopt, "VideoSource_1", "", 352, 288, 15, 256),
    };
    m.digitalInputs = {"AlarmIn_1", "AlarmIn_2"};
    m.relays = {relay("AlarmOut_1")};
    return m;
}

DeviceModel recorder()
{
    DeviceModel m;
    m.manufacturer = "Tavrin Sim";
    m.model = "NVR-S4";
    m.firmware = "V2.3.1 build 260101";
    m.serial = "SIM0000NVR01";
    m.hardwareId = "HW-NVR-S4";
    m.hostname = "sim-recorder";
    m.scopes = scopes({"type/Net_Video_Recorder", "hardware/NVR-S4", "name/SimRecorder", "VideoSourceNumber/4"});
    // The count of four is repeated by the profile loop below and by the literal
    // "VideoSourceNumber/4" scope above; they change together.
    for (int channel = 1; channel <= 4; ++channel) {
        const std::string n = std::to_string(channel);
        m.videoSources.push_back("VideoSource_" + n);
        m.digitalInputs.push_back("AlarmIn_" + n);
    }
    // One more audio source than there are channels, because the profile loop indexes this list by
    // the channel number: channel 4 reads index 4, the last of the five. The list must be filled
    // before that loop runs.
    for (int audio = 1; audio <= 5; ++audio)
        m.audioSources.push_back("AudioSource_" + std::to_string(audio));
    for (int channel = 1; channel <= 4; ++channel) {
        const std::string n = std::to_string(channel);
        // The first audio source is the recorder's own; the others belong to the channels in order.
        const std::string audio = m.audioSources[channel];
        // Each channel adds its main stream and then its sub stream. Channel 2 gives Profile_2_1
        // "ch2main" and Profile_2_2 "ch2sub", both with VideoSource_2 and AudioSource_3.
        m.profiles.push_back(
            profile("Profile_" + n + "_1", "ch" + n + "main", true, "VideoSource_" + n, audio, 1920, 1080, 25, 4096));
        m.profiles.push_back(
            profile("Profile_" + n + "_2", "ch" + n + "sub", true, "VideoSource_" + n, audio, 704, 576, 25, 768));
    }
    m.relays = {relay("AlarmOutput_1"), relay("AlarmOutput_D1_1"), relay("AlarmOutput_D2_1")};
    return m;
}

// Has outputs but no video sources and no profiles, so it is the model for clients that must cope
// with a device without streams of its own.
DeviceModel decoder()
{
    DeviceModel m;
    m.manufacturer = "Tavrin Sim";
    m.model = "DEC-S4";
    m.firmware = "V1.2.0 build 260101";
    m.serial = "SIM0000DEC01";
    m.hardwareId = "HW-DEC-S4";
    m.hostname = "sim-decoder";
    m.scopes = scopes({"type/Network_Video_Decoder", "hardware/DEC-S4", "name/SimDecoder"});
    m.videoOutputs = {"VideoOutput_1", "VideoOutput_2", "VideoOutput_3", "VideoOutput_4"};
    // Built from the output list, which therefore has to be filled first.
    m.decoder = decoderState(m.videoOutputs, 4);
    return m;
}

// The controller names its outputs by number, as its walls' screen binds do.
DeviceModel wallController()
{
    DeviceModel m;
    m.manufacturer = "Tavrin Sim";
    m.model = "DMC-S4";
    m.firmware = "V1.0.2 build 260101";
    m.serial = "SIM0000DMC01";
    m.hardwareId = "HW-DMC-S4";
    m.hostname = "sim-controller";
    m.scopes = scopes({"type/Digital_Media_Controller", "hardware/DMC-S4", "name/SimController"});
    // Sources get full tokens such as "VideoSource_3", while outputs are the bare number, "3".
    for (int i = 1; i <= 4; ++i) {
        m.videoSources.push_back("VideoSource_" + std::to_string(i));
        m.videoOutputs.push_back(std::to_string(i));
    }
    m.dmc.controller = true;
    // The values are matched to the scene's fields by position, so a field added or moved in that
    // struct changes what this line sets.
    for (int i = 1; i <= 4; ++i)
        m.dmc.scenes.push_back({std::to_string(i), "Scene " + std::to_string(i), "", {}, {}, {}, {}});
    // Equals the first value of the first scene made above, so the shown scene is one that exists.
    m.dmc.shown = "1";
    m.dmc.pictures = {{"1", "Floor plan", ""}, {"2", "Site map", ""}};
    return m;
}

// Differs from the models above in its tokens, its scopes and its lack of audio sources, so code
// that relies on their naming pattern shows up against it.
DeviceModel plainCamera()
{
    DeviceModel m;
    m.manufacturer = "Other Make";
    m.model = "OM-100";
    m.firmware = "4.2.7";
    m.serial = "OM100-000042";
    m.hardwareId = "OM-100-B";
    m.hostname = "om-100";
    m.scopes = scopes(
        {"type/video_encoder", "Profile/Streaming", "hardware/OM-100", "name/Entrance", "location/city/nowhere"});
    m.videoSources = {"VideoSourceToken"};
    m.profiles = {
        profile("MainProfileToken", "Main", true, "VideoSourceToken", "", 2560, 1440, 30, 6144),
        profile("SubProfileToken", "Sub", false, "VideoSourceToken", "", 640, 480, 15, 384),
    };
    m.digitalInputs = {"DigitalInput0"};
    // The only relay here that departs from all the defaults: monostable, 2000 ms and closed when
    // idle.
    m.relays = {relay("RelayOutput0", "Monostable", 2000, "closed")};
    m.otherMake = true;
    m.webPages = false;
    return m;
}

// Sets standard rather than otherMake, and is the only model here that turns on pullPointService.
DeviceModel standardCamera()
{
    DeviceModel m;
    m.manufacturer = "Standard Make";
    m.model = "SC-1";
    m.firmware = "1.0.3";
    m.serial = "SC1-000007";
    m.hardwareId = "SC-1-A";
    m.hostname = "sc-1";
    m.scopes = scopes({"type/video_encoder", "type/ptz", "Profile/Streaming", "Profile/T", "hardware/SC-1", "name/Gate",
                       "location/city/nowhere"});
    m.videoSources = {"VideoSourceToken"};
    m.audioSources = {"AudioSourceToken"};
    // Its encoders say what its streams carry: 640x360 at 25 fps, H.264 of the baseline profile at the encoder's
    // own bit rate, a key frame each second.
    m.profiles = {
        profile("MainStreamProfileToken", "MainStream", true, "VideoSourceToken", "AudioSourceToken", 640, 360, 25,
                2048),
        profile("SubStreamProfileToken", "SubStream", true, "VideoSourceToken", "", 640, 360, 25, 2048),
    };
    // The loop takes each profile by reference, as changes to a copy would be lost. At 25 frames a
    // second, a govLength of 25 makes one key frame a second; a new frame rate needs a new length
    // to keep that.
    for (MediaProfile& p : m.profiles) {
        p.govLength = 25;
        p.h264Profile = "Baseline";
    }
    // The one resolution offered is the one both profiles use, and their "Baseline" is among the
    // H.264 profiles below, so the current settings are always a valid choice from the options.
    m.encoderOptions.h264Resolutions = {{640, 360}};
    m.encoderOptions.jpegResolutions = {{640, 360}};
    m.encoderOptions.h264Profiles = {"Baseline", "Main", "High"};
    m.digitalInputs = {"DigitalInputToken"};
    m.relays = {relay("RelayOutputToken")};
    m.standard = true;
    m.pullPointService = true;
    m.webPages = false;
    return m;
}

// Four views of one physical source. Identity and profiles are replaced; the source, the audio
// source, the inputs and the relay stay those of camera().
DeviceModel fishEyeCamera()
{
    DeviceModel m = camera();
    m.model = "IPC-F4";
    m.serial = "SIM0000FSH01";
    m.hardwareId = "HW-IPC-F4";
    m.hostname = "sim-fisheye";
    m.scopes.push_back(kScope + std::string("type/FishEyeIPC"));
    // Without this the three ordinary camera profiles would stand before the four views.
    m.profiles.clear();
    for (int view = 1; view <= 4; ++view) {
        const std::string n = std::to_string(view);
        // Each view has a configuration of its own on the shared VideoSource_1. The profile points
        // to it by token, so view 2 needs "Config_View_2" both here and in sourceConfiguration
        // below.
        m.sourceConfigurations.push_back({"Config_View_" + n, "VideoSource_1", "Quad"});
        MediaProfile p = profile("Profile_View_" + n, "view" + n, true, "VideoSource_1", "", 1280, 1280, 25, 2048);
        p.sourceConfiguration = "Config_View_" + n;
        // The list takes a copy, so the profile has to be complete by now.
        m.profiles.push_back(p);
    }
    return m;
}

} // namespace

// Builds a new model at each call, so two devices of one kind do not share state and a change made
// by a client stays with its device.
DeviceModel modelOf(DeviceKind kind)
{
    // There is no default label, so a compiler that checks enum switches can point out a kind
    // without a case. Camera, and any value outside the enum, ends at the plain return below.
    switch (kind) {
    case DeviceKind::Recorder:
        return recorder();
    case DeviceKind::Decoder:
        return decoder();
    case DeviceKind::PlainCamera:
        return plainCamera();
    case DeviceKind::FishEyeCamera:
        return fishEyeCamera();
    case DeviceKind::StandardCamera:
        return standardCamera();
    case DeviceKind::WallController:
        return wallController();
    case DeviceKind::Camera:
        break;
    }
    return camera();
}

} // namespace sim
