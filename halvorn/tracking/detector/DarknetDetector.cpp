/*
 * Loads a network once and then turns images into class boxes. Detection copies the colour planes
 * into the network's input, runs it, gathers the candidates by class and thins them out by
 * overlap. The boxes it returns have no track ids yet; those come from a separate call that passes
 * them to the track history. That history and the network belong to the instance, so one detector
 * should serve one stream of frames.
 */
#include "tracking/detector/DarknetDetector.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>

namespace tracking::detector {

namespace {

// Boxes of one class overlapping more than this are one object.
constexpr float kOverlapLimit = 0.45f;

std::string trimmed(const std::string& s)
{
    // Taking the character as unsigned keeps isspace defined for bytes above 127.
    const auto begin = std::find_if_not(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
    const auto end = std::find_if_not(s.rbegin(), s.rend(), [](unsigned char c) { return std::isspace(c); }).base();
    // For a string of spaces only, the forward search ends at the end and the backward one at the
    // start, so begin lies behind end and the result is empty.
    return begin < end ? std::string(begin, end) : std::string();
}

} // namespace

void DarknetDetector::networkSize(const std::string& cfg, int& width, int& height)
{
    width = 0;
    height = 0;
    std::ifstream in(cfg);
    std::string line;
    bool inNet = false;
    while (std::getline(in, line)) {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty())
            continue;
        if (line.front() == '[') {
            // The next section header ends the search, so a width or height of a later layer
            // cannot replace the input size.
            if (inNet)
                break;
            inNet = line == "[net]" || line == "[network]";
            continue;
        }
        const std::size_t eq = line.find('=');
        if (!inNet || eq == std::string::npos)
            continue;
        const std::string key = trimmed(line.substr(0, eq));
        // Text that is no number gives 0, which the constructor refuses as a size.
        const int value = std::atoi(trimmed(line.substr(eq + 1)).c_str());
        if (key == "width")
            width = value;
        else if (key == "height")
            height = value;
    }
}

DarknetDetector::DarknetDetector(const std::string& cfg, const std::string& weights)
    : m_net(cv::dnn::readNetFromDarknet(cfg, weights))
{
    m_net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    m_net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    m_outputs = m_net.getUnconnectedOutLayersNames();
    networkSize(cfg, m_width, m_height);
    // CV_Error throws cv::Exception, the same type a failed load gives, so a caller has one kind
    // of failure to handle.
    if (m_width <= 0 || m_height <= 0)
        CV_Error(cv::Error::StsBadArg, "the network description gives no input size");
}

std::vector<DetectionBox> DarknetDetector::trackIds(std::vector<DetectionBox> boxes, bool history, int historyLength,
                                                    int maxDistance)
{
    return m_tracks.assign(std::move(boxes), history, historyLength, maxDistance);
}

std::vector<DetectionBox> DarknetDetector::detectResized(DetectorImage image, int frameWidth, int frameHeight,
                                                         float threshold, bool)
{
    std::vector<DetectionBox> found;
    // An unusable image gives an empty list, the same answer as an image with no detections.
    if (!image.data || image.c != 3 || image.w <= 0 || image.h <= 0 || frameWidth <= 0 || frameHeight <= 0)
        return found;
    // The planes come blue first; Darknet networks take red first.
    const int sizes[4] = {1, 3, image.h, image.w};
    // The order is batch, channel, row, column, with the planes one after another, so whole planes
    // can be copied.
    cv::Mat blob(4, sizes, CV_32F);
    const std::size_t plane = std::size_t(image.w) * std::size_t(image.h);
    // Reverses the planes: k = 0 copies source plane 2 to the front, k = 1 leaves the middle one,
    // k = 2 puts plane 0 last.
    for (int k = 0; k < 3; ++k)
        std::copy(image.data + std::size_t(2 - k) * plane, image.data + std::size_t(3 - k) * plane,
                  blob.ptr<float>() + std::size_t(k) * plane);
    m_net.setInput(blob);
    std::vector<cv::Mat> outputs;
    m_net.forward(outputs, m_outputs);

    // The two maps run in parallel: box i of a class has score i of that class. Every push to one
    // needs a push to the other.
    std::map<int, std::vector<cv::Rect>> boxes;
    std::map<int, std::vector<float>> scores;
    for (const cv::Mat& out : outputs) {
        // A row holds centre x, centre y, width, height and an objectness value, then one score
        // per class; with fewer than six columns there is no class to read.
        if (out.dims != 2 || out.cols < 6)
            continue;
        for (int r = 0; r < out.rows; ++r) {
            const float* row = out.ptr<float>(r);
            // Only a header over the row, without a copy. The cast serves the constructor's
            // signature; the data is just read.
            const cv::Mat classes(1, out.cols - 5, CV_32F, const_cast<float*>(row + 5));
            cv::Point best;
            double score = 0.0;
            cv::minMaxLoc(classes, nullptr, &score, nullptr, &best);
            // Written as a negation so that a NaN score is dropped too.
            if (!(score >= threshold))
                continue;
            // The values are fractions of the frame, and x and y are turned from centre to corner.
            // With a frame 640 wide, a centre of 0.5 and a width of 0.25 give w = 160 and x = 320
            // - 80 = 240.
            const double w = row[2] * frameWidth;
            const double h = row[3] * frameHeight;
            const double x = row[0] * frameWidth - w / 2.0;
            const double y = row[1] * frameHeight - h / 2.0;
            // Clipping to the frame also keeps the corner from being negative, which the unsigned
            // fields filled below depend on.
            const cv::Rect box = cv::Rect(cvRound(x), cvRound(y), cvRound(w), cvRound(h)) & cv::Rect(0, 0, frameWidth, frameHeight);
            if (box.area() <= 0)
                continue;
            boxes[best.x].push_back(box);
            scores[best.x].push_back(float(score));
        }
    }
    for (const auto& [classId, classBoxes] : boxes) {
        std::vector<int> kept;
        // Suppression runs per class, so overlapping boxes of different classes all stay. The
        // result is a list of indices into this class's boxes and scores.
        cv::dnn::NMSBoxes(classBoxes, scores[classId], threshold, kOverlapLimit, kept);
        for (int i : kept) {
            DetectionBox b;
            b.x = std::uint32_t(classBoxes[std::size_t(i)].x);
            b.y = std::uint32_t(classBoxes[std::size_t(i)].y);
            b.w = std::uint32_t(classBoxes[std::size_t(i)].width);
            b.h = std::uint32_t(classBoxes[std::size_t(i)].height);
            b.prob = scores[classId][std::size_t(i)];
            b.classId = std::uint32_t(classId);
            found.push_back(b);
        }
    }
    return found;
}

} // namespace tracking::detector

// The library's one entry point, looked up by name.
extern "C" __attribute__((visibility("default"))) tracking::ModelDetector* create_detector(std::string cfg,
                                                                                            std::string weights, int)
{
    try {
        // The caller owns the object and gives it back through release(), since the destructor is
        // private.
        return new tracking::detector::DarknetDetector(cfg, weights);
    } catch (const std::exception&) {
        // cv::Exception derives from std::exception, so files that make no network end here as a
        // null pointer.
        return nullptr;
    }
}
