// A stand-in for the detector library, loaded through the same entry point:
// the model's network description (.cfg) is its script, one line each:
//   network W H                      the network's input size
//   fail                             create_detector makes no detector
//   log PATH                         each call is appended to PATH
//   frame                            the next detectResized call's boxes follow
//   box X Y W H PROB CLASS TRACK     one box of that frame, with its track id
//   throw TEXT                       that frame's detectResized throws TEXT
//   hold PATH                        that frame's detectResized opens the named
//                                    pipe PATH and returns once its writer closes it
// Frames beyond the script detect nothing. trackIds gives a box of the last
// detection its scripted track id and leaves every other box's id alone.

#include "tracking/model/ModelDetector.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace {

struct ScriptedFrame {
    std::vector<tracking::DetectionBox> boxes;
    std::string failure;
    std::string hold;
};

bool sameBox(const tracking::DetectionBox& a, const tracking::DetectionBox& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.classId == b.classId;
}

class ScriptedDetector : public tracking::ModelDetector {
public:
    ScriptedDetector(int width, int height, std::vector<ScriptedFrame> frames, std::string log)
        : m_width(width), m_height(height), m_frames(std::move(frames)), m_log(std::move(log))
    {
    }

    void release() override
    {
        note("release");
        delete this;
    }
    std::vector<tracking::DetectionBox> trackIds(std::vector<tracking::DetectionBox> boxes, bool history,
                                                 int historyLength, int maxDistance) override
    {
        std::ostringstream line;
        line << "trackIds " << boxes.size() << ' ' << history << ' ' << historyLength << ' ' << maxDistance;
        note(line.str());
        for (auto& box : boxes)
            for (const auto& scripted : m_last)
                if (sameBox(box, scripted))
                    box.trackId = scripted.trackId;
        return boxes;
    }
    std::vector<tracking::DetectionBox> detectResized(tracking::DetectorImage image, int frameWidth, int frameHeight,
                                                      float threshold, bool mean) override
    {
        std::ostringstream line;
        line << "detect " << image.w << 'x' << image.h << 'x' << image.c << " frame " << frameWidth << 'x'
             << frameHeight << " threshold " << std::fixed << std::setprecision(2) << threshold << " mean " << mean;
        if (image.data && image.c == 3 && image.w > 0 && image.h > 0) {
            const std::size_t plane = std::size_t(image.w) * std::size_t(image.h);
            line << " first " << image.data[0] << ' ' << image.data[plane] << ' ' << image.data[2 * plane];
        }
        note(line.str());
        const std::size_t index = m_next++;
        m_last.clear();
        if (index >= m_frames.size())
            return {};
        if (!m_frames[index].hold.empty()) {
            const int pipe = ::open(m_frames[index].hold.c_str(), O_RDONLY | O_CLOEXEC);
            char byte = 0;
            for (ssize_t got = 1; pipe >= 0 && (got > 0 || (got < 0 && errno == EINTR));)
                got = ::read(pipe, &byte, 1);
            if (pipe >= 0)
                ::close(pipe);
        }
        if (!m_frames[index].failure.empty())
            throw std::runtime_error(m_frames[index].failure);
        m_last = m_frames[index].boxes;
        std::vector<tracking::DetectionBox> out = m_last;
        for (auto& box : out)
            box.trackId = 0;   // given by trackIds
        return out;
    }
    int networkWidth() override { return m_width; }
    int networkHeight() override { return m_height; }

    void note(const std::string& text) const
    {
        if (!m_log.empty())
            std::ofstream(m_log, std::ios::app) << text << '\n';
    }

private:
    ~ScriptedDetector() override = default;

    int m_width;
    int m_height;
    std::vector<ScriptedFrame> m_frames;
    std::string m_log;
    std::size_t m_next = 0;
    std::vector<tracking::DetectionBox> m_last;
};

} // namespace

extern "C" __attribute__((visibility("default"))) tracking::ModelDetector* create_detector(std::string cfg,
                                                                                            std::string weights,
                                                                                            int device)
{
    std::ifstream in(cfg);
    if (!in || !std::ifstream(weights))
        return nullptr;
    int width = 0;
    int height = 0;
    std::string log;
    std::vector<ScriptedFrame> frames;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "fail") {
            return nullptr;
        } else if (word == "network") {
            words >> width >> height;
        } else if (word == "log") {
            words >> log;
        } else if (word == "frame") {
            frames.emplace_back();
        } else if (word == "box" && !frames.empty()) {
            tracking::DetectionBox b;
            words >> b.x >> b.y >> b.w >> b.h >> b.prob >> b.classId >> b.trackId;
            frames.back().boxes.push_back(b);
        } else if (word == "hold" && !frames.empty()) {
            words >> frames.back().hold;
        } else if (word == "throw" && !frames.empty()) {
            std::getline(words >> std::ws, frames.back().failure);
        }
    }
    auto* detector = new ScriptedDetector(width, height, std::move(frames), log);
    detector->note("create device " + std::to_string(device));
    return detector;
}
