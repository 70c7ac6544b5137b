// What a simulated ONVIF device pushes: Notify to its subscribers' consumers, and messages for its pull points.

#include <algorithm>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "simulator/onvif_addressing.h"
#include "simulator/onvif_device_impl.h"
#include "simulator/onvif_events.h"
#include "simulator/soap_xml.h"

namespace sim {

// Delivers events in two ways: notify and signalMotion post to the consumers of live
// subscriptions, and queueForPullPoints stores messages until they are pulled. Subscriptions, pull
// points and delivery counts are shared state behind impl_->lock. That mutex is not recursive, so
// methods that take it must not be called while it is held, and posts are made with it released.
// signalMotion serves both ways from one motion message.
EventSubscription OnvifDevice::subscription() const
{
    const std::vector<EventSubscription> all = subscriptions();
    if (!all.empty())
        return all.back();
    EventSubscription none;
    std::lock_guard<std::mutex> guard(impl_->lock);
    none.number = impl_->model.subscriptionCount;
    return none;
}

std::vector<EventSubscription> OnvifDevice::subscriptions() const
{
    // Works on copies, so that callers can post to the consumers without holding the lock.
    std::lock_guard<std::mutex> guard(impl_->lock);
    const long long now = std::time(nullptr);
    std::vector<EventSubscription> out;
    // A subscription ends at its end second, not after it: with end equal to now it is already
    // left out. Expired entries are skipped here, not erased.
    for (const auto& entry : impl_->model.subscriptions)
        if (entry.second.end > now)
            out.push_back(entry.second);
    return out;
}

int OnvifDevice::notify(const std::vector<std::string>& messages)
{
    const std::vector<EventSubscription> all = subscriptions();
    // One subscription has to take the topics of all the messages, since they travel in a single
    // envelope. An empty message list fits any subscription.
    const auto takesAll = [&](const EventSubscription& subscription) {
        return std::all_of(messages.begin(), messages.end(), [&](const std::string& message) {
            return topicTaken(subscription.topics, messageTopic(message));
        });
    };
    // Searches from the back, so the last fitting subscription in the list wins and only that one
    // is posted to. With none, the result is -1 and nothing is counted.
    const auto newest = std::find_if(all.rbegin(), all.rend(), takesAll);
    if (newest == all.rend())
        return -1;
    const int status =
        postNotify(newest->consumer, notifyEnvelope(messages),
                   impl_->config.model.standard ? NotifyFraming::Chunked : NotifyFraming::Length, "Notify", address());
    // Locked only after the post has returned, so a slow consumer does not hold up other threads
    // that need the model.
    std::lock_guard<std::mutex> guard(impl_->lock);
    ++impl_->notified.sent;
    if (status < 200 || status > 299)
        ++impl_->notified.failed;
    return status;
}

NotifyCount OnvifDevice::notifications() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->notified;
}

int OnvifDevice::signalMotion(bool state, const std::string& source)
{
    std::string message;
    bool standard = false;
    {
        std::lock_guard<std::mutex> guard(impl_->lock);
        DeviceModel& model = impl_->model;
        standard = model.standard;
        // The caller's source wins, then the first video source of the model, then "000" for a
        // model without sources.
        const std::string named = !source.empty()              ? source
                                  : model.videoSources.empty() ? "000"
                                                               : model.videoSources.front();
        message = motionMessage(state, eventTimeNow(), named);
    }
    // The lock was released with the block above, which matters because this call and
    // subscriptions() both take it. Pull points get the message with an empty subscription
    // reference; pushed ones are wrapped again for each subscription with its own.
    queueForPullPoints(notificationMessage("", kMotionTopic, message));
    int result = -1;
    bool anyFailed = false;
    for (const EventSubscription& subscription : subscriptions()) {
        if (!topicTaken(subscription.topics, kMotionTopic))
            continue;
        std::string notify = notifyEnvelope({notificationMessage(subscription.reference, kMotionTopic, message)});
        if (standard) {
            // A strict device addresses its Notify too, and says who sent it.
            constexpr const char* kOpen = "xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\" env:mustUnderstand=";
            // kOpen stops right after the equals sign, so each header has to add its own quoted
            // value and the closing bracket.
            notify = withHeaders(notify, std::string("<wsa5:Action ") + kOpen +
                                             "\"true\">http://docs.oasis-open.org/wsn/bw-2/NotificationConsumer/"
                                             "Notify</wsa5:Action><wsa5:To " +
                                             kOpen + "\"1\">" + xmlEscape(subscription.consumer) +
                                             "</wsa5:To><wsa5:From " + kOpen + "\"true\"><wsa5:Address>" +
                                             xmlEscape(deviceUrl()) + "</wsa5:Address></wsa5:From>");
        }
        const int status = postNotify(subscription.consumer, notify,
                                      standard ? NotifyFraming::Chunked : NotifyFraming::Length, "Notify", address());
        std::lock_guard<std::mutex> guard(impl_->lock);
        ++impl_->notified.sent;
        const bool failed = status < 200 || status > 299;
        if (failed)
            ++impl_->notified.failed;
        // Keeps the first failing status, or the last one if none failed: 200, 500, 200 returns
        // 500. Without a subscription for the topic the result stays -1.
        if (!anyFailed)
            result = status;
        anyFailed = anyFailed || failed;
    }
    return result;
}

void OnvifDevice::queueForPullPoints(const std::string& notificationMessage)
{
    const std::string topic = messageTopic(notificationMessage);
    {
        std::lock_guard<std::mutex> guard(impl_->lock);
        for (auto& entry : impl_->model.pullPoints)
            if (topicTaken(entry.second.topics, topic))
                entry.second.pending.push_back(notificationMessage);
    }
    // Notified after the lock is released, so that a woken thread does not run straight into a
    // mutex that is still held.
    impl_->changed.notify_all();
}

std::map<int, PullPoint> OnvifDevice::pullPoints() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->model.pullPoints;
}

} // namespace sim
