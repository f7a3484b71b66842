#pragma once
// The run-time interface of the screencast's RTSP server library
// (librtsp-server.so), loaded by name. The launch block lives only inside the
// process, so it has the platform's natural layout: it carries addresses.
//
// The library fetches the current frame only inside tick_rtsp_server, on the
// caller's thread, so the caller can guard its frame buffer around the tick.

#include <cstdint>

extern "C" {

// Returns the current frame: height rows of width pixels, packed, top row
// first; null when there is none.
typedef const unsigned char* (*ScreencastFrameCallback)(void* user);

struct ScreencastLaunchBlock {
    ScreencastFrameCallback frameCallback;
    void* user;
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t updateRate;   // frames per second
    std::uint16_t port;
    char pixelFormat[8];        // "RGB16" (5-6-5 little-endian) or "RGB"
    char mountName[128];
    char host[48];              // the one address the server listens on
};

// Negative: an error code; zero or more: the server runs.
typedef int (*LaunchRtspServerFn)(const ScreencastLaunchBlock* block);
typedef void (*TickRtspServerFn)(int);
typedef void (*StopRtspServerFn)();

int launch_rtsp_server(const ScreencastLaunchBlock* block);
void tick_rtsp_server(int unused);
void stop_rtsp_server();
}

// Error codes of launch_rtsp_server.
enum RtspServerError : int {
    rtspBadBlock = -1,          // null block, zero size or rate, unknown pixel format, bad mount
    rtspAlreadyRunning = -2,
    rtspNoPipeline = -3,        // an element the stream needs is not installed
    rtspCannotListen = -4,      // the address or port cannot be bound
};
