// The recorder's frame compression (compressVideoFrame at zlib's default
// level, 6) beside the gzip tool at the same level on the same raw pixel
// bytes, in the same run, at 640 x 480, 1920 x 1080 and 3840 x 2160. Frames
// come from GStreamer's test source through OpenCV, as the camera captures
// them. Goal: the ratio gzip time / ours is at least 1.
// Arguments: frames per size (default 24).

#include "console/recorders/video/VideoFrameCodec.h"

#include "support/Spread.h"

#include <opencv2/videoio.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<cv::Mat> captureFrames(int width, int height, int count)
{
    const std::string pipeline = "videotestsrc pattern=ball num-buffers=" + std::to_string(count) +
                                 " ! video/x-raw,width=" + std::to_string(width) + ",height=" +
                                 std::to_string(height) + " ! videoconvert ! video/x-raw,format=BGR ! appsink";
    cv::VideoCapture capture(pipeline, cv::CAP_GSTREAMER);
    std::vector<cv::Mat> frames;
    cv::Mat frame;
    while (capture.isOpened() && int(frames.size()) < count && capture.read(frame) && !frame.empty())
        frames.push_back(frame.clone());
    return frames;
}

// gzip -6 over the file, output discarded; seconds of the whole run.
double gzipSeconds(const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (!std::freopen("/dev/null", "w", stdout))
            _exit(127);
        execlp("gzip", "gzip", "-6", "-c", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return bench::secondsSince(start);
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 24;
    char dir[] = "/tmp/halvorn-frame-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string path = std::string(dir) + "/frames.raw";
    bool ok = true;
    std::printf("%-12s %12s %12s %12s %10s %10s\n", "size", "ours ms/fr", "gzip ms/fr", "ratio", "ours MB", "raw MB");
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{640, 480}, {1920, 1080}, {3840, 2160}}) {
        const std::vector<cv::Mat> frames = captureFrames(width, height, count);
        if (frames.empty()) {
            std::fprintf(stderr, "no frames from the test source at %dx%d\n", width, height);
            ok = false;
            continue;
        }
        FILE* raw = std::fopen(path.c_str(), "wb");
        for (const cv::Mat& f : frames)
            std::fwrite(f.data, 1, f.total() * f.elemSize(), raw);
        std::fclose(raw);

        std::vector<double> ours;
        size_t compressed = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const cv::Mat& f : frames) {
            const auto t = std::chrono::steady_clock::now();
            compressed += console::compressVideoFrame(f).size();
            ours.push_back(bench::secondsSince(t));
        }
        const double oursTotal = bench::secondsSince(start);
        // Best of three whole runs of the tool, as its start-up is part of it.
        double gzip = 1e9;
        for (int run = 0; run < 3; ++run) {
            const double s = gzipSeconds(path);
            if (s < 0) {
                std::fprintf(stderr, "gzip failed\n");
                ok = false;
                break;
            }
            gzip = std::min(gzip, s);
        }
        const double n = double(frames.size());
        const double raws = n * frames[0].total() * frames[0].elemSize();
        std::printf("%5dx%-6d %12.2f %12.2f %11.2fx %10.2f %10.2f   (median ours %.2f ms, %zu frames)\n", width, height,
                    oursTotal / n * 1e3, gzip / n * 1e3, gzip / oursTotal, compressed / 1e6, raws / 1e6,
                    bench::spreadOf(ours).median * 1e3, frames.size());
    }
    std::remove(path.c_str());
    rmdir(dir);
    return ok ? 0 : 1;
}
