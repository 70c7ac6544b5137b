// A stream's sound: decoded audio to the sound device and the wave callback, for streams and files.

#include "platform/player/stream.h"

#include <gst/app/gstappsrc.h>

namespace trplayer {

namespace {

// Hands decoded sound (16-bit mono) to the wave callback `wave`, if any; outside the mutex.
void deliverWave(Port& port, const Callback<PLAYER_WAVE_CALLBACK>& wave, GstSample* sample)
{
    // The rate stays 0 when the caps carry no such field, and the callback is then told 0.
    int rate = 0;
    gst_structure_get_int(gst_caps_get_structure(gst_sample_get_caps(sample), 0), "rate", &rate);
    GstMapInfo map;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    // The buffer is mapped only if there is a callback, and stays mapped while it runs, so the
    // application has to copy samples it wants to keep.
    if (wave.pfn && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        if (enter(port)) {
            const tagPlayerWaveData data{map.data, static_cast<std::uint32_t>(map.size),
                                         static_cast<std::uint32_t>(rate)};
            wave.pfn(port.uiId, &data, wave.pUser, 0);
            leave(port);
        }
        gst_buffer_unmap(buffer, &map);
    }
}

GstFlowReturn onDecodedAudio(GstAppSink* sink, gpointer user)
{
    Port& port = *static_cast<Port*>(user);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    // A null sample means the sink is stopping or at its end, so there is nothing to deliver or
    // release.
    if (!sample)
        return GST_FLOW_FLUSHING;
    Callback<PLAYER_WAVE_CALLBACK> wave;
    {
        // Function and user pointer are copied as a pair under the mutex, which is free again
        // before the application's code runs; a callback may thus call the player without
        // deadlocking on it.
        std::lock_guard<std::mutex> lock(port.mutex);
        wave = port.decodeAudioCb;
    }
    deliverWave(port, wave, sample);
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// The tee splits the decoded sound before the volume element, so volume and mute leave the wave
// callback's samples alone. Only the callback's queue leaks: past 50 buffers it drops the oldest,
// so a slow callback loses sound instead of holding up the speaker. `source` and `volume` may be
// used only with a non-null result.
GstElement* makeSoundTo(Port& port, const Build& build, bool device, GstElement*& source, GstElement*& volume)
{
    const SoundLibraryLog quiet;
    // Without a sound device: silence.
    const std::string description =
        "appsrc name=src format=time ! " + build.decode +
        " ! audioconvert ! audioresample ! audio/x-raw,format=S16LE,channels=1 ! tee name=t ! queue "
        "max-size-buffers=50 max-size-bytes=0 max-size-time=0 leaky=downstream ! appsink name=wave sync=false "
        "enable-last-sample=false t. ! queue ! volume name=volume ! audioconvert name=out" +
        (device ? "" : " ! fakesink sync=false");
    std::string error;
    GstElement* pipeline = trgst::makePipeline(description, error);
    if (!pipeline) {
        PLOG(4, "Port %u: cannot build the sound: %s", port.uiId, error.c_str());
        return nullptr;
    }
    if (device && !attachSpeaker(pipeline, "out")) {
        trgst::dropPipeline(pipeline);
        return nullptr;
    }
    source = byName(pipeline, "src");
    // The pipeline keeps its elements alive, so the pointer is borrowed and must not outlast it.
    gst_object_unref(source);
    volume = byName(pipeline, "volume");
    gst_object_unref(volume);
    // Connected before the pipeline plays, so that the first samples reach the callback too.
    setSampleCallback(pipeline, "wave", onDecodedAudio, &port);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        trgst::dropPipeline(pipeline);
        return nullptr;
    }
    watchBus(pipeline, port.uiId, TRPLAYER_ERR_DECODE);
    return pipeline;
}

// The sound device of a file: the file's decoded samples come through TRPlayer's own app sink (file.cpp).
GstElement* makeFileSound(Port& port, bool device)
{
    const SoundLibraryLog quiet;
    const std::string description =
        std::string("appsrc name=src format=time ! volume name=volume ! audioconvert ! audioresample name=out") +
        (device ? "" : " ! fakesink sync=false");
    std::string error;
    GstElement* pipeline = trgst::makePipeline(description, error);
    if (!pipeline)
        return nullptr;
    if (device && !attachSpeaker(pipeline, "out")) {
        trgst::dropPipeline(pipeline);
        return nullptr;
    }
    // `fileSamples` reads this pointer under the port's mutex, so the caller must hold that mutex
    // here.
    port.pSoundSource = byName(pipeline, "src");
    gst_object_unref(port.pSoundSource);
    port.pSoundVolume = byName(pipeline, "volume");
    gst_object_unref(port.pSoundVolume);
    // Maps 0 to 255 onto 0.0 to 1.0: 255 gives 1.0, 51 gives 0.2. The divisor must be a double, as
    // the variadic call reads one for this property.
    g_object_set(port.pSoundVolume, "volume", port.iVolume / 255.0, "mute", port.bMuted, nullptr);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        trgst::dropPipeline(pipeline);
        port.pSoundSource = port.pSoundVolume = nullptr;
        return nullptr;
    }
    watchBus(pipeline, port.uiId, TRPLAYER_ERR_DECODE);
    return pipeline;
}

} // namespace

void fileSamples(Port& port, GstSample* sample)
{
    GstElement* source = nullptr;
    Callback<PLAYER_WAVE_CALLBACK> wave;
    {
        std::lock_guard<std::mutex> lock(port.mutex);
        wave = port.decodeAudioCb;
        if (port.pSoundSource) {
            // The extra reference keeps the element valid after the unlock, even if `updateSound`
            // gives up the pipeline meanwhile.
            source = GST_ELEMENT(gst_object_ref(port.pSoundSource));
            GstCaps* caps = gst_sample_get_caps(sample);
            GstCaps* current = gst_app_src_get_caps(GST_APP_SRC(source));
            // Caps are set for the first sample, when there are none yet, and again only when the
            // format changes.
            if (caps && (!current || !gst_caps_is_equal(caps, current)))
                gst_app_src_set_caps(GST_APP_SRC(source), caps);
            if (current)
                gst_caps_unref(current);
        }
    }
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (source) {
        // The push takes over one reference, hence the added one: the sample still needs its
        // buffer for `deliverWave`.
        gst_app_src_push_buffer(GST_APP_SRC(source), gst_buffer_ref(buffer));
        gst_object_unref(source);
    }
    deliverWave(port, wave, sample);
}

GstElement* makeSound(Port& port, const Build& build, GstElement*& source, GstElement*& volume)
{
    GstElement* pipeline = makeSoundTo(port, build, build.bDevice, source, volume);
    // Without a usable device the second try ends in a fake sink, so the wave callback still gets
    // its samples.
    if (!pipeline && build.bDevice)
        pipeline = makeSoundTo(port, build, false, source, volume);
    return pipeline;
}

// Checks a queued build against the port as it is now. One queued for the callback alone
// (`bDevice` false) no longer fits once sound has been opened.
bool soundWanted(const Port& port, const Build& build)
{
    return !port.bClosing && !port.file && (port.bSoundOpen || port.decodeAudioCb.pfn) && !port.pSound && port.audio &&
           port.audio->iCodec == build.iCodec && port.bSoundOpen == build.bDevice;
}

// Stream pipelines are neither built nor taken down here, only queued for the caller. Stopping one
// waits for its streaming thread, which may itself be waiting for the port's mutex in
// `onDecodedAudio`.
void updateSound(Port& port, std::deque<GstElement*>& drop, std::vector<Build>& builds)
{
    const bool wantSound = port.bSoundOpen || port.decodeAudioCb.pfn;
    if (port.file) {
        // A file decodes its sound anyway; only the way to the sound device comes and goes.
        if (port.bSoundOpen && !port.pSound) {
            port.pSound = makeFileSound(port, true);
            if (!port.pSound)
                port.pSound = makeFileSound(port, false);
        } else if (!port.bSoundOpen && port.pSound) {
            drop.push_back(port.pSound);
            port.pSound = port.pSoundSource = port.pSoundVolume = nullptr;
        }
        // A wave callback alone needs no pipeline for a file, as `fileSamples` serves it directly.
        return;
    }
    GstCaps* soundCaps = wantSound && !port.pSound && !port.bSoundBuilding && !port.bClosing && port.audio
                             ? decoderCaps(*port.audio)
                             : nullptr;
    if (soundCaps) {
        // The caps served only as a test that this track can be decoded.
        gst_caps_unref(soundCaps);
        // Keeps later calls from queuing a second build while this one is pending.
        port.bSoundBuilding = true;
        builds.push_back({false, port.audio->iCodec, decoderOf(*port.audio), port.bSoundOpen});
    } else if (!wantSound && port.pSound) {
        drop.push_back(port.pSound);
        port.pSound = nullptr;
        port.pSoundSource = nullptr;
        port.pSoundVolume = nullptr;
    }
}

} // namespace trplayer
