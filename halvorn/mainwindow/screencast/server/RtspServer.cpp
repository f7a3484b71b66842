// The screencast's RTSP server on GStreamer's RTSP server: one mount whose
// clients get the frames handed in at each tick as Motion JPEG over RTP. The
// server runs its own GLib main loop on a thread of its own and listens only
// on the address it is given.
#include "RtspServerApi.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the RTSP server's threads share with the server: the frame geometry
// and the sources of the stream's pipelines. A client's thread can still
// build a pipeline after the server is stopped, so every callback holds a
// reference of its own and the last one frees it. Lock order: Sources::lock,
// then a source's object lock.
struct Sources {
    ScreencastLaunchBlock block {};   // set before the server starts, then read only
    std::mutex lock;                  // guards the two below
    std::vector<GstElement*> appsrcs;
    bool stopped = false;
};
using SourcesRef = std::shared_ptr<Sources>;

struct Server {
    SourcesRef sources = std::make_shared<Sources>();
    std::size_t frameBytes = 0;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GstRTSPServer* server = nullptr;
    guint sourceId = 0;
    std::thread thread;
    guint64 frameCount = 0;   // under g_serverLock
};

std::mutex g_serverLock;   // guards g_server's creation and end
Server* g_server = nullptr;

bool elementsPresent()
{
    for (const char* name : {"appsrc", "videoconvert", "jpegenc", "rtpjpegpay"}) {
        GstElementFactory* factory = gst_element_factory_find(name);
        if (!factory)
            return false;
        gst_object_unref(factory);
    }
    return true;
}

// The source stamps each frame with the pipeline's running time as it is
// pushed, the clock's time less the base time. While the pipeline is on its
// way to playing the source may have the clock but not yet its base time: a
// frame pushed then is stamped with the clock's whole time, hours ahead, and
// the client's sink waits for it to come. Only a playing source has both.
bool playing(GstElement* src)
{
    GST_OBJECT_LOCK(src);
    const bool isPlaying = GST_STATE(src) == GST_STATE_PLAYING;
    GST_OBJECT_UNLOCK(src);
    return isPlaying;
}

// data: the source's own reference, freed with it.
void onAppsrcGone(gpointer data, GObject* gone)
{
    auto* holder = static_cast<SourcesRef*>(data);
    {
        Sources& sources = **holder;
        std::lock_guard<std::mutex> lock(sources.lock);
        auto& list = sources.appsrcs;
        list.erase(std::remove(list.begin(), list.end(), reinterpret_cast<GstElement*>(gone)), list.end());
    }
    delete holder;
}

// data: the factory's reference.
void onMediaConfigure(GstRTSPMediaFactory*, GstRTSPMedia* media, gpointer data)
{
    const SourcesRef& shared = *static_cast<SourcesRef*>(data);
    const ScreencastLaunchBlock& block = shared->block;
    GstElement* bin = gst_rtsp_media_get_element(media);
    GstElement* src = gst_bin_get_by_name_recurse_up(GST_BIN(bin), "src");
    gst_object_unref(bin);
    if (!src)
        return;
    const bool rgb16 = std::strcmp(block.pixelFormat, "RGB16") == 0;
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, rgb16 ? "RGB16" : "RGB", "width",
                                        G_TYPE_INT, int(block.width), "height", G_TYPE_INT, int(block.height),
                                        "framerate", GST_TYPE_FRACTION, int(block.updateRate), 1, nullptr);
    g_object_set(src, "caps", caps, "format", GST_FORMAT_TIME, "is-live", TRUE, "do-timestamp", TRUE, nullptr);
    gst_caps_unref(caps);
    {
        std::lock_guard<std::mutex> lock(shared->lock);
        if (!shared->stopped) {
            shared->appsrcs.push_back(src);
            // We hold src, so it cannot go before its weak reference is set.
            g_object_weak_ref(G_OBJECT(src), onAppsrcGone, new SourcesRef(shared));
        }
    }
    gst_object_unref(src);
}

GstRTSPFilterResult closeClient(GstRTSPServer*, GstRTSPClient*, gpointer) { return GST_RTSP_FILTER_REMOVE; }

void runLoop(Server* server)
{
    g_main_context_push_thread_default(server->context);
    g_main_loop_run(server->loop);
    g_main_context_pop_thread_default(server->context);
}

void destroy(Server* server)
{
    if (server->loop) {
        if (server->thread.joinable()) {
            // Quit from inside the loop: a quit that came before the loop ran
            // would be forgotten when it starts.
            GSource* quit = g_idle_source_new();
            g_source_set_callback(
                quit,
                [](gpointer loop) -> gboolean {
                    g_main_loop_quit(static_cast<GMainLoop*>(loop));
                    return G_SOURCE_REMOVE;
                },
                server->loop, nullptr);
            g_source_attach(quit, server->context);
            g_source_unref(quit);
            server->thread.join();
        }
        g_main_loop_unref(server->loop);
    }
    {
        // The sources' weak references free their own holders when they go.
        std::lock_guard<std::mutex> lock(server->sources->lock);
        server->sources->stopped = true;
        server->sources->appsrcs.clear();
    }
    if (server->sourceId && server->context) {
        if (GSource* source = g_main_context_find_source_by_id(server->context, server->sourceId))
            g_source_destroy(source);
    }
    if (server->server) {
        // A stopped screencast serves nobody: its clients are closed.
        gst_rtsp_server_client_filter(server->server, closeClient, nullptr);
        g_object_unref(server->server);
    }
    if (server->context)
        g_main_context_unref(server->context);
    delete server;
}

bool blockValid(const ScreencastLaunchBlock* block)
{
    if (!block || !block->frameCallback || block->width == 0 || block->height == 0 || block->updateRate == 0)
        return false;
    if (std::strcmp(block->pixelFormat, "RGB16") != 0 && std::strcmp(block->pixelFormat, "RGB") != 0)
        return false;
    if (!memchr(block->mountName, '\0', sizeof block->mountName) || block->mountName[0] != '/')
        return false;
    return memchr(block->host, '\0', sizeof block->host) && block->host[0] != '\0';
}

} // namespace

extern "C" int launch_rtsp_server(const ScreencastLaunchBlock* block)
{
    if (!blockValid(block))
        return rtspBadBlock;
    std::lock_guard<std::mutex> lock(g_serverLock);
    if (g_server)
        return rtspAlreadyRunning;
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    if (!elementsPresent())
        return rtspNoPipeline;

    auto* server = new Server;
    server->sources->block = *block;
    const std::size_t bytesPerPixel = std::strcmp(block->pixelFormat, "RGB16") == 0 ? 2 : 3;
    server->frameBytes = bytesPerPixel * block->width * block->height;
    server->context = g_main_context_new();
    server->loop = g_main_loop_new(server->context, FALSE);
    server->server = gst_rtsp_server_new();
    gst_rtsp_server_set_address(server->server, block->host);
    gst_rtsp_server_set_service(server->server, std::to_string(block->port).c_str());

    GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
    gst_rtsp_media_factory_set_launch(factory, "( appsrc name=src ! videoconvert ! video/x-raw,format=I420 ! jpegenc ! rtpjpegpay name=pay0 pt=26 )");
    gst_rtsp_media_factory_set_shared(factory, TRUE);
    g_signal_connect_data(factory, "media-configure", G_CALLBACK(onMediaConfigure), new SourcesRef(server->sources),
                          [](gpointer data, GClosure*) { delete static_cast<SourcesRef*>(data); }, GConnectFlags(0));
    GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(server->server);
    gst_rtsp_mount_points_add_factory(mounts, block->mountName, factory);
    g_object_unref(mounts);

    GError* error = nullptr;
    GSource* source = gst_rtsp_server_create_source(server->server, nullptr, &error);
    if (!source) {
        if (error)
            g_error_free(error);
        destroy(server);
        return rtspCannotListen;
    }
    server->sourceId = g_source_attach(source, server->context);
    g_source_unref(source);
    server->thread = std::thread(runLoop, server);
    g_server = server;
    return 0;
}

extern "C" void tick_rtsp_server(int)
{
    std::lock_guard<std::mutex> serverLock(g_serverLock);
    Server* server = g_server;
    if (!server)
        return;
    Sources& sources = *server->sources;
    std::lock_guard<std::mutex> lock(sources.lock);
    if (sources.appsrcs.empty())
        return;
    // The frame is read here, on the caller's thread, while the caller guards it.
    const unsigned char* frame = sources.block.frameCallback(sources.block.user);
    if (!frame)
        return;
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, server->frameBytes, nullptr);
    gst_buffer_fill(buffer, 0, frame, server->frameBytes);
    for (GstElement* src : sources.appsrcs)
        if (playing(src))
            gst_app_src_push_buffer(GST_APP_SRC(src), gst_buffer_ref(buffer));
    gst_buffer_unref(buffer);
    ++server->frameCount;
}

extern "C" void stop_rtsp_server()
{
    Server* server = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_serverLock);
        server = g_server;
        g_server = nullptr;
    }
    if (server)
        destroy(server);
}
