// The voice back channel: its codec and the RTP packets of voice sent through rtspsrc.

#include "platform/media/session.h"

namespace trgst::rm {

} // namespace trgst::rm

namespace trgst {

using namespace rm;

int backchannelCodec(std::uint32_t id)
{
    std::shared_ptr<Session> session = findSession(id);
    if (!session)
        return 0;
    std::lock_guard<std::mutex> lock(session->mutex);
    return session->iBackchannel >= 0 ? session->iBackchannelCodec : 0;
}

bool pushBackchannel(std::uint32_t id, GstSample* sample)
{
    std::shared_ptr<Session> session = findSession(id);
    if (!session || session->bStopping)
        return false;
    int stream;
    {
        std::lock_guard<std::mutex> lock(session->mutex);
        stream = session->iBackchannel;
    }
    if (stream < 0)
        return false;
    // The voice pipeline's thread sends while a stop of the session may tear rtspsrc down.
    GstElement* source = sourceRef(*session);
    if (!source)
        return false;
    GstFlowReturn result = GST_FLOW_ERROR;
    // rtspsrc takes the reference it is given.
    g_signal_emit_by_name(source, "push-backchannel-sample", static_cast<guint>(stream), gst_sample_ref(sample),
                          &result);
    gst_object_unref(source);
    return result == GST_FLOW_OK;
}

} // namespace trgst
