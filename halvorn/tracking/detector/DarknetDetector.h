#pragma once
// The detector of the detector library: a Darknet-format network (.cfg
// and .weights) run with OpenCV's DNN module on the CPU, its YOLO outputs
// turned into boxes in the frame's pixels above the threshold, overlapping
// boxes of one class suppressed, and track ids given by BoxTracks.

#include "tracking/detector/BoxTracks.h"

#include <opencv2/dnn.hpp>

#include <string>

namespace tracking::detector {

class DarknetDetector : public ModelDetector {
public:
    // Throws cv::Exception when the files do not make a network.
    DarknetDetector(const std::string& cfg, const std::string& weights);

    void release() override { delete this; }
    std::vector<DetectionBox> trackIds(std::vector<DetectionBox> boxes, bool history, int historyLength,
                                       int maxDistance) override;
    std::vector<DetectionBox> detectResized(DetectorImage image, int frameWidth, int frameHeight, float threshold,
                                            bool mean) override;
    int networkWidth() override { return m_width; }
    int networkHeight() override { return m_height; }

    // The [net] section's width and height; 0 when the file gives none.
    static void networkSize(const std::string& cfg, int& width, int& height);

private:
    ~DarknetDetector() override = default;

    cv::dnn::Net m_net;
    std::vector<std::string> m_outputs;
    int m_width = 0;
    int m_height = 0;
    BoxTracks m_tracks;
};

} // namespace tracking::detector
