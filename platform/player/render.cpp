// The window of a port: decoded pictures are cropped (zoom), adjusted, scaled to the X11 window and drawn there.

#include "platform/player/port.h"

#include <gst/app/gstappsrc.h>
#include <gst/video/videooverlay.h>
#include <xcb/xcb.h>

#include <cmath>

namespace trplayer {

namespace {

// Runs on the window pipeline's streaming thread for each picture that passes the overlay. The
// callback is copied under the mutex but called outside it, so that application code never runs
// while the port is locked.
void onDraw(GstElement*, void* context, guint64, guint64, gpointer user)
{
    Port& port = *static_cast<Port*>(user);
    Callback<PLAYER_DRAW_CALLBACK> draw;
    {
        std::lock_guard<std::mutex> lock(port.mutex);
        draw = port.drawCb;
    }
    // The call to leave must pair with an enter that returned true; when enter refuses, the
    // picture goes on without the callback.
    if (draw.pfn && enter(port)) {
        draw.pfn(nullptr, context, draw.pUser, 0);
        leave(port);
    }
}

// Returns a borrowed pointer, valid only while the pipeline lives; a caller that needs it longer
// takes a reference of its own, as pushPicture does.
GstElement* child(GstElement* pipeline, const char* name)
{
    GstElement* element = gst_bin_get_by_name(GST_BIN(pipeline), name);
    if (element)
        gst_object_unref(element); // the pipeline keeps it
    return element;
}

// Reads the port's fields, so the caller holds the mutex. While the window's size is unknown, the
// filter and the scaler keep their settings.
void applySize(const Port& port, GstElement* pipeline)
{
    const int width = port.iWindowWidth, height = port.iWindowHeight;
    if (width <= 0 || height <= 0)
        return;
    // Square pixels force the scaler to keep the picture's shape: 1920x1080 in an 800x800 window
    // becomes 800x450 with borders of 175 lines above and below. Without that field the picture
    // fills all 800x800.
    GstCaps* caps =
        port.iScale == 1
            ? gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, width, "height", G_TYPE_INT, height,
                                  "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr)
            : gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, width, "height", G_TYPE_INT, height, nullptr);
    g_object_set(child(pipeline, "size"), "caps", caps, nullptr);
    gst_caps_unref(caps);
    // Stretching lets the scaler change the pixel aspect; keeping it adds borders instead.
    g_object_set(child(pipeline, "scale"), "add-borders", port.iScale == 1, nullptr);
}

// Outside the mutex: the window's pipeline, playing (its sink opens its own connection to the display).
GstElement* makeRender(Port& port, void* window, GstCaps* caps)
{
    std::string error;
    GstElement* pipeline = trgst::makePipeline(
        "appsrc name=src format=time ! videocrop name=crop ! videobalance name=balance ! gamma name=gamma ! "
        "videoconvert ! videoscale name=scale ! capsfilter name=size ! videoconvert ! cairooverlay name=draw ! "
        "videoconvert ! ximagesink name=sink sync=false force-aspect-ratio=false",
        error);
    if (!pipeline) {
        PLOG(4, "Port %u: cannot build the window's pipeline: %s", port.uiId, error.c_str());
        return nullptr;
    }
    // The source needs its caps before the pipeline starts, since the elements after it negotiate
    // their formats from them.
    gst_app_src_set_caps(GST_APP_SRC(child(pipeline, "src")), caps);
    // At most three pictures queue; after that the oldest is dropped, so a slow display neither
    // blocks the decoder nor falls further behind. The cast matters: the property is 64 bits wide
    // and is passed through variable arguments.
    g_object_set(child(pipeline, "src"), "max-buffers", static_cast<guint64>(3), "leaky-type", 2, nullptr);
    // The handle is the window's id carried in the pointer's value. It must be set before the
    // start, or the sink opens a window of its own.
    gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(child(pipeline, "sink")), reinterpret_cast<guintptr>(window));
    // The handler gets a plain pointer and holds no reference, so the port must outlive the
    // pipeline.
    g_signal_connect(child(pipeline, "draw"), "draw", G_CALLBACK(onDraw), &port);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        PLOG(4, "Port %u: the window's pipeline does not start", port.uiId);
        trgst::dropPipeline(pipeline);
        return nullptr;
    }
    watchBus(pipeline, port.uiId, TRPLAYER_ERR_WINDOW); // a window that goes away, say
    return pipeline;
}

// The window's size as the X server has it now, asked outside the mutex and kept for applyPicture: a round trip
// under the mutex would hold up the stream's delivery for as long as the display takes to answer.
void measureWindow(Port& port)
{
    void* window;
    {
        std::lock_guard<std::mutex> lock(port.mutex);
        window = port.pWindow;
    }
    int width = 0, height = 0;
    // When the window doesn't answer, the size measured last stays in use.
    if (!window || !windowSize(window, width, height))
        return;
    std::lock_guard<std::mutex> lock(port.mutex);
    // The window may have been replaced while the server was asked; the old one's size must not be
    // stored for the new one.
    if (port.pWindow == window) {
        port.iWindowWidth = width;
        port.iWindowHeight = height;
    }
}

} // namespace

// XCB reports a bad window as an error reply instead of calling Xlib's process-wide error handler, which belongs to
// the application.
bool windowSize(void* window, int& width, int& height)
{
    // Each call opens and closes its own connection. The result is never null, even on failure, so
    // it is checked for an error and disconnected either way.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool ok = false;
    if (!xcb_connection_has_error(connection)) {
        const auto id = static_cast<xcb_window_t>(reinterpret_cast<std::uintptr_t>(window));
        xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
        if (reply) {
            width = reply->width;
            height = reply->height;
            ok = width > 0 && height > 0;
            free(reply);
        }
    }
    xcb_disconnect(connection);
    return ok;
}

// Call it under the mutex. Without a pipeline the settings just stay in the port, and pushPicture
// applies them when it installs one.
void applyPicture(Port& port)
{
    if (!port.pRender)
        return;
    GstElement* pipeline = port.pRender;
    // The crop is counted in pixels cut from each side, so these zeros also undo an earlier zoom.
    int left = 0, top = 0, right = 0, bottom = 0;
    if (port.bZoom && port.iWidth > 0 && port.iHeight > 0) {
        const long long w = port.iWidth, h = port.iHeight;
        // The zoom area is in ten-thousandths of the picture. With a width of 1920 and an area
        // from 2500 to 7500, left is 480, the shown width 960 and right 480.
        left = static_cast<int>(w * port.zoom.iLeft / 10000);
        top = static_cast<int>(h * port.zoom.iTop / 10000);
        int shownWidth = static_cast<int>(w * (port.zoom.iRight - port.zoom.iLeft) / 10000);
        int shownHeight = static_cast<int>(h * (port.zoom.iBottom - port.zoom.iTop) / 10000);
        // An empty area still shows something: two pixels at its corner.
        shownWidth = std::max(shownWidth, 2);
        shownHeight = std::max(shownHeight, 2);
        // Moves the area back inside the picture after it was widened: with both edges at 10000
        // and a width of 1920, left goes from 1920 to 1918 and right becomes 0.
        left = std::min(left, static_cast<int>(w) - shownWidth);
        top = std::min(top, static_cast<int>(h) - shownHeight);
        right = static_cast<int>(w) - left - shownWidth;
        bottom = static_cast<int>(h) - top - shownHeight;
    }
    g_object_set(child(pipeline, "crop"), "left", left, "top", top, "right", right, "bottom", bottom, nullptr);
    const tagPlayerAdjust& a = port.adjust;
    // Maps the settings to the element's ranges: brightness 100 gives 0, contrast 100 gives 1,
    // saturation 180 gives 1 and hue 180 gives 0, which together leave the picture as it is.
    g_object_set(child(pipeline, "balance"), "brightness", (a.iBrightness - 100) / 100.0, "contrast",
                 a.iContrast / 100.0, "saturation", a.iSaturation / 180.0, "hue", (a.iHue - 180) / 180.0, nullptr);
    // An exponential scale around 50: 50 gives 1, 25 gives 0.5, 75 gives 2 and 0 gives 0.25.
    g_object_set(child(pipeline, "gamma"), "gamma", std::pow(2.0, (a.iGamma - 50) / 25.0), nullptr);
    applySize(port, pipeline);
}

// Under the mutex, this only detaches the pipeline and hands its reference to the caller's list.
// Stopping it waits for its streaming thread, which may itself be waiting for the mutex in onDraw,
// so that is left until after the unlock.
void stopRender(Port& port, std::deque<GstElement*>& drop)
{
    port.pWindow = nullptr;
    if (port.pRender)
        drop.push_back(port.pRender);
    port.pRender = nullptr;
    port.pRenderSource = nullptr;
}

// On the decoder's thread: the first picture builds the window's pipeline, since only then is its format known. It
// is built and started outside the mutex, which the stream's delivery needs, and installed if the port still shows
// that window; pictures that come meanwhile are not shown.
void pushPicture(Port& port, GstSample* sample)
{
    GstElement* source = nullptr;
    void* window = nullptr;
    {
        std::lock_guard<std::mutex> lock(port.mutex);
        if (!port.pWindow || port.bClosing)
            return;
        if (port.pRenderSource) {
            // This reference keeps the source alive for the push below, which runs outside the
            // mutex while a stop may drop the pipeline.
            source = GST_ELEMENT(gst_object_ref(port.pRenderSource));
        } else if (!port.bRenderBuilding) {
            // The flag lets one thread build at a time, and the count tells those who wait on
            // cvIdle that a build still uses the port.
            port.bRenderBuilding = true;
            ++port.iBuilding;
            window = port.pWindow;
        } else {
            return;
        }
    }
    if (window) {
        int width = 0, height = 0;
        const bool sized = windowSize(window, width, height);
        GstElement* pipeline = makeRender(port, window, gst_sample_get_caps(sample));
        std::deque<GstElement*> drop;
        {
            std::lock_guard<std::mutex> lock(port.mutex);
            port.bRenderBuilding = false;
            if (--port.iBuilding == 0)
                port.cvIdle.notify_all();
            if (pipeline && (port.bClosing || port.pWindow != window || port.pRender)) {
                drop.push_back(pipeline); // the window changed or went while it was built
            } else if (pipeline) {
                // The port takes over the pipeline's reference; the source beside it is only
                // borrowed from the pipeline.
                port.pRender = pipeline;
                port.pRenderSource = child(pipeline, "src");
                if (sized) {
                    port.iWindowWidth = width;
                    port.iWindowHeight = height;
                }
                // Applied before the first picture is pushed, so that it already appears with the
                // right crop, colours and size.
                applyPicture(port);
                source = GST_ELEMENT(gst_object_ref(port.pRenderSource));
            } else if (port.pWindow == window) {
                // Reported only if the window is still the one wanted. The building flag is clear
                // again, so the next picture makes another attempt.
                runMessage(port.uiId, TRPLAYER_ERR_WINDOW);
            }
        }
        if (!drop.empty())
            dropLater(port, drop);
        if (!source)
            return;
    }
    // The push takes over a buffer reference, while the sample remains the caller's; hence the
    // extra one.
    gst_app_src_push_buffer(GST_APP_SRC(source), gst_buffer_ref(gst_sample_get_buffer(sample)));
    gst_object_unref(source);
}

} // namespace trplayer

using namespace trplayer;

namespace {

// The copied pointer keeps the file player alive while it is used outside the mutex.
std::shared_ptr<FilePlayer> fileOf(Port& port)
{
    std::lock_guard<std::mutex> lock(port.mutex);
    return port.file;
}

} // namespace

int TRPlayer_StartPlay(unsigned int uiPort, void* pWindow)
{
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    std::deque<GstElement*> drop;
    std::vector<Build> builds;
    // A port that plays a file leaves the window to its player, a null one included; the check for
    // null below concerns streams only.
    if (std::shared_ptr<FilePlayer> file = fileOf(*port)) {
        unsigned int error = TRPLAYER_OK;
        return file->start(pWindow, error) ? 1 : fail(error);
    }
    if (!pWindow)
        return fail(TRPLAYER_ERR_PARAM);
    // The display is asked outside the mutex: a round trip there would hold up the stream's delivery.
    int width = 0, height = 0;
    if (!windowSize(pWindow, width, height))
        return fail(TRPLAYER_ERR_WINDOW);
    {
        std::lock_guard<std::mutex> lock(port->mutex);
        // A second start replaces the pipeline, even for the same window; the next decoded picture
        // builds the new one. This comes before the assignment below because stopRender clears the
        // window.
        if (port->pWindow)
            stopRender(*port, drop);
        port->pWindow = pWindow;
        port->iWindowWidth = width;
        port->iWindowHeight = height;
        updateDecoding(*port, drop, builds);
    }
    // Pipelines are dropped and built only after the unlock, from the lists passed along under the
    // mutex.
    dropAll(drop);
    buildDecoding(*port, std::move(builds));
    return 1;
}

int TRPlayer_StopPlay(unsigned int uiPort, void*)
{
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    std::deque<GstElement*> drop;
    std::vector<Build> builds;
    // For a file, stopping play means pausing its player, which stays in the port.
    if (std::shared_ptr<FilePlayer> file = fileOf(*port)) {
        unsigned int error = TRPLAYER_OK;
        return file->pause(true, error) ? 1 : fail(error);
    }
    {
        std::lock_guard<std::mutex> lock(port->mutex);
        // The window goes first, so that updateDecoding sees the port without it.
        stopRender(*port, drop);
        updateDecoding(*port, drop, builds);
    }
    dropAll(drop);
    buildDecoding(*port, std::move(builds));
    return 1;
}

int TRPlayer_SetRenderScale(unsigned int uiPort, void*, int iScale)
{
    if (iScale != 0 && iScale != 1)
        return fail(TRPLAYER_ERR_PARAM);
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    // Picks up a resize since the last measurement. It locks the mutex itself, so it must come
    // before the lock below.
    measureWindow(*port);
    std::lock_guard<std::mutex> lock(port->mutex);
    port->iScale = iScale;
    applyPicture(*port);
    return 1;
}

int TRPlayer_SetDigitalZoom(unsigned int uiPort, void*, const tagPlayerRect* pstArea)
{
    // Equal edges are allowed: applyPicture widens an empty area to two pixels.
    if (pstArea && (pstArea->iLeft < 0 || pstArea->iTop < 0 || pstArea->iRight > 10000 || pstArea->iBottom > 10000 ||
                    pstArea->iRight < pstArea->iLeft || pstArea->iBottom < pstArea->iTop))
        return fail(TRPLAYER_ERR_PARAM);
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    measureWindow(*port);
    std::lock_guard<std::mutex> lock(port->mutex);
    // A null area turns the zoom off and leaves the stored one unused.
    port->bZoom = pstArea != nullptr;
    if (pstArea)
        port->zoom = *pstArea;
    applyPicture(*port);
    return 1;
}

int TRPlayer_GetAdjust(unsigned int uiPort, tagPlayerAdjust* pstAdjust)
{
    if (!pstAdjust)
        return fail(TRPLAYER_ERR_PARAM);
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    std::lock_guard<std::mutex> lock(port->mutex);
    *pstAdjust = port->adjust;
    return 1;
}

int TRPlayer_SetAdjust(unsigned int uiPort, int iEnable, const tagPlayerAdjust* pstAdjust)
{
    if (!pstAdjust)
        return fail(TRPLAYER_ERR_PARAM);
    const tagPlayerAdjust& a = *pstAdjust;
    // The ranges are checked even when the adjustment is being switched off.
    if (a.iBrightness < 0 || a.iBrightness > 199 || a.iContrast < 0 || a.iContrast > 199 || a.iSaturation < 0 ||
        a.iSaturation > 359 || a.iHue < 0 || a.iHue > 359 || a.iGamma < 0 || a.iGamma > 99)
        return fail(TRPLAYER_ERR_PARAM);
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    measureWindow(*port);
    std::lock_guard<std::mutex> lock(port->mutex);
    // Switching off stores the neutral values, which replace the earlier settings, so
    // TRPlayer_GetAdjust then returns these.
    port->adjust = iEnable ? a : tagPlayerAdjust{100, 100, 180, 180, 50};
    applyPicture(*port);
    return 1;
}
