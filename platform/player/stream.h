// What the stream files of the player share: a port's stream, from its RTP packets to its parsers, frames,
// decoders, sound and snapshots.
#pragma once

#include "platform/player/port.h"

#include <gst/app/gstappsink.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

/*
 * A port's stream is what its source delivers: RTP packets (from the media module's UDP session, or the caller's
 * input call, which also carries the module's side records), or FLV bytes from the RTMP library. Each track of the
 * stream has a depayloader of its own (`Track`), fed on the thread that delivers the packet; its parsed frames reach
 * the recorder and the decoder on that same thread, before the push returns, and are queued with the raw packets
 * for the port's callbacks (CallbackQueue), which its own thread hands out. Decoded pictures and sound come on the
 * decoders' own streaming threads.
 *
 * Who may change what:
 * - Every field of the port and of its tracks is read and changed under the port's mutex, by the player's calls
 *   (any caller's thread) and by the stream's threads alike. The packets of a port may come on more than one thread
 *   at once (the media module may hand on each track's on a thread of its own); the mutex orders them.
 * - No callback of the application runs with the mutex held, nor on a thread while it receives a stream: a packet is
 *   depayloaded under it, and its frames are handed on after it is released, to handlers that take it again; the
 *   raw, parsed-video and parsed-audio callbacks run on the port's delivery thread (a "tavrin-deliver", or the
 *   thread of a media loop's round once the round is over and the loop left to the other thread), between enter()
 *   and leave(), so that they may stop their own port. The callback queue's lock is taken inside the port's mutex,
 *   never around it. An app source, which only queues, may be fed and given caps under the mutex.
 * - A pipeline that has played is not stopped under the mutex or on a thread of its own: it is put on `drop` and
 *   stopped after the mutex is released, by the caller (dropAll) or, from a stream thread, by the worker
 *   (dropLater). One that fails to start is dropped at once.
 * - A track that goes is retired, not freed: its parser's threads may still hand frames to it.
 */

namespace trplayer {

/** A codec of the stream: its elements, and the caps that stand in for the stream's own before they are known. */
struct CodecRow {
    bool bVideo;
    int iCodec;
    const char* pszEncoding;
    // Our depayloader, whose units are parsed as they come.
    std::unique_ptr<Depayloader> (*pfnDepay)(const FormatParams& params);
    const char* pszDecode;  // decoder
    const char* pszDefault; // caps when the stream's own are unknown (payload type and rate are added)
    // What the parser gives, as far as the codec alone tells (audio: the rate is added): a decoder made before the
    // first frame starts with these, and the parser's own caps (size, parameter sets) follow with that frame. Null
    // where the decoder needs the parser's caps to start (AAC's configuration).
    const char* pszParsed;
};

/** Tracks and packet dispatch (stream.cpp). */
/** The element of `pipeline` named `name`: a new reference. */
GstElement* byName(GstElement* pipeline, const char* name);
/** Sets `handler` as the new-sample callback of the app sink `name` of `pipeline`. */
void setSampleCallback(GstElement* pipeline, const char* name, GstFlowReturn (*handler)(GstAppSink*, gpointer),
                       gpointer user);
/**
 * Reads a track's or a decoder's bus on the thread that posts: an error becomes a run message `error` of the port,
 * an end of stream counts a track's end as handed on.
 */
void watchErrors(GstElement* pipeline, Port& port, int error);

/** Parsed-frame delivery and the raw callback's head (stream_frames.cpp). */
/** A buffer's presentation time in ms, 0 when it has none. */
std::int64_t millisOf(GstBuffer* buffer);
/** A parsed frame of `track` with its caps, outside the mutex: statistics, key-frame store, callback, recorder,
 * decoder. */
void parsedVideo(Track& track, GstBuffer* buffer, GstCaps* caps);
void parsedAudio(Track& track, GstBuffer* buffer, GstCaps* caps);
/** App-sink handlers of a track's parsed frames from GStreamer's parsers; `user` is the track. */
GstFlowReturn onParsedVideo(GstAppSink* sink, gpointer user);
GstFlowReturn onParsedAudio(GstAppSink* sink, gpointer user);
/**
 * Under the mutex, for a packet of `track` whose payload starts at `offset`: keeps it among the stream's first
 * packets while no raw callback has had them, or queues it (behind those first packets) for the raw callback.
 */
void takeRawPacket(Port& port, const Track& track, const std::uint8_t* data, std::size_t length, std::size_t offset);

/** Decoding (stream_decode.cpp). */
/** The row of a track's codec, the one whose encoding `caps` names when several have the codec; null for none. */
const CodecRow* codecRow(bool video, int codec, const std::string& caps);
/** The decoder's description for the track's codec, its slices on several threads when `slices`; empty for none. */
std::string decoderOf(const Track& track, bool slices = false);
/** The caps that a decoder of the track starts with (a new reference), or null while it cannot start. */
GstCaps* decoderCaps(const Track& track);
/** The caps of the units of a track that our depayloader parses, as the depayloader knows the stream now. */
GstCaps* unitCaps(const Track& track);
/**
 * Under the mutex, for a parsed video frame: the decoder's source that it goes to (a new reference), or null, and
 * in `input` what to push there (a reference of its own). A decoder that has fallen behind lets frames go past until
 * a key frame finds it caught up; with no decoder one is chosen if wanted (updateDecoding, whose `builds` the
 * caller hands to buildDecodingLater), and is fed the frames kept when it comes. A new decoder that waits for its
 * first key frame is warmed by a few of the frames before it, each led by the parameter sets and decoded only.
 */
GstElement* decoderInput(Port& port, GstBuffer* frame, bool key, GstBuffer*& input, std::deque<GstElement*>& drop,
                         std::vector<Build>& builds);

/** Sound (stream_sound.cpp). */
/** Starts or stops the sound to match what the port needs; under the mutex, as updateDecoding. */
void updateSound(Port& port, std::deque<GstElement*>& drop, std::vector<Build>& builds);
/** Builds the sound of `build` (its pipeline, app source and volume, held by the pipeline); outside the mutex. */
GstElement* makeSound(Port& port, const Build& build, GstElement*& source, GstElement*& volume);
/** Whether the port still wants the sound of `build`, and has none; under the mutex. */
bool soundWanted(const Port& port, const Build& build);

} // namespace trplayer
