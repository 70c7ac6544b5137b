// The ports' raw, parsed-video and parsed-audio callbacks, handed out in order by the player's delivery threads, so
// that the threads that receive the streams never wait for the application, nor one stream's callback for another's.

#include "platform/player/stream.h"

#include "base/turn_end.h"

#include <pthread.h>

#include <list>

namespace trplayer {

namespace {

using Clock = std::chrono::steady_clock;

// A thread of the ports' turns that is idle this long ends, unless it is the last one.
constexpr std::chrono::seconds kIdle{5};

std::size_t sizeOf(const CallbackQueue::Item& item)
{
    return item.packet.size();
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
        if (parse.pfn && enter(port)) {
            const tagPlayerParseVideoData data{reinterpret_cast<const std::uint8_t*>(item.packet.data()),
                                               static_cast<std::uint32_t>(item.packet.size()),
                                               item.bKey ? 1u : 0u,
                                               item.uiCodec,
                                               item.uiWidth,
                                               item.uiHeight,
                                               item.llTimeMs};
            parse.pfn(port.uiId, &data, parse.pUser, 0);
            leave(port);
        }
        return;
    }
    case CallbackQueue::Kind::Audio: {
        const auto parse = current(port, &Port::parseAudioCb, item);
        if (parse.pfn && enter(port)) {
            const tagPlayerParseAudioData data{reinterpret_cast<const std::uint8_t*>(item.packet.data()),
                                               static_cast<std::uint32_t>(item.packet.size()), item.uiCodec,
                                               item.uiRate, item.llTimeMs};
            parse.pfn(port.uiId, &data, parse.pUser, 0);
            leave(port);
        }
        return;
    }
    }
}

// One delivery thread.
struct Deliverer {
    std::thread thread;
    Clock::time_point since; // the start of the turn that it runs; the epoch while it has none
    bool bLeft = false;      // given up by the clean-up while a callback held it: it ends when that returns
    bool bEnded = false;
};

// The delivery threads and the ports that wait for their turn. Never freed: a thread given up may come back to it.
struct Pool {
    std::mutex mutex; // taken inside a port's queue's, never around it
    std::condition_variable cv;
    std::condition_variable cvEnded;
    std::deque<std::shared_ptr<Port>> ready;
    std::list<std::shared_ptr<Deliverer>> threads;
    std::list<std::shared_ptr<Deliverer>> ended; // idle ones that ended, to be joined
    int iIdle = 0;
    bool bStopping = false;
};

Pool& pool()
{
    static Pool* s_pPool = new Pool;
    return *s_pPool;
}

thread_local Deliverer* t_pDeliverer = nullptr;

// The port whose hand-out the turn that this thread runs has put off to its end.
thread_local std::shared_ptr<Port> t_pDeferred;

void handTurnEnd(bool bHere)
{
    std::shared_ptr<Port> port = std::move(t_pDeferred);
    if (port)
        port->callbacks.handDeferred(*port, bHere);
}

void run(std::shared_ptr<Deliverer> self);

// Starts another thread when a port waits and every thread has been in a callback for kLong. Under the pool's mutex.
void growIfHeld(Pool& all, Clock::time_point now)
{
    if (all.ready.empty() || all.iIdle > 0 || all.bStopping)
        return;
    for (const auto& deliverer : all.threads)
        if (deliverer->since == Clock::time_point{} || now - deliverer->since < CallbackQueue::kLong)
            return;
    for (auto& gone : all.ended)
        gone->thread.join(); // it has let go of the mutex for good
    all.ended.clear();
    auto deliverer = std::make_shared<Deliverer>();
    deliverer->thread = std::thread(run, deliverer);
    all.threads.push_back(std::move(deliverer));
}

// Gives `port` its next turn; under its queue's mutex. True when an idle thread is to be woken, which the caller
// does once it holds no lock (woken under one, the thread would only wait for it).
bool schedule(std::shared_ptr<Port> port)
{
    Pool& all = pool();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.ready.push_back(std::move(port));
    if (all.iIdle > 0)
        return true;
    growIfHeld(all, Clock::now());
    return false;
}

void run(std::shared_ptr<Deliverer> self)
{
    pthread_setname_np(pthread_self(), "tavrin-deliver");
    t_pDeliverer = self.get();
    Pool& all = pool();
    std::unique_lock<std::mutex> lock(all.mutex);
    while (!self->bLeft) {
        if (all.ready.empty()) {
            if (all.bStopping)
                break;
            // The last thread waits without a time-out: a timer armed and cancelled at every frame would cost more
            // than the frame's hand-over itself.
            const auto work = [&] { return !all.ready.empty() || all.bStopping; };
            bool woken = true;
            ++all.iIdle;
            if (all.threads.size() > 1)
                woken = all.cv.wait_for(lock, kIdle, work);
            else
                all.cv.wait(lock, work);
            --all.iIdle;
            if (!woken && all.threads.size() > 1 && !all.bStopping) {
                all.threads.remove(self);
                all.ended.push_back(self);
                return;
            }
            continue;
        }
        std::shared_ptr<Port> port = std::move(all.ready.front());
        all.ready.pop_front();
        self->since = Clock::now();
        lock.unlock();
        port->callbacks.handOne(*port);
        port.reset();
        lock.lock();
        self->since = Clock::time_point{};
    }
    self->bEnded = true;
    all.cvEnded.notify_all();
}

} // namespace

CallbackQueue::~CallbackQueue() = default;

void CallbackQueue::push(Port& port, Item item)
{
    bool report = false;
    bool drop = false;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto now = Clock::now();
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
            if (!m_bScheduled) {
                m_bScheduled = true;
                if (now >= m_slowUntil && ns_OstrelDEV::TurnEnd::defer(&handTurnEnd))
                    t_pDeferred = port.shared_from_this();
                else
                    wake = schedule(port.shared_from_this());
            } else {
                // Its turn waits, or its callback runs: a callback of another port may be holding every thread.
                Pool& all = pool();
                std::lock_guard<std::mutex> guard(all.mutex);
                growIfHeld(all, now);
            }
        }
    }
    if (wake)
        pool().cv.notify_one();
    if (report)
        runMessage(port.uiId, TRPLAYER_ERR_FRAMES_DROPPED);
}

void CallbackQueue::handOne(Port& port)
{
    Item item;
    bool have = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bStopped && !m_items.empty()) {
            item = std::move(m_items.front());
            m_items.pop_front();
            m_bytes -= sizeOf(item);
            have = true;
        }
    }
    const auto start = Clock::now();
    if (have)
        hand(port, item);
    const bool slow = have && Clock::now() - start >= kLong;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (slow)
            m_slowUntil = Clock::now() + kSlow;
        if (!m_bStopped && !m_items.empty())
            wake = schedule(port.shared_from_this()); // behind the ports that wait
        else
            m_bScheduled = false;
    }
    if (wake)
        pool().cv.notify_one();
}

void CallbackQueue::handDeferred(Port& port, bool bHere)
{
    bool wake = false;
    for (;;) {
        Item item;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_bStopped || m_items.empty()) {
                m_bScheduled = false;
                break;
            }
            if (!bHere || Clock::now() < m_slowUntil) {
                wake = schedule(port.shared_from_this());
                break;
            }
            item = std::move(m_items.front());
            m_items.pop_front();
            m_bytes -= sizeOf(item);
        }
        const auto start = Clock::now();
        hand(port, item);
        const auto end = Clock::now();
        if (end - start >= kLong) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_slowUntil = end + kSlow;
        }
    }
    if (wake)
        pool().cv.notify_one();
}

void CallbackQueue::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStopped = true;
    m_items.clear();
    m_bytes = 0;
}

void stopDeliveries(Clock::time_point deadline)
{
    Pool& all = pool();
    std::deque<std::shared_ptr<Port>> ready;
    std::list<std::shared_ptr<Deliverer>> threads;
    std::list<std::shared_ptr<Deliverer>> ended;
    {
        std::unique_lock<std::mutex> lock(all.mutex);
        all.bStopping = true;
        all.cv.notify_all();
        ready.swap(all.ready); // every port is closed: nothing of theirs is handed out
        const auto done = [&] {
            for (const auto& deliverer : all.threads)
                if (!deliverer->bEnded && deliverer.get() != t_pDeliverer)
                    return false;
            return true;
        };
        if (deadline == Clock::time_point::max())
            all.cvEnded.wait(lock, done);
        else
            all.cvEnded.wait_until(lock, deadline, done);
        for (auto& deliverer : all.threads) {
            if (deliverer->bEnded) {
                threads.push_back(deliverer);
            } else {
                // A callback that has not returned (or this one) keeps its thread, which then ends.
                deliverer->bLeft = true;
                deliverer->thread.detach();
            }
        }
        all.threads.clear();
        ended.swap(all.ended);
        all.bStopping = false;
    }
    for (auto* list : {&threads, &ended})
        for (auto& deliverer : *list)
            deliverer->thread.join();
}

} // namespace trplayer
