// Sound of a port's audio track, and voice to the device through the media module's back channel.

#include "platform/player/port.h"

#include "platform/media/rm_attach.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>

#include <cstring>

namespace trplayer {

namespace {

// Runs `action` under the port's mutex, then brings decoding and the sound volume in line with
// whatever it changed, so the setters below only store a value. The getters pass through here too
// and cause the same refresh. An unknown port returns 0 without running the action.
template <typename F>
int onStream(unsigned int id, F action)
{
    std::shared_ptr<Port> port = findPort(id);
    if (!port)
        return 0;
    // Filled under the mutex and worked off after it is released: `drop` takes pipelines to be
    // stopped, `builds` those to be made.
    std::deque<GstElement*> drop;
    std::vector<Build> builds;
    int result;
    {
        std::lock_guard<std::mutex> lock(port->mutex);
        result = action(*port);
        updateDecoding(*port, drop, builds);
        // A closed sound plays at volume 0 while iVolume keeps its value, so opening it again
        // restores the level. For example, 128 gives 128 / 255.0, about 0.5, and 255 gives 1.0.
        if (port->pSoundVolume)
            g_object_set(port->pSoundVolume, "volume", port->bSoundOpen ? port->iVolume / 255.0 : 0.0, "mute",
                         port->bMuted, nullptr);
    }
    dropAll(drop);
    buildDecoding(*port, std::move(builds));
    return result;
}

} // namespace

} // namespace trplayer

using namespace trplayer;

int TRPlayer_OpenSound(unsigned int uiPort)
{
    return onStream(uiPort, [](Port& port) {
        port.bSoundOpen = true;
        return 1;
    });
}

// Closing is strict where opening is not: a second close fails with TRPLAYER_ERR_STATE, while a
// second open succeeds and changes nothing.
int TRPlayer_CloseSound(unsigned int uiPort)
{
    return onStream(uiPort, [](Port& port) {
        if (!port.bSoundOpen)
            return fail(TRPLAYER_ERR_STATE);
        port.bSoundOpen = false;
        return 1;
    });
}

int TRPlayer_SetSoundVolume(unsigned int uiPort, int iVolume)
{
    if (iVolume < 0 || iVolume > 255)
        return fail(TRPLAYER_ERR_PARAM);
    // Accepted while the sound is closed as well; the level is then heard from the next
    // TRPlayer_OpenSound.
    return onStream(uiPort, [iVolume](Port& port) {
        port.iVolume = iVolume;
        return 1;
    });
}

int TRPlayer_GetSoundVolume(unsigned int uiPort, int* piVolume)
{
    if (!piVolume)
        return fail(TRPLAYER_ERR_PARAM);
    return onStream(uiPort, [piVolume](Port& port) {
        *piVolume = port.iVolume;
        return 1;
    });
}

int TRPlayer_SetSoundQuietStatus(unsigned int uiPort, int iQuiet)
{
    return onStream(uiPort, [iQuiet](Port& port) {
        // Muting is kept apart from volume and from the open state, so lifting it brings back the
        // level set before.
        port.bMuted = iQuiet != 0;
        return 1;
    });
}

int TRPlayer_GetSoundQuietStatus(unsigned int uiPort, int* piQuiet)
{
    if (!piQuiet)
        return fail(TRPLAYER_ERR_PARAM);
    return onStream(uiPort, [piQuiet](Port& port) {
        *piQuiet = port.bMuted ? 1 : 0;
        return 1;
    });
}

namespace trplayer {

namespace {

GstFlowReturn onVoicePacket(GstAppSink* sink, gpointer user)
{
    // The user pointer carries the session number itself, not an address. This handler therefore
    // needs neither the port nor its mutex, and packets keep flowing while another call holds that
    // mutex.
    const auto session = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(user));
    GstSample* sample = gst_app_sink_pull_sample(sink);
    // No sample comes once the sink has stopped or reached its end; the flow return then ends the
    // streaming.
    if (!sample)
        return GST_FLOW_FLUSHING;
    trgst::pushBackchannel(session, sample);
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// The samples being sent, as they go to the encoder, for the voice data callback.
GstFlowReturn onVoiceWave(GstAppSink* sink, gpointer user)
{
    Port& port = *static_cast<Port*>(user);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_FLUSHING;
    // The callback is copied under the mutex and called without it, because a callback that calls
    // back into a function locking the same port would otherwise deadlock.
    Callback<PLAYER_WAVE_CALLBACK> voice;
    {
        std::lock_guard<std::mutex> lock(port.mutex);
        voice = port.voiceCb;
    }
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (voice.pfn && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        // leave() may only follow an enter() that succeeded; when enter() refuses, the samples are
        // skipped and the stream goes on.
        if (enter(port)) {
            // The data points into the mapped buffer, so it is valid only until the callback
            // returns. The 8000 must match the rate that makeVoice fixes in its pipeline
            // description.
            const tagPlayerWaveData data{map.data, static_cast<std::uint32_t>(map.size), 8000};
            voice.pfn(port.uiId, &data, voice.pUser, 0);
            leave(port);
        }
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// True when the microphone delivers within a second: without a device the automatic source may still open one
// that never sends.
bool hasMicrophone(GstElement* pipeline)
{
    struct First {
        std::mutex mutex;
        std::condition_variable cv;
        bool bSeen = false;
    };
    auto* first = new First;
    // The probe sits at the last sink of the sending branch, so a buffer seen there has already
    // passed conversion, encoder and payloader.
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    gst_pad_add_probe(
        pad, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad*, GstPadProbeInfo*, gpointer user) {
            auto* seen = static_cast<First*>(user);
            std::lock_guard<std::mutex> lock(seen->mutex);
            seen->bSeen = true;
            seen->cv.notify_all();
            return GST_PAD_PROBE_REMOVE;
        },
        first, [](gpointer user) { delete static_cast<First*>(user); });
    bool seen;
    {
        std::unique_lock<std::mutex> lock(first->mutex);
        seen = first->cv.wait_for(lock, std::chrono::seconds(1), [first] { return first->bSeen; });
    }
    // Holding the pad keeps the probe, and so `first`, alive until here.
    gst_object_unref(pad);
    gst_object_unref(sink);
    return seen;
}

// Builds the voice pipeline of `mode` (2 pushed samples, else the microphone); a host without a microphone
// sends silence.
GstElement* makeVoice(Port& port, int mode, bool device)
{
    const SoundLibraryLog quiet;
    const bool alaw = port.iVoiceCodec == TRPLAYER_AUDIO_PCMA;
    const bool microphone = mode != 2 && device;
    GstElement* mic = microphone ? openSoundDevice(true) : nullptr;
    // Returning null here lets TRPlayer_OpenVoiceSvc try again with `device` false, which gives
    // the silent source.
    if (microphone && !mic) {
        PLOG(4, "Port %u: no microphone", port.uiId);
        return nullptr;
    }
    // Pushed samples carry no times, so appsrc stamps them as they arrive. For a microphone the
    // text is empty: the description then starts at audioconvert, whose input stays open until the
    // device is linked below.
    const std::string source = mode == 2 ? "appsrc name=src format=time is-live=true do-timestamp=true ! "
                               : device  ? ""
                                         : "audiotestsrc is-live=true wave=silence ! ";
    // Each packet holds 20 ms: 160 samples at 8000 Hz, one byte each in either codec. The tee
    // feeds the packet branch and the wave branch through separate queues. The wave queue is leaky
    // and drops its oldest buffers when 50 are waiting, so a slow callback, or one waiting for the
    // port's mutex, cannot hold up the packets.
    const std::string description =
        source +
        "audioconvert name=convert ! audioresample ! audio/x-raw,format=S16LE,rate=8000,channels=1 ! "
        "volume name=volume ! tee name=t ! queue ! " +
        (alaw ? "alawenc ! rtppcmapay" : "mulawenc ! rtppcmupay") +
        " name=pay min-ptime=20000000 max-ptime=20000000 ! appsink name=sink sync=false enable-last-sample=false "
        "t. ! queue max-size-buffers=50 max-size-bytes=0 max-size-time=0 leaky=downstream ! appsink name=wave "
        "sync=false enable-last-sample=false";
    std::string error;
    GstElement* pipeline = trgst::makePipeline(description, error);
    if (mic) {
        // Added open: the pipeline takes it to NULL with itself.
        if (pipeline) {
            // Added before linking, since elements can only be linked inside the same parent.
            gst_bin_add(GST_BIN(pipeline), mic);
            GstElement* convert = gst_bin_get_by_name(GST_BIN(pipeline), "convert");
            if (!gst_element_link(mic, convert)) {
                error = "the microphone does not link";
                trgst::dropPipeline(pipeline);
                pipeline = nullptr;
            }
            gst_object_unref(convert);
        } else {
            // Without a pipeline nobody else stops the open device, and an element must be in the
            // NULL state before its last reference goes.
            gst_element_set_state(mic, GST_STATE_NULL);
        }
        gst_object_unref(mic);
    }
    if (!pipeline) {
        PLOG(4, "Port %u: cannot build the voice pipeline: %s", port.uiId, error.c_str());
        return nullptr;
    }
    // A voice service opened again on the same session goes on as the same RTP source, which the device
    // already knows, with the sequence where it stopped.
    if (port.uiVoiceSsrcSession != port.uiVoiceSession) {
        port.uiVoiceSsrcSession = port.uiVoiceSession;
        port.uiVoiceSsrc = g_random_int();
        // The upper bound is exclusive, so the start lies in 0 to 65535.
        port.uiVoiceNextSeq = g_random_int_range(0, 0x10000);
    }
    GstElement* pay = gst_bin_get_by_name(GST_BIN(pipeline), "pay");
    // Set before the pipeline starts, as the payloader takes its offset when it starts. The mask
    // wraps the stored number: after a last packet 65535 the stored value is 65536, which becomes
    // 0.
    g_object_set(pay, "ssrc", port.uiVoiceSsrc, "seqnum-offset", static_cast<int>(port.uiVoiceNextSeq & 0xffff),
                 nullptr);
    gst_object_unref(pay);
    GstElement* wave = gst_bin_get_by_name(GST_BIN(pipeline), "wave");
    GstAppSinkCallbacks waveCallbacks{};
    waveCallbacks.new_sample = onVoiceWave;
    // The handler gets a bare pointer to the port, so the pipeline must be stopped before the port
    // is destroyed.
    gst_app_sink_set_callbacks(GST_APP_SINK(wave), &waveCallbacks, &port, nullptr);
    gst_object_unref(wave);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onVoicePacket;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks,
                               reinterpret_cast<gpointer>(static_cast<std::uintptr_t>(port.uiVoiceSession)), nullptr);
    gst_object_unref(sink);
    port.pVoiceVolume = gst_bin_get_by_name(GST_BIN(pipeline), "volume");
    // The reference is given back at once: the pipeline owns the element and the port only borrows
    // it. The pointer must be cleared whenever the pipeline is let go, and the same holds for
    // pVoiceSource.
    gst_object_unref(port.pVoiceVolume);
    g_object_set(port.pVoiceVolume, "volume", port.iMicVolume / 255.0, "mute", port.bMicQuiet, nullptr);
    // Set in mode 2 only; TRPlayer_VoiceInputData takes a null here as a wrong state.
    port.pVoiceSource = mode == 2 ? gst_bin_get_by_name(GST_BIN(pipeline), "src") : nullptr;
    if (port.pVoiceSource)
        gst_object_unref(port.pVoiceSource);
    // A live pipeline may report its start as asynchronous or without preroll, so only an outright
    // failure counts. The wait for a first buffer applies to a real microphone alone.
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE ||
        (microphone && !hasMicrophone(pipeline))) {
        trgst::dropPipeline(pipeline);
        port.pVoiceSource = port.pVoiceVolume = nullptr;
        return nullptr;
    }
    watchBus(pipeline, port.uiId, TRPLAYER_ERR_PIPELINE);
    return pipeline;
}

// The voice counterpart of onStream: it leaves decoding alone and runs the whole action under the
// mutex. An action that builds the pipeline may hold it for about a second while waiting for the
// microphone. With no voice open the values are just stored, and makeVoice applies them later.
template <typename F>
int onVoice(unsigned int id, F action)
{
    std::shared_ptr<Port> port = findPort(id);
    if (!port)
        return 0;
    std::lock_guard<std::mutex> lock(port->mutex);
    const int result = action(*port);
    if (port->pVoiceVolume)
        g_object_set(port->pVoiceVolume, "volume", port->iMicVolume / 255.0, "mute", port->bMicQuiet, nullptr);
    return result;
}

} // namespace

} // namespace trplayer

using namespace trplayer;

int TRPlayer_SetMicQuietStatus(unsigned int uiPort, int iQuiet)
{
    return onVoice(uiPort, [iQuiet](Port& port) {
        port.bMicQuiet = iQuiet != 0;
        return 1;
    });
}

int TRPlayer_SetMicVolume(unsigned int uiPort, int iVolume)
{
    if (iVolume < 0 || iVolume > 255)
        return fail(TRPLAYER_ERR_PARAM);
    return onVoice(uiPort, [iVolume](Port& port) {
        port.iMicVolume = iVolume;
        return 1;
    });
}

int TRPlayer_GetMicVolume(unsigned int uiPort, int* piVolume)
{
    if (!piVolume)
        return fail(TRPLAYER_ERR_PARAM);
    return onVoice(uiPort, [piVolume](Port& port) {
        *piVolume = port.iMicVolume;
        return 1;
    });
}

int TRPlayer_SetVoiceEncodeType(unsigned int uiPort, int iCodec, int, int)
{
    if (iCodec != TRPLAYER_AUDIO_PCMU && iCodec != TRPLAYER_AUDIO_PCMA)
        return fail(TRPLAYER_ERR_PARAM);
    return onVoice(uiPort, [iCodec](Port& port) {
        // The encoder is fixed when the pipeline is built, so the codec cannot change while voice
        // is open.
        if (port.pVoice)
            return fail(TRPLAYER_ERR_STATE);
        port.iVoiceCodec = iCodec;
        return 1;
    });
}

int TRPlayer_OpenVoiceSvc(unsigned int uiPort, int iMode, int iSocket, int, unsigned short, const char*, int, int)
{
    if (iMode < 1 || iMode > 4)
        return fail(TRPLAYER_ERR_PARAM);
    // The socket argument is the media session's number; the unnamed parameters are ignored.
    const auto session = static_cast<std::uint32_t>(iSocket);
    const int codec = trgst::backchannelCodec(session);
    if (codec == 0)
        return fail(TRPLAYER_ERR_NO_SESSION);
    return onVoice(uiPort, [&](Port& port) {
        if (port.pVoice)
            return fail(TRPLAYER_ERR_STATE);
        // The device says what it takes; a codec set before must agree with it.
        const int wanted = codec == 2 ? TRPLAYER_AUDIO_PCMA : TRPLAYER_AUDIO_PCMU;
        if (port.iVoiceCodec < 0 || port.iVoiceCodec != wanted)
            port.iVoiceCodec = wanted;
        // Must be set before makeVoice, which reads it to choose the RTP source and to address the
        // packets.
        port.uiVoiceSession = session;
        port.pVoice = makeVoice(port, iMode, true);
        // Mode 2 gets no second try, because it ignores `device` and would build the same pipeline
        // again.
        if (!port.pVoice && iMode != 2)
            port.pVoice = makeVoice(port, iMode, false);
        if (!port.pVoice) {
            port.uiVoiceSession = 0;
            return fail(TRPLAYER_ERR_PIPELINE);
        }
        return 1;
    });
}

int TRPlayer_CloseVoiceSvc(unsigned int uiPort)
{
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    GstElement* pipeline;
    {
        std::lock_guard<std::mutex> lock(port->mutex);
        if (!port->pVoice)
            return fail(TRPLAYER_ERR_STATE);
        pipeline = port->pVoice;
        GstElement* pay = gst_bin_get_by_name(GST_BIN(pipeline), "pay");
        guint seq = 0;
        // Read while the pipeline still exists; the following number lets a reopened voice on this
        // session continue the sequence.
        g_object_get(pay, "seqnum", &seq, nullptr);
        gst_object_unref(pay);
        port->uiVoiceNextSeq = seq + 1;
        port->pVoice = port->pVoiceSource = port->pVoiceVolume = nullptr;
        port->uiVoiceSession = 0;
        // A new pipeline has a new source without caps. Were the old text kept, input in the same
        // format would look unchanged and the caps would never be set.
        port->voiceCaps.clear();
    }
    // Stopping waits for the streaming threads, and onVoiceWave takes the port's mutex, so this
    // must happen after the lock is released.
    trgst::dropPipeline(pipeline);
    return 1;
}

int TRPlayer_VoiceInputData(unsigned int uiPort, const void* pData, int iLength, const tagPlayerSampleParam* pstParam)
{
    if (!pData || iLength <= 0)
        return fail(TRPLAYER_ERR_PARAM);
    // A missing description or a zero field falls back to 8000 Hz, one channel, 16 bits.
    int rate = pstParam && pstParam->iSampleRate ? pstParam->iSampleRate : 8000;
    int channels = pstParam && pstParam->iChannels ? pstParam->iChannels : 1;
    int bits = pstParam && pstParam->iBitsPerSample ? pstParam->iBitsPerSample : 16;
    if (rate < 1000 || rate > 192000 || channels < 1 || channels > 8 || (bits != 8 && bits != 16))
        return fail(TRPLAYER_ERR_PARAM);
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    GstElement* source;
    {
        std::lock_guard<std::mutex> lock(port->mutex);
        if (!port->pVoiceSource)
            return fail(TRPLAYER_ERR_STATE);
        const std::string caps = std::string("audio/x-raw,layout=interleaved,format=") + (bits == 8 ? "U8" : "S16LE") +
                                 ",rate=" + std::to_string(rate) + ",channels=" + std::to_string(channels);
        // Caps are set only when the format differs from the last push, so a steady stream does
        // not renegotiate.
        if (caps != port->voiceCaps) {
            GstCaps* parsed = gst_caps_from_string(caps.c_str());
            gst_app_src_set_caps(GST_APP_SRC(port->pVoiceSource), parsed);
            gst_caps_unref(parsed);
            port->voiceCaps = caps;
        }
        // An own reference keeps the source alive if TRPlayer_CloseVoiceSvc drops the pipeline
        // between the unlock and the push.
        source = GST_ELEMENT(gst_object_ref(port->pVoiceSource));
    }
    // The bytes are copied, so the caller may reuse pData on return; the push takes over the
    // buffer, which must not be released here.
    gst_app_src_push_buffer(GST_APP_SRC(source), gst_buffer_new_memdup(pData, static_cast<gsize>(iLength)));
    gst_object_unref(source);
    return 1;
}
