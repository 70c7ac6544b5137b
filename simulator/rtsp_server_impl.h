// What an RtspServer holds, shared by its own calls (rtsp_server.cpp) and by the hooks that see each client's
// requests (rtsp_server_hooks.cpp).
//
// The owner's calls set the server up, mount, switch and read. The hooks run on the server's main loop, which has a
// thread of its own, or on a thread of the server's pool for each client once clients are served apart; a client
// that the server dropped holds a reference (taken from `self`), so its hooks may still run after the server went.
// The voice sink runs on its media's streaming thread, a key-frame call on its holder's. The atomics are switches
// that the owner sets and counts that it reads. The mutex guards the records, checks and holds that follow it; the
// mount holders and their key-frame calls among them are changed only by the owner's calls, without it.
#pragma once

#include "simulator/rtsp_server.h"

#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sim {

struct RtspServer::Impl {
    std::string address;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GstRTSPServer* server = nullptr;
    GstRTSPAuth* auth = nullptr;
    std::thread thread;
    int port = 0;
    std::atomic<long long> voiceBytes{0};
    std::atomic<int> lingerMs{0};
    std::atomic<bool> noRtpInfo{false};
    std::atomic<int> holdPlayMs{0};
    std::atomic<int> pausesAnswered{0};
    std::atomic<bool> normalSpeedOnly{false};
    std::weak_ptr<Impl> self;

    mutable std::mutex mutex; // guards what follows
    std::string voice;
    // A recording: when it began, and the gap in its footage (none when its length is 0).
    struct Recording {
        long long begin = 0;
        long long gapAt = 0;
        unsigned gapSeconds = 0;
    };
    std::map<std::string, Recording> recordings; // by path
    Recording nextGap;                           // what recordingGap() set for the recordings mounted next
    std::vector<std::string> clips;              // paths played on demand, in npt only
    std::vector<std::string> voiceMounts;        // paths with a back channel
    std::vector<Play> plays;
    std::vector<std::string> describes;
    std::function<bool(const std::string&)> describeCheck;
    std::vector<std::string> transports;
    std::vector<std::string> authorizations;
    std::vector<Required> requirements;
    std::vector<std::string> rtpInfos;
    bool hung = false;
    bool gone = false; // the server is going: nothing is held back any more
    std::condition_variable cvHung;
    std::vector<std::pair<GstPad*, gulong>> blocked;
    // The clients that keep the running mounts' pipelines playing, and what each calls at a key frame.
    std::vector<GstElement*> mountHolders;
    std::vector<std::unique_ptr<std::function<void()>>> keyFrameCalls;
    std::map<std::string, std::function<void()>> playCalls; // by path
};

/** Connects the request hooks to a client of the server as it connects; `user` is the server's Impl. */
void onClientConnected(GstRTSPServer*, GstRTSPClient* client, gpointer user);

/** Puts the replay extension on the first packet of each frame that `media` (a recording's) sends (rtsp_replay.cpp). */
void stampReplayTimes(GstRTSPMedia* media, const RtspServer::Impl::Recording& recording);
/** The CSeq of the PLAY that `media` answers now, for the extension of what it sends from then on. */
void notePlayCseq(GstRTSPMedia* media, unsigned cseq);

} // namespace sim
