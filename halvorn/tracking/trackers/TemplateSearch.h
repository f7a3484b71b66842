#pragma once
// Where a template lies in an 8-bit grey image by the normalised correlation
// coefficient, with the automatic tracker's peak rules: every coefficient not
// above 0.7 counts as 0; the largest is taken while it reaches the threshold,
// and each taken peak is cleared by a 4-connected floating flood fill (down
// 0.1, up 1.0) before the next is looked for.
//
// `matchPeaks` does it with one full OpenCV template match. `TemplateSearch`
// gives the same peaks without computing most coefficients: only positions
// that can reach 0.7 matter, and an upper bound from the template's block
// means (the image box-filtered once per frame) rules out nearly every other
// position. The coefficient is then computed exactly at the few that remain.
// Bound, for a window W and template T with their means removed (W', T'),
// A the template's block means and B = T' - A, which sums to 0 over each
// block:  <W', T'> = <W, A> + <W', B>  <=  <W, A> + |W'| |B|.

#include "tracking/framework/WorkerPool.h"

#include <opencv2/core.hpp>

#include <mutex>
#include <vector>

namespace tracking {

// Peaks taken by OpenCV's own template match over the whole image; `result`
// is the caller's buffer for the coefficients.
std::vector<cv::Point> matchPeaks(const cv::Mat& image, const cv::Mat& templ, double threshold, int maxPeaks,
                                  cv::Mat& result);

class TemplateSearch {
public:
    // Coefficients at or below this count as no match.
    static constexpr double kFloor = 0.7;

    // Prepares the per-frame sums of an 8-bit grey image; the image is
    // referenced, not copied, and must stay unchanged while `peaks` runs.
    // Buffers are kept from frame to frame. With a pool, the sums are made
    // side by side.
    void setImage(const cv::Mat& image, WorkerPool* pool = nullptr);

    // The peaks of an 8-bit grey template no larger than the image, in the
    // order they are taken. Calls for several templates may run at once
    // between two `setImage`s.
    std::vector<cv::Point> peaks(const cv::Mat& templ, double threshold, int maxPeaks) const;

    // The peaks of each template, as `peaks` gives them, on the pool: the
    // templates of one size share their windows' sums, and each is searched
    // in bands of rows side by side. A template that does not fit the image,
    // or that OpenCV refuses, has no peaks.
    std::vector<std::vector<cv::Point>> peaksOfAll(const std::vector<cv::Mat>& templates, double threshold,
                                                   int maxPeaks, WorkerPool& pool) const;

private:
    struct Candidate {
        int x;
        int y;
        float value;
    };
    struct Plan;
    struct Sweep;

    bool planFor(const cv::Mat& templ, Plan& plan) const;
    // Candidates of templates of one size (w x h) at window rows y0 .. y1 - 1, in reading order.
    void collectRows(int w, int h, const std::vector<Sweep>& sweeps, int y0, int y1) const;
    // The peaks a template's candidates give, the candidates of all its rows in reading order.
    std::vector<cv::Point> peaksFrom(const std::vector<Candidate>& candidates, double threshold, int maxPeaks) const;
    std::vector<cv::Point> flatPeaks(const cv::Mat& templ, double threshold, int maxPeaks) const;
    cv::Mat takeScratch() const;
    void giveScratch(cv::Mat scratch) const;

    cv::Mat m_image;
    cv::Mat m_sum;     // integral of the pixels, exact in double
    cv::Mat m_sqsum;   // integral of their squares
    // Sums of the image over blocks of 3 or 4 pixels each way, indexed
    // [width - 3][height - 3]: a template at least 6 pixels each way splits
    // into such blocks.
    cv::Mat m_blocks[2][2];
    mutable std::mutex m_lock;   // guards the spare coefficient buffers only
    mutable std::vector<cv::Mat> m_scratch;
};

} // namespace tracking
