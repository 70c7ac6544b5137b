// What the player, the media module and the RTMP library share: GStreamer's one-time start, the one number space
// of stream sessions, the worker thread that reports errors, and the records that travel beside the stream data.
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace trgst {

/**
 * Starts GStreamer on the first call; later calls only report whether that worked. It is never shut down. Each call
 * that finds it started also routes its messages (routeLog).
 */
bool ensureStarted();

/** The next stream-session number: never 0, never handed out twice in the process. */
std::uint32_t nextSessionNumber();

/**
 * Runs `job` on the layer's worker thread, in order with every job posted before. Errors are reported from
 * there, so that a callback may stop its own session, and so that no stream thread waits on the application.
 * The thread starts with the first job after it has ended; with no holder (holdWorker) it ends once the queue has run.
 */
void post(std::function<void()> job);

/** Waits until every job posted before this call has run (at once when called from the worker itself). */
void drain();

/** True on the worker thread. */
bool onWorker();

/**
 * Keeps the worker's thread, once a job has started it, until the matching releaseWorker: each stream module holds
 * it from its Init to its Cleanup, and an RTMP stream while it is open.
 */
void holdWorker();

/**
 * Lets go of one hold. The last one runs every job queued (and those that they post), ends the thread and joins it
 * before it returns. Called from a job on the worker itself it cannot wait: the thread ends on its own once that job
 * and the queue have run, unless a hold is taken again meanwhile.
 */
void releaseWorker();

/** Owns one reference of a GStreamer object. */
template <typename T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* object) : m_pObject(object) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref(Ref&& other) noexcept : m_pObject(other.release()) {}
    Ref& operator=(Ref&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    ~Ref() { reset(); }
    T* get() const { return m_pObject; }
    T* release()
    {
        T* object = m_pObject;
        m_pObject = nullptr;
        return object;
    }
    void reset(T* object = nullptr)
    {
        if (m_pObject)
            gst_object_unref(m_pObject);
        m_pObject = object;
    }
    explicit operator bool() const { return m_pObject != nullptr; }

private:
    T* m_pObject = nullptr;
};

/**
 * Builds a pipeline from a description made only of the layer's own texts. Outside text (an address, a path)
 * never goes into a description: it is set as a property afterwards.
 */
GstElement* makePipeline(const std::string& description, std::string& error);

/**
 * Runs the streaming threads of `pipeline` (made with makePipeline, which does this, or by hand) on the layer's own
 * threads rather than GStreamer's shared ones, so that joinStreamThreads sees them end, and claims it as the layer's
 * for the log (claimPipeline). A sync handler that drops messages hides them from this: it calls takeStreamThread
 * with each message first.
 */
void ownThreads(GstElement* pipeline);

/**
 * Gives the task that a stream-status message announces (posted as a pipeline creates it) the layer's threads, and
 * tells the log which thread posted the message (notePoster).
 */
void takeStreamThread(GstMessage* message);

/**
 * Waits up to `limit` until every streaming thread of the layer's pipelines (but the calling thread, if it is one)
 * has ended, and joins them; a pipeline that never stops keeps its threads.
 */
void joinStreamThreads(std::chrono::milliseconds limit);

/** Takes the pipeline to NULL and drops it; waits for its threads. Null does nothing. */
void dropPipeline(GstElement* pipeline);

/**
 * Records that the media module puts beside the RTP packets of a session, in order with them. An RTP packet
 * always starts with version 2, so a first byte of 0 can never be one.
 */
namespace side {
constexpr std::uint8_t kMark[4] = {0x00, 'T', 'R', 'S'};
enum Kind : std::uint8_t {
    kCaps = 'C',   ///< payload type byte (0x80 added for the video track), then the track's caps as text ending in 0
    kFlush = 'F',  ///< the position jumped: what is buffered is stale
    kEnd = 'E',    ///< the stream has ended
    kClock = 'T',  ///< the recording's time of the packets that follow: seconds since 1900 as decimal text; empty
                   ///< when the stream's own times are the position again
    kPacket = 'P', ///< 'V' or 'A', then an RTP packet of that track: for tracks that share their payload type
};
/** Builds a record of `kind`, with `body` after the kind byte. */
std::string make(Kind kind, const std::string& body = std::string());
/** True when `data` is a side record; `kind` and `body` then describe it. */
bool parse(const std::uint8_t* data, std::size_t length, Kind& kind, std::string& body);
} // namespace side

} // namespace trgst
