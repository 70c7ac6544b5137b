// The host's sound devices: the speaker and the microphone, found without a word on the host's terminal.
//
// The sound libraries under GStreamer's audio elements print their failures on standard error: ALSA through its
// error handler, and OpenAL (whose backend is ALSA where no sound server runs) on its own. While the layer opens
// a device, ALSA's lines go to the layer's log through the handler of the opening thread only, which ALSA asks only
// while the process has no handler of its own; and OpenAL is not asked for a device that neither a sound server
// nor ALSA would give it.

#include "platform/player/port.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace trplayer {

namespace {

// ALSA's interface, as far as it is used; the library is looked up at run time, so that a host without it needs
// nothing more.
struct snd_pcm_t;
using LocalErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                   va_list args);
constexpr int kAlsaPlayback = 0;
constexpr int kAlsaCapture = 1;
constexpr int kAlsaNonBlocking = 1;

struct Alsa {
    LocalErrorHandler (*setLocal)(LocalErrorHandler) = nullptr;
    int (*open)(snd_pcm_t**, const char*, int, int) = nullptr;
    int (*close)(snd_pcm_t*) = nullptr;
};

const Alsa& alsa()
{
    static const Alsa s_alsa = [] {
        Alsa found;
        // Kept loaded for the life of the process, as the audio elements keep it.
        void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!library)
            return found;
        found.setLocal = reinterpret_cast<decltype(found.setLocal)>(dlsym(library, "snd_lib_error_set_local"));
        found.open = reinterpret_cast<decltype(found.open)>(dlsym(library, "snd_pcm_open"));
        found.close = reinterpret_cast<decltype(found.close)>(dlsym(library, "snd_pcm_close"));
        return found;
    }();
    return s_alsa;
}

// ALSA's messages are printf formats of its own.
__attribute__((format(printf, 5, 0))) void logAlsaLine(const char* file, int line, const char* function, int,
                                                       const char* format, va_list args)
{
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    PLOG(2, "ALSA %s:%d (%s): %s", file ? file : "", line, function ? function : "", text);
}

// True when ALSA's default device opens in the direction asked for.
bool alsaDefaultOpens(bool capture)
{
    const Alsa& library = alsa();
    if (!library.open || !library.close)
        return false;
    snd_pcm_t* pcm = nullptr;
    if (library.open(&pcm, "default", capture ? kAlsaCapture : kAlsaPlayback, kAlsaNonBlocking) < 0)
        return false;
    library.close(pcm);
    return true;
}

// True when a PulseAudio server answers. Its source cannot be tried to find out: when it fails to connect it
// keeps the thread of its main loop, which only a READY to NULL change ends, and a failed open never reaches
// READY. Its sink frees everything when it fails.
bool pulseServerAnswers()
{
    GstElement* probe = gst_element_factory_make("pulsesink", nullptr);
    if (!probe)
        return false;
    gst_object_ref_sink(probe);
    const bool answers = gst_element_set_state(probe, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
    gst_element_set_state(probe, GST_STATE_NULL);
    gst_object_unref(probe);
    return answers;
}

} // namespace

SoundLibraryLog::SoundLibraryLog()
{
    if (const auto setLocal = alsa().setLocal) {
        m_pPrevious = reinterpret_cast<void*>(setLocal(logAlsaLine));
        m_bSet = true;
    }
}

SoundLibraryLog::~SoundLibraryLog()
{
    if (m_bSet)
        alsa().setLocal(reinterpret_cast<LocalErrorHandler>(m_pPrevious));
}

GstElement* openSoundDevice(bool capture)
{
    const SoundLibraryLog quiet;
    GList* factories = gst_element_factory_list_get_elements(
        (capture ? GST_ELEMENT_FACTORY_TYPE_SRC : GST_ELEMENT_FACTORY_TYPE_SINK) | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO,
        GST_RANK_MARGINAL);
    factories = g_list_sort(factories, gst_plugin_feature_rank_compare_func);
    GstCaps* raw = gst_caps_new_empty_simple("audio/x-raw");
    GstElement* device = nullptr;
    // Asked once per call, and only when an element needs the answer.
    int pulse = -1;
    int alsaOpens = -1;
    const auto answers = [](int& known, auto ask) {
        if (known < 0)
            known = ask() ? 1 : 0;
        return known == 1;
    };
    for (GList* item = factories; item && !device; item = item->next) {
        auto* factory = static_cast<GstElementFactory*>(item->data);
        if (capture ? !gst_element_factory_can_src_any_caps(factory, raw)
                    : !gst_element_factory_can_sink_any_caps(factory, raw))
            continue;
        const char* name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory));
        if (std::strncmp(name, "pulse", 5) == 0 && !answers(pulse, pulseServerAnswers))
            continue;
        // OpenAL takes a sound server where one answers, else ALSA's default device, and says so on the terminal
        // when neither is there.
        if (std::strncmp(name, "openal", 6) == 0 && !answers(pulse, pulseServerAnswers) &&
            !answers(alsaOpens, [capture] { return alsaDefaultOpens(capture); }))
            continue;
        GstElement* candidate = gst_element_factory_create(factory, capture ? "mic" : "speaker");
        if (!candidate)
            continue;
        gst_object_ref_sink(candidate);
        if (gst_element_set_state(candidate, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS) {
            device = candidate;
        } else {
            gst_element_set_state(candidate, GST_STATE_NULL);
            gst_object_unref(candidate);
        }
    }
    gst_caps_unref(raw);
    gst_plugin_feature_list_free(factories);
    return device;
}

bool attachSpeaker(GstElement* pipeline, const char* after)
{
    GstElement* speaker = openSoundDevice(false);
    if (!speaker)
        return false;
    g_object_set(speaker, "sync", FALSE, nullptr);
    gst_bin_add(GST_BIN(pipeline), speaker);
    GstElement* from = gst_bin_get_by_name(GST_BIN(pipeline), after);
    const bool linked = from && gst_element_link(from, speaker);
    if (from)
        gst_object_unref(from);
    gst_object_unref(speaker);
    return linked;
}

} // namespace trplayer
