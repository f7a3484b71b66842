#pragma once
// What ffprobe reads from a video file's first video stream.

#include <QString>

namespace capturetest {

struct VideoInfo {
    bool read = false;
    QString codec;
    int width = 0;
    int height = 0;
    int frames = 0;
};

VideoInfo probeVideo(const QString& path);

} // namespace capturetest
