// The voice back channel: its codec, and the RTP packets of voice sent on its interleaved channel; and the reorder
// latency that the player sets.

#include "platform/media/session.h"

namespace trgst {

using namespace rm;

int backchannelCodec(std::uint32_t id)
{
    std::shared_ptr<Session> session = findSession(id);
    if (!session)
        return 0;
    std::lock_guard<std::mutex> lock(session->mutex);
    return session->iBackchannelCodec;
}

bool pushBackchannel(std::uint32_t id, GstSample* sample)
{
    std::shared_ptr<Session> session = findSession(id);
    if (!session || session->bStopping || session->bLost || backchannelCodec(id) == 0)
        return false;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ))
        return false;
    std::string packet(reinterpret_cast<const char*>(map.data), map.size);
    gst_buffer_unmap(buffer, &map);
    std::weak_ptr<Session> weak = session;
    // The voice thread sends while the loop owns the connection: the packet goes out from there.
    return module().loop.post([weak, packet] {
        if (auto held = weak.lock())
            if (held->client)
                held->client->sendBackchannel(reinterpret_cast<const std::uint8_t*>(packet.data()), packet.size());
    });
}

bool setReorderLatency(std::uint32_t id, unsigned int milliseconds)
{
    std::shared_ptr<Session> session = findSession(id);
    if (!session || session->bStopping)
        return false;
    std::weak_ptr<Session> weak = session;
    if (!module().loop.post([weak, milliseconds] {
            if (auto held = weak.lock())
                if (held->client)
                    held->client->setReorderLatency(milliseconds);
        }))
        return false;
    RMLOG(2, "RTSP session %u: reorder latency %u ms", id, milliseconds);
    return true;
}

} // namespace trgst
