// Sound of a port's audio track, and the voice back channel (which the media module does not carry).

#include "platform/player/port.h"

namespace trplayer {

namespace {

template <typename F>
int onStream(unsigned int id, F action)
{
    std::shared_ptr<Port> port = findPort(id);
    if (!port)
        return 0;
    std::deque<GstElement*> drop;
    int result;
    {
        std::lock_guard<std::mutex> lock(port->mutex);
        if (port->file)
            return fail(TRPLAYER_ERR_UNSUPPORTED);
        result = action(*port);
        updateDecoding(*port, drop);
        if (port->pSoundVolume)
            g_object_set(port->pSoundVolume, "volume", port->bSoundOpen ? port->iVolume / 255.0 : 0.0, "mute",
                         port->bMuted, nullptr);
    }
    dropAll(drop);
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

// The voice back channel needs a send socket from the media module, which carries none; every voice call fails.
int TRPlayer_SetMicQuietStatus(unsigned int, int)
{
    return fail(TRPLAYER_ERR_UNSUPPORTED);
}

int TRPlayer_SetMicVolume(unsigned int, int)
{
    return fail(TRPLAYER_ERR_UNSUPPORTED);
}

int TRPlayer_GetMicVolume(unsigned int, int*)
{
    return fail(TRPLAYER_ERR_UNSUPPORTED);
}

int TRPlayer_SetVoiceEncodeType(unsigned int, int, int, int)
{
    return fail(TRPLAYER_ERR_UNSUPPORTED);
}

int TRPlayer_OpenVoiceSvc(unsigned int, int, int, int, unsigned short, const char*, int, int)
{
    return fail(TRPLAYER_ERR_UNSUPPORTED);
}

int TRPlayer_CloseVoiceSvc(unsigned int)
{
    return fail(TRPLAYER_ERR_UNSUPPORTED);
}

int TRPlayer_VoiceInputData(unsigned int, const void*, int, const tagPlayerSampleParam*)
{
    return fail(TRPLAYER_ERR_UNSUPPORTED);
}
