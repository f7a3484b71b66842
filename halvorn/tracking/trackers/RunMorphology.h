#pragma once
// Erosion and dilation of an 8-bit grey image by a kernel each of whose
// rows is one run of set pixels (an ellipse, a rectangle, a cross), with the
// result of OpenCV's erode/dilate with a constant border of the default
// value (pixels outside the image never decide). The minimum (or maximum)
// along each run is taken for the whole line at once by doubling lengths,
// then the runs of the kernel's rows are combined across lines: a few passes
// over the image instead of one visit per kernel pixel. Buffers are kept
// from call to call.

#include <opencv2/core.hpp>

#include <vector>

namespace tracking {

class RunMorphology {
public:
    // False (and nothing done) when a kernel row is not one run.
    bool setKernel(const cv::Mat& kernel, cv::Point anchor);
    // `out` may be `in`.
    void erode(const cv::Mat& in, cv::Mat& out) { apply(in, out, true); }
    void dilate(const cv::Mat& in, cv::Mat& out) { apply(in, out, false); }

private:
    struct Run {
        int row;     // kernel row less the anchor's
        int first;   // first set column less the anchor's
        int length;
    };
    void apply(const cv::Mat& in, cv::Mat& out, bool minimum);

    std::vector<Run> m_runs;
    std::vector<std::pair<int, int>> m_spans;   // distinct (first, length) of the runs
    std::vector<int> m_spanOfRun;
    std::vector<cv::Mat> m_lines;               // the image's run extremes, one per span
    std::vector<std::vector<std::uint8_t>> m_doubling;
    cv::Mat m_result;
};

} // namespace tracking
