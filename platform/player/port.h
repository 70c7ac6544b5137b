// Inside the player: one port, and what its parts (stream, decoding, window, recording, file) share.
#pragma once

#include "base/pending_file.h"
#include "platform/common/gst_runtime.h"
#include "platform/player/depay.h"
#include "platform/player/trplayer.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace trplayer {

/** Fails the call with `code` for this thread's TRPlayer_GetLastError; returns 0. */
int fail(unsigned int code);
/** Logs through the player's log callback. */
void logLine(unsigned int level, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
#define PLOG(level, ...) ::trplayer::logLine((level), __LINE__, __VA_ARGS__)
/** Sends a run message for `port` from the worker. */
void runMessage(unsigned int port, int error);

/**
 * Reads the bus of a pipeline that has started: an error becomes a run message `error` of `port`, every other
 * message is dropped, as are those that the start left queued. Without it they pile up while the pipeline plays.
 */
void watchBus(GstElement* pipeline, unsigned int port, int error);

/**
 * While it lives, what ALSA says on this thread goes to the log rather than to the host's terminal. ALSA asks this
 * thread's handler only while the process has set no handler of its own, which then keeps its lines.
 */
class SoundLibraryLog {
public:
    SoundLibraryLog();
    ~SoundLibraryLog();
    SoundLibraryLog(const SoundLibraryLog&) = delete;
    SoundLibraryLog& operator=(const SoundLibraryLog&) = delete;

private:
    void* m_pPrevious = nullptr;
    bool m_bSet = false;
};

/**
 * The host's microphone (`capture`) or speaker, opened (in READY), or null: the audio elements in the order of their
 * rank, the first that opens. Asked anew at every call, since a device or a sound server may come later.
 */
GstElement* openSoundDevice(bool capture);

/** Opens the speaker and links it after the element named `after`; false when there is none, or it does not link. */
bool attachSpeaker(GstElement* pipeline, const char* after);

template <typename F>
struct Callback {
    F pfn = nullptr;
    void* pUser = nullptr;
    int iFlag = 0;
};

/** A moving count over the last two seconds (frames, bytes). */
class RateWindow {
public:
    void add(std::uint64_t amount);
    /** Per second. */
    double rate() const;

private:
    using Clock = std::chrono::steady_clock;
    std::deque<std::pair<Clock::time_point, std::uint64_t>> m_entries;
    std::uint64_t m_ullTotal = 0;
    void trim(Clock::time_point now) const;
};

struct Port;

/**
 * One track of an RTP stream, parsed on the thread that delivers each packet, with no queue or thread between: by a
 * depayloader of our own, whose access units go straight to the frames' handling. A track of FLV input has only the
 * app sink of the demuxer's parser instead.
 */
struct Track {
    Port* pPort = nullptr;
    bool bVideo = false;
    int iPayloadType = -1;
    int iCodec = -1;
    int iClockRate = 0;
    std::unique_ptr<Depayloader> pDepay;
    std::vector<Frame> assembled;   // what the depayloader handed out from the last packet
    unsigned int uiDepayFormat = 0; // the depayloader's format that pUnitCaps describes
    GstCaps* pUnitCaps = nullptr;   // what the depayloader's units are
    GstElement* pPipeline = nullptr;
    GstCaps* pParsedCaps = nullptr; // what the parser gives; under the port's mutex
    bool bHaveSeq = false;
    std::uint16_t usLastSeq = 0;
    bool bJumped = false; // the position jumped: new caps start the parser anew
    // Presentation times follow the RTP time stamps from the arrival of the parser's first packet.
    bool bTimed = false;
    int iStampRate = 90000; // the RTP clock's, from the caps
    std::uint32_t uiLastStamp = 0;
    std::uint64_t ullStamp = 0;      // the last RTP time stamp, extended over its wraps
    std::uint64_t ullFirstStamp = 0; // the first packet's
    GstClockTime firstArrival = 0;   // the first packet's arrival, in the port's time
    // The source whose time stamps the times follow; the latest time given out, and the last step forward in ticks:
    // a new source (an encoder that restarted) goes on one step after the latest.
    std::uint32_t uiSource = 0;
    GstClockTime latest = 0;
    std::int64_t llStep = 0;

    /** Whether its parser is made. */
    bool built() const { return pDepay || pPipeline; }
};

/**
 * What a port hands its raw, parsed-video and parsed-audio callbacks, in the order it came. The thread that receives
 * and parses the stream (the media module's event loop, a UDP delivery, an FLV parser's streaming thread) only queues
 * it and goes on. The player's delivery threads ("tavrin-deliver", stream_queue.cpp) hand it out, one item of a port
 * at a time and the ports with items in turn, with no lock of the library held while the callback runs; a port is
 * handed out by one thread at a time, so its callbacks keep their order and never run at once. There is one delivery
 * thread while callbacks return quickly; when every one of them has run a callback for kLong, the next item of any
 * other port starts another. So a callback that is slow, or waits on a lock of its own, holds back its own stream
 * alone, and a process of many streams keeps few threads.
 *
 * The first port that a round of the event loop gives items is handed out by that round's thread itself, once the
 * round is over and the loop is left to the thread that stands by for it (TurnEnd): the common case of one frame in
 * a round then wakes no thread at all. That hand-out goes on while the port has items and its callbacks return
 * within kLong; the rest then goes to the delivery threads, and so does all of the port's next kSlow.
 *
 * The queue holds at most kBytes and kAge of its stream. An item that finds it full is dropped, and so is every frame
 * of video after it up to the next key frame, so that the callback never gets a frame without its references; each
 * item dropped counts as a packet lost, and the drops are reported as the run message TRPLAYER_ERR_FRAMES_DROPPED,
 * once a second at most.
 */
class CallbackQueue {
public:
    static constexpr std::size_t kBytes = 4 * 1024 * 1024;
    static constexpr std::chrono::milliseconds kAge{1000};
    static constexpr std::chrono::milliseconds kLong{20};
    static constexpr std::chrono::seconds kSlow{5};

    enum class Kind { Raw, Video, Audio };
    struct Item {
        Kind kind = Kind::Raw;
        // The RTP packet, or the frame's bytes: a copy, so that the delivery thread touches nothing of the stream's
        // buffers, whose references GStreamer counts out of a sanitiser's sight.
        std::string packet;
        std::int64_t llTimeMs = 0; // Video, Audio
        bool bVideo = false;       // Raw: a packet of the video track
        bool bKey = false;         // a key frame, or a raw packet that starts one
        bool bHead = false;        // one of the stream's first packets, kept for the callback: never dropped
        std::uint32_t uiCodec = 0;
        std::uint32_t uiWidth = 0;
        std::uint32_t uiHeight = 0;
        std::uint32_t uiRate = 0;
        void* pfn = nullptr; // the callback that it was queued for: a callback set since gets nothing of it
        void* pUser = nullptr;
        std::chrono::steady_clock::time_point queued;
    };

    CallbackQueue() = default;
    CallbackQueue(const CallbackQueue&) = delete;
    CallbackQueue& operator=(const CallbackQueue&) = delete;
    ~CallbackQueue();

    /** Queues `item` for the callbacks of `port`, or drops it; on any thread, under the port's mutex or not. */
    void push(Port& port, Item item);
    /** Hands out nothing more: the port closes. */
    void stop();
    /** On a delivery thread: hands the next item of `port` to its callback, and gives the port its next turn. */
    void handOne(Port& port);
    /** On the thread whose turn put the port's hand-out off: hands its items out here, or passes them on. */
    void handDeferred(Port& port, bool bHere);
    /** Items dropped since the start or the last reset. */
    std::uint64_t dropped() const { return m_ullDropped; }
    void resetDropped() { m_ullDropped = 0; }

private:
    std::mutex m_mutex; // taken inside the port's mutex, never around it
    std::deque<Item> m_items;
    std::size_t m_bytes = 0;
    bool m_bStopped = false;
    bool m_bScheduled = false;                         // the port waits for its turn, or a delivery thread has it
    std::chrono::steady_clock::time_point m_slowUntil; // the delivery threads alone hand it out until then
    bool m_bRawWaitKey = false;                        // raw video packets are dropped up to the next key frame
    bool m_bVideoWaitKey = false;
    std::atomic<std::uint64_t> m_ullDropped{0};
    bool m_bReported = false;
    std::chrono::steady_clock::time_point m_lastReport;
};

/**
 * Ends the delivery threads, for the player's clean-up once every port is closed: joins each that has ended by
 * `deadline`, and leaves one that still runs a callback then (or runs this call) to end when the callback returns.
 */
void stopDeliveries(std::chrono::steady_clock::time_point deadline);

class Recorder;
class FilePlayer;
struct RecordBuild;

using ns_OstrelDEV::PendingFile;

struct Port : std::enable_shared_from_this<Port> {
    explicit Port(unsigned int id) : uiId(id) {}
    ~Port();

    const unsigned int uiId;
    std::mutex mutex; // guards every field below that is not atomic

    enum class Source { None, Input, Net, File } source = Source::None;
    std::size_t packetLimit = 2000;
    bool bPayloadSet = false;
    bool bFlv = false;                  // the input is FLV (from the RTMP library), not RTP
    GstElement* pFlvPipeline = nullptr; // app source and demuxer; their pads feed the tracks' parsers
    GstElement* pFlvSource = nullptr;
    // The FLV bytes that came before a raw callback was installed, kept (up to a limit) so that the callback starts
    // at the FLV header with the codec set-up rather than in the middle of a tag.
    std::string flvHead;
    bool bFlvRawBegun = false;
    std::deque<std::string> pending; // packets that came before the payload types
    // The caps of each track by payload type: the audio track's at its type, the video track's at its type plus
    // 128, since the two may share one type.
    std::string capsByPayload[256];
    std::unique_ptr<Track> video;
    std::unique_ptr<Track> audio;
    std::deque<std::unique_ptr<Track>> retired; // closed tracks: their threads may still be running
    std::uint32_t uiUdpSession = 0;
    int iFluency = 0;
    GstClockTime baseTime = GST_CLOCK_TIME_NONE; // shared by the tracks' parsers
    std::uint64_t ullReceived = 0;
    std::uint64_t ullLost = 0;

    Callback<PLAYER_SOURCE_DATA_CALLBACK> sourceCb;
    Callback<PLAYER_PARSE_VIDEO_CALLBACK> parseVideoCb;
    Callback<PLAYER_DECODE_VIDEO_CALLBACK> decodeVideoCb;
    Callback<PLAYER_PARSE_AUDIO_CALLBACK> parseAudioCb;
    Callback<PLAYER_WAVE_CALLBACK> decodeAudioCb;
    Callback<PLAYER_WAVE_CALLBACK> voiceCb;
    Callback<PLAYER_DRAW_CALLBACK> drawCb;
    bool bSourceWaitKey = true; // the raw callback starts at the first packet of a key frame
    // The packets of the stream's start, kept (up to a limit) until a raw callback is installed or refused, so that
    // a callback given with the open starts at the session's first packet.
    std::deque<std::string> rawHead;
    std::size_t rawHeadBytes = 0;
    bool bRawBegun = false; // the start is handed on, or it is too late for it
    bool bParseWaitKey = true;

    // Decoding: started when something needs pictures and the codec is known, fed first with the frames since the
    // last key frame (or, with none yet, from the next).
    GstElement* pDecoder = nullptr;
    GstElement* pDecoderSource = nullptr;
    int iDecoderCodec = -1;   // the codec that the decoder was made for
    bool bDecodeSkip = false; // the decoder fell behind: frames go past it until a key frame finds it caught up
    int iWarmFrames = 0;      // frames before its first key frame that a new decoder still takes, never shown
    std::vector<GstClockTime> warmStamps; // the times of those that it took, whose pictures are dropped
    std::deque<GstBuffer*> gop;
    std::size_t gopBytes = 0;
    GstSample* pLastPicture = nullptr;
    int iWidth = 0;
    int iHeight = 0;
    std::int64_t llLastTimeMs = 0;
    bool bClock = false;       // a recording's time came beside the stream
    std::uint32_t uiClock = 0; // seconds since 1900
    // The presentation and arrival times of the frames that came in the last two seconds.
    std::deque<std::pair<GstClockTime, std::chrono::steady_clock::time_point>> frameStamps;
    RateWindow bytes;

    // Sound: decoded audio to a sound device, a callback, or both.
    GstElement* pSound = nullptr;
    GstElement* pSoundSource = nullptr;
    GstElement* pSoundVolume = nullptr;
    bool bSoundOpen = false;
    bool bMuted = false;
    int iVolume = 255;
    int iMicVolume = 255;
    bool bMicQuiet = false;

    // Voice to the device: microphone or pushed samples, encoded to G.711 in 20 ms RTP packets.
    GstElement* pVoice = nullptr;
    GstElement* pVoiceSource = nullptr; // pushed samples only
    GstElement* pVoiceVolume = nullptr;
    std::uint32_t uiVoiceSession = 0;
    int iVoiceCodec = -1; // TRPLAYER_AUDIO_PCMU or _PCMA; unset follows the device
    std::string voiceCaps;
    std::uint32_t uiVoiceSsrcSession = 0; // the session that the source and sequence below belong to
    std::uint32_t uiVoiceSsrc = 0;
    unsigned int uiVoiceNextSeq = 0;

    // Window. Its size is asked of the X server outside the mutex (a round trip), and kept here for the pipeline.
    void* pWindow = nullptr;
    int iWindowWidth = 0;
    int iWindowHeight = 0;
    GstElement* pRender = nullptr;
    GstElement* pRenderSource = nullptr;
    bool bRenderBuilding = false; // the decoder's thread builds the window's pipeline, outside the mutex
    tagPlayerRect zoom{0, 0, 10000, 10000};
    bool bZoom = false;
    int iScale = 0;
    tagPlayerAdjust adjust{100, 100, 180, 180, 50};

    std::shared_ptr<Recorder> recorder;
    // A recording asked for before the stream's format was known: it starts with the key frame held in `gop`.
    bool bRecordPending = false;
    // A recorder that is being built outside the mutex (by the caller, or for a pending one by the worker), and the
    // frames that it is to start with.
    std::shared_ptr<RecordBuild> recordBuild;
    std::unique_ptr<PendingFile> recordFile;
    int iRecordFormat = 0;
    std::shared_ptr<FilePlayer> file; // its calls run outside the mutex: they wait for the file's threads

    // Decoder and sound pipelines are built outside the mutex (the process's first decoder takes most of 100 ms to
    // load its codec libraries, and every stream waits at a mutex that a delivery needs): one of each at a time.
    bool bDecoderBuilding = false;
    bool bSoundBuilding = false;
    int iBuilding = 0; // threads building for the port now; it closes only when none does

    // The raw, parsed-video and parsed-audio callbacks' queue and thread.
    CallbackQueue callbacks;

    // Callbacks in flight, so that a port is freed only when none runs.
    int iRunning = 0;
    bool bClosing = false;
    std::condition_variable cvIdle;
};

/** Finds an open port; null (and the error set) when there is none. */
std::shared_ptr<Port> findPort(unsigned int id);

/** Counts a callback in; false when the port is closing. Pair with leave(). */
bool enter(Port& port);
void leave(Port& port);
/** True while this thread runs a callback of a port (on a stream's or a decoder's thread). */
bool inCallback();

/** Stream side (stream*.cpp; what they share is in stream.h). */
void closeStream(Port& port, std::deque<GstElement*>& drop);
/** Lets go of the frames since the last key frame (where a late decoder and a snapshot start); under the mutex. */
void dropFramesSinceKey(Port& port);
/** Lets go of what a track holds besides its pipeline: its caps and its feed. */
void releaseTrack(Track& track);
void inputPacket(Port& port, const std::uint8_t* data, std::size_t length);
/** FLV bytes, in any runs; the first starts with the FLV header. */
void inputFlv(Port& port, const std::uint8_t* data, std::size_t length);
/** Builds the parsers of the tracks whose codec is known. */
void applyPayloads(Port& port);
/** Hands on, in order, the packets that waited for the payload types; outside the mutex. */
void drainPending(Port& port);
/** A decoder or sound pipeline that a port wants: chosen under the mutex, built outside it. */
struct Build {
    bool bVideo = false;
    int iCodec = -1;
    std::string decode;   // the decoder's description
    bool bDevice = false; // sound: to the sound device, or failing that to silence; else to silence alone
};
/**
 * Starts or stops decoding and sound to match what the port needs; under the mutex. Pipelines that go are put on
 * `drop`, those to be made on `builds`, for buildDecoding (or buildDecodingLater) after the mutex is released.
 */
void updateDecoding(Port& port, std::deque<GstElement*>& drop, std::vector<Build>& builds);
/**
 * Outside the mutex: builds each of `builds`, and installs it under the mutex if the port still wants it (the
 * decoder fed the frames kept since the last key frame), else drops it; then builds what the port came to want
 * meanwhile. From inside a callback, where the thread may be a stream's, the work goes to the worker.
 */
void buildDecoding(Port& port, std::vector<Build> builds);
/** Posts buildDecoding to the worker, for a stream thread, which must not wait; the port lives until then. */
void buildDecodingLater(Port& port, std::vector<Build> builds);
/**
 * Loads the plugins of the stream decoders and of the converter behind them, once in the process and on the
 * worker, when a port first wants pictures, so that a stream's first picture does not wait for the dynamic linker.
 */
void loadDecodersLater();
int snapshot(Port& port, const std::string& path, int mode);
/** App-sink handler of decoded pictures (I420) of the port `user`: snapshot store, window, callback. */
GstFlowReturn onDecodedVideo(GstAppSink* sink, gpointer user);
/** A file's decoded sound (16-bit mono): to the sound device when it is open, and to the callback. */
void fileSamples(Port& port, GstSample* sample);
/**
 * How long the jitter buffers of the port's UDP session wait for a packet that is missing or out of order, in ms,
 * at a fluency: 1 not at all, 2 100 ms, 3 300 ms, 4 a second, any other value 200 ms. Over TCP nothing is missing
 * or out of order, and the fluency changes nothing.
 */
unsigned int fluencyLatency(int fluency);

/** Window (render.cpp). */
/** The window's size, asked of the X server; false when there is no display or no such window. Outside the mutex. */
bool windowSize(void* window, int& width, int& height);
void stopRender(Port& port, std::deque<GstElement*>& drop);
/** Under the mutex: the zoom, the adjustment, the scale and the window's size kept take effect on the next picture. */
void applyPicture(Port& port);
/** On the decoder's thread: the picture to the window, whose pipeline its first picture builds outside the mutex. */
void pushPicture(Port& port, GstSample* sample);

/** Recording (record.cpp). */
class Recorder {
public:
    /**
     * Records into `file` (format 0 QuickTime, 1 Matroska) the video, which must have caps, and the audio when it
     * has; a write that fails while it records is reported as a run message of `port`.
     */
    static std::shared_ptr<Recorder> start(std::unique_ptr<PendingFile> file, int format, GstCaps* videoCaps,
                                           int videoCodec, GstCaps* audioCaps, unsigned int port, unsigned int& error);
    void pushVideo(GstBuffer* buffer, bool key);
    void pushAudio(GstBuffer* buffer);
    /** The track's parser starts anew (a jump): its times may start again, and the file's go on after the last. */
    void restart(bool video);
    /**
     * The stream jumped to a new range: both tracks' times may start again and the file's go on after the last, and
     * the video's frames wait for a key frame, as those before it refer to pictures of before the jump.
     */
    void jump();
    /**
     * Ends the file, waits until the muxer has written it whole and gives it its name; TRPLAYER_OK, or the error
     * that left it incomplete and removed (stopped already: TRPLAYER_ERR_STATE).
     */
    unsigned int stop();
    ~Recorder();

    /** How the times of a track's buffers become the file's. */
    struct Line {
        GstClockTimeDiff shift = 0;              // added to a buffer's times
        GstClockTime last = GST_CLOCK_TIME_NONE; // the latest time written
        GstClockTime step = 40 * GST_MSECOND;    // the last interval between two buffers
        bool bRestart = false;                   // the next buffer may begin the track's times anew
    };

private:
    static GstBusSyncReply onMessage(GstBus* bus, GstMessage* message, gpointer user);

    std::mutex m_mutex;
    std::unique_ptr<PendingFile> m_file;
    unsigned int m_uiPort = 0;
    GstElement* m_pPipeline = nullptr;
    GstElement* m_pVideo = nullptr;
    GstElement* m_pAudio = nullptr;
    bool m_bStarted = false;
    bool m_bStopped = false;
    bool m_bAwaitKey = false;              // after a jump, until the next key frame
    std::atomic<bool> m_bReporting{false}; // from a good start to the stop, errors go out as run messages
    std::atomic<bool> m_bFailed{false};    // a write failed: what comes is dropped
    Line m_video;
    Line m_audio;
};

/**
 * Under the mutex, once the stream's format is known: has the worker build a pending recording's muxer, which then
 * starts with the frames since the last key frame.
 */
void startPendingRecord(Port& port);
/** Under the mutex: a parsed frame for a recorder that is being built, which takes it first once it starts. */
void holdForRecorder(Port& port, GstBuffer* frame, bool video, bool key);

/** Local files (file.cpp). */
class FilePlayer {
public:
    static std::unique_ptr<FilePlayer> open(Port& port, const std::string& path, unsigned int& error);
    ~FilePlayer();
    bool start(void* window, unsigned int& error);
    bool pause(bool pause, unsigned int& error);
    bool speed(int speed, unsigned int& error);
    /**
     * The position in seconds. While a start, a speed change or a seek settles, the pipeline cannot tell it: the
     * position that it last told, or the seek's target, stands in.
     */
    bool position(unsigned int& seconds, unsigned int& error);
    bool seek(unsigned int seconds, unsigned int& error);
    unsigned int length() const { return m_uiLength; }
    GstElement* pipeline() const { return m_pPipeline; }

    /** What the file's video is, as its demuxer and decoder took it at the open; fixed for the file's life. */
    struct Video {
        int iCodec = -1; // TRPLAYER_VIDEO_*, or -1 for another codec or none
        int iWidth = 0;  // 0: no video
        int iHeight = 0;
        int iFrameRate = 0; // the track's nominal rate, rounded; 0 when it states none
        int iBitRate = 0;   // bits per second of the whole file over its length; 0 when the length is unknown
    };
    const Video& video() const { return m_video; }

private:
    GstElement* pictureSink(void* window);
    void describe(const std::string& path, gint64 duration);
    Port* m_pPort = nullptr;
    GstElement* m_pPipeline = nullptr;
    unsigned int m_uiLength = 0;
    double m_dRate = 1.0;
    std::atomic<gint64> m_llLastPosition{0}; // ns
    Video m_video;
};

/** Writes a decoded sample as JPEG (mode 0) or BMP (mode 1). */
unsigned int writePicture(GstSample* sample, const std::string& path, int mode);

/** Drops pipelines outside every lock. */
void dropAll(std::deque<GstElement*>& drop);
/** Drops them on the worker, for a stream thread that cannot wait for itself; the port lives until then. */
void dropLater(Port& port, std::deque<GstElement*>& drop);

} // namespace trplayer
