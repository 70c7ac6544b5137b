// Which player port and play handle a stream session of the media module feeds, for the packets and errors that
// arrive on the module's threads.
#pragma once

#include <cstdint>

namespace ns_OstrelDEV {

/** What a stream error needs to know of its session, copied so that no session object crosses a lock. */
struct MediaRoute {
    unsigned uiPort = 0;
    void* lpDevHandle = nullptr;
    int iChannel = 0;
    unsigned uiPlayMode = 0;
    void* lpPlayHandle = nullptr;
};

/** Routes the packets and errors of the media-module session `ulSession` (before the session is started). */
void addMediaRoute(unsigned long ulSession, const MediaRoute& stRoute);
/** Forgets the session's route (after the session has been stopped). */
void removeMediaRoute(unsigned long ulSession);
/** The local port that a stream session is started with: even numbers from 20000 to 39998, in turn. */
std::uint16_t getFreeNetPort();
/** Routes an RTMP stream that has started, handing the port first what arrived before the route. */
void addRtmpRoute(unsigned long ulStreamID, const MediaRoute& stRoute);
/** Hands the session's payload types to the player port; 0, -1 or a player code plus 1000. */
int handOverPayloadTypes(unsigned long ulSession, unsigned uiPort, const void* pvPlayHandle);

} // namespace ns_OstrelDEV
