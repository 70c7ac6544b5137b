// A port's raw, parsed-video and parsed-audio callbacks, handed out in order by a thread of the port's own, so that
// the threads that receive the streams never wait for the application.

#include "platform/player/stream.h"

#include <pthread.h>

namespace trplayer {

namespace {

std::size_t sizeOf(const CallbackQueue::Item& item)
{
    return item.buffer ? gst_buffer_get_size(item.buffer) : item.packet.size();
}

void release(CallbackQueue::Item& item)
{
    if (item.buffer)
        gst_buffer_unref(item.buffer);
    item.buffer = nullptr;
}

// The port's callback of the item's kind, as it is now: null when it is no longer the one that the item was queued
// for (removed, or replaced by one that starts at a key frame of its own).
template <typename F>
Callback<F> current(Port& port, Callback<F> Port::*member, const CallbackQueue::Item& item)
{
    std::lock_guard<std::mutex> lock(port.mutex);
    Callback<F> callback = port.*member;
    if (reinterpret_cast<void*>(callback.pfn) != item.pfn || callback.pUser != item.pUser)
        callback.pfn = nullptr;
    return callback;
}

void hand(Port& port, const CallbackQueue::Item& item)
{
    switch (item.kind) {
    case CallbackQueue::Kind::Raw: {
        const auto raw = current(port, &Port::sourceCb, item);
        if (raw.pfn && enter(port)) {
            raw.pfn(port.uiId, reinterpret_cast<const std::uint8_t*>(item.packet.data()),
                    static_cast<unsigned int>(item.packet.size()), TRPLAYER_DATA_RTP, raw.pUser, 0);
            leave(port);
        }
        return;
    }
    case CallbackQueue::Kind::Video: {
        const auto parse = current(port, &Port::parseVideoCb, item);
        GstMapInfo map;
        if (!parse.pfn || !enter(port))
            return;
        if (gst_buffer_map(item.buffer, &map, GST_MAP_READ)) {
            const tagPlayerParseVideoData data{map.data,
                                               static_cast<std::uint32_t>(map.size),
                                               item.bKey ? 1u : 0u,
                                               item.uiCodec,
                                               item.uiWidth,
                                               item.uiHeight,
                                               millisOf(item.buffer)};
            parse.pfn(port.uiId, &data, parse.pUser, 0);
            gst_buffer_unmap(item.buffer, &map);
        }
        leave(port);
        return;
    }
    case CallbackQueue::Kind::Audio: {
        const auto parse = current(port, &Port::parseAudioCb, item);
        GstMapInfo map;
        if (!parse.pfn || !enter(port))
            return;
        if (gst_buffer_map(item.buffer, &map, GST_MAP_READ)) {
            const tagPlayerParseAudioData data{map.data, static_cast<std::uint32_t>(map.size), item.uiCodec,
                                               item.uiRate, millisOf(item.buffer)};
            parse.pfn(port.uiId, &data, parse.pUser, 0);
            gst_buffer_unmap(item.buffer, &map);
        }
        leave(port);
        return;
    }
    }
}

} // namespace

CallbackQueue::~CallbackQueue()
{
    for (Item& item : m_items)
        release(item);
    if (m_thread.joinable()) // the port goes down on its own thread, after the stop let that thread be
        m_thread.detach();
}

void CallbackQueue::push(Port& port, Item item)
{
    bool report = false;
    bool drop = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto now = std::chrono::steady_clock::now();
        const bool video = item.kind == Kind::Video || (item.kind == Kind::Raw && item.bVideo);
        bool& waitKey = item.kind == Kind::Raw ? m_bRawWaitKey : m_bVideoWaitKey;
        if (m_bStopped) {
            drop = true;
        } else if (!item.bHead) {
            // The application has fallen behind by the bound: what comes is dropped until it catches up, and video up
            // to a key frame, so that no frame reaches it without those it refers to.
            const bool full =
                !m_items.empty() && (m_bytes + sizeOf(item) > kBytes || now - m_items.front().queued > kAge);
            if (full) {
                drop = true;
                if (video)
                    waitKey = true;
            } else if (video && waitKey && !item.bKey) {
                drop = true;
            } else if (video && item.bKey) {
                waitKey = false;
            }
            if (drop) {
                ++m_ullDropped;
                if (!m_bReported || now - m_lastReport >= std::chrono::seconds(1)) {
                    m_bReported = report = true;
                    m_lastReport = now;
                }
            }
        }
        if (!drop) {
            item.queued = now;
            m_bytes += sizeOf(item);
            m_items.push_back(std::move(item));
            if (!m_thread.joinable())
                m_thread = std::thread(&CallbackQueue::run, this, port.shared_from_this());
            else
                m_cv.notify_one();
        }
    }
    if (drop)
        release(item);
    if (report)
        runMessage(port.uiId, TRPLAYER_ERR_FRAMES_DROPPED);
}

void CallbackQueue::run(std::shared_ptr<Port> port)
{
    pthread_setname_np(pthread_self(), "tavrin-deliver");
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [&] { return m_bStopped || !m_items.empty(); });
        if (m_bStopped)
            break;
        Item item = std::move(m_items.front());
        m_items.pop_front();
        m_bytes -= sizeOf(item);
        lock.unlock();
        hand(*port, item);
        release(item);
        lock.lock();
    }
    for (Item& item : m_items)
        release(item);
    m_items.clear();
    m_bytes = 0;
    m_bEnded = true;
    m_cvEnded.notify_all();
    lock.unlock();
    // The port may go down here, with this thread's hold, when its close left the thread to end on its own.
    port.reset();
}

void CallbackQueue::stop(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_bStopped = true;
    m_cv.notify_all();
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id()) {
        // A callback closes its own port: the thread ends once it has returned.
        m_thread.detach();
        return;
    }
    const auto ended = [&] { return m_bEnded; };
    if (deadline == std::chrono::steady_clock::time_point::max())
        m_cvEnded.wait(lock, ended);
    else if (!m_cvEnded.wait_until(lock, deadline, ended)) {
        // A callback that does not return is left to its thread, which hands out nothing more.
        for (Item& item : m_items)
            release(item);
        m_items.clear();
        m_bytes = 0;
        m_thread.detach();
        return;
    }
    lock.unlock();
    m_thread.join();
}

} // namespace trplayer
