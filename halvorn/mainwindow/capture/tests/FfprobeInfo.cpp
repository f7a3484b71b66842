/*
 * Runs ffprobe as a child process, blocks until it ends, and parses its key=value lines into a
 * VideoInfo. A failed run gives back the defaults, with read still false.
 */
#include "FfprobeInfo.h"

#include <QProcess>
#include <QStringList>

namespace capturetest {

VideoInfo probeVideo(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                 "stream=codec_name,width,height,nb_read_frames", "-of", "default=noprint_wrappers=1", path});
    VideoInfo info;
    // The limit is two minutes, in milliseconds; the wait also returns false when ffprobe could
    // not be started.
    if (!probe.waitForFinished(120000) || probe.exitCode() != 0)
        return info;
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QString key = line.section('=', 0, 0);
        const QString value = line.section('=', 1).trimmed();
        if (key == "codec_name")
            info.codec = value;
        else if (key == "width")
            info.width = value.toInt();
        else if (key == "height")
            info.height = value.toInt();
        else if (key == "nb_read_frames")
            info.frames = value.toInt();
    }
    // No codec line means no video stream was reported, even after exit code 0.
    info.read = !info.codec.isEmpty();
    return info;
}

} // namespace capturetest
