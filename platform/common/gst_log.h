// Where GLib's and GStreamer's messages go while the stream layer runs: those said on the library's threads go to
// the library's log, the host's go where they would have gone without the library.
#pragma once

#include <gst/gst.h>

namespace trgst {

/**
 * Puts the layer's handlers in place: one for each GLib and GStreamer log domain that the layer's pipelines use,
 * and one for GStreamer's debug log, which replaces GStreamer's own printer on standard error (a debug log that the
 * environment sends to a file is left as it is). A message said while the calling thread runs the library's code
 * (ns_OstrelDEV::LibraryCode) goes to the library's log; any other goes on to GLib's default handler or
 * GStreamer's printer, as without the layer. A handler that the host sets later for one of those domains wins, as
 * GLib calls the newest. Calls after the first do nothing until unrouteLog.
 */
void routeLog();

/** Takes the handlers out again and gives GStreamer's printer back; nothing when routeLog has not run. */
void unrouteLog();

/** Marks `pipeline` as the layer's: what its elements say in GStreamer's debug log is the library's. */
void claimPipeline(GstElement* pipeline);

/**
 * Called on the thread that posts `message` on a claimed pipeline's bus. A thread that is not the library's but posts
 * for one of its pipelines runs that pipeline's code: a GStreamer task on the shared thread pool, such as the RTSP
 * source's connection. What it says counts as the library's from then until the pipeline is gone.
 */
void notePoster(GstMessage* message);

} // namespace trgst
