#pragma once
// Removes the still part of the sonar picture: collects a batch of frames,
// estimates the background as their per-pixel median on a thread of its
// own, and subtracts it from every later frame. The background is renewed
// after 120 s of ping time or when the frame size changes beyond a
// threshold; nothing is collected while targets are in view.
//
// Locks: the processor lock (frames) is taken before the data lock, never
// the other way; the estimate runs under neither.

#include "tracking/filters/ImageFiltering.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tracking {

class BackgroundEstimationFilter : public ImageFiltering {
public:
    // A batch never holds more pixels than this, whatever the frame count asks.
    static constexpr std::size_t kMaxBatchBytes = std::size_t(256) << 20;
    // Without a background, a batch completes after this many frames.
    static constexpr std::size_t kFirstBatchFrames = 9;
    static constexpr double kRenewSeconds = 120.0;

    BackgroundEstimationFilter(Output output, bool synchronous);
    ~BackgroundEstimationFilter() override;

    using ImageFiltering::setParameters;
    void setParameters(const devset::BackgroundEstimationParameters& parameters) override;
    void setTargetsInView(bool inView) override;

    bool hasBackground();
    // The per-pixel median (rank n/2 of n) of a batch; empty when interrupted or empty.
    static cv::Mat estimate(const std::vector<cv::Mat>& batch, const std::atomic<bool>* stop = nullptr);

protected:
    void processImage(const CTgtImg& frame, CTgtImg& out) override;

private:
    void collect(const cv::Mat& current, double pingTime);
    void runEstimation();

    std::atomic<std::uint32_t> m_numFrames {30};
    std::atomic<std::uint32_t> m_sizeChangedThreshold {2};

    std::mutex m_data;
    std::condition_variable m_wake;
    std::vector<cv::Mat> m_buffer;
    cv::Mat m_background;
    bool m_collecting = true;
    bool m_batchReady = false;
    double m_batchTime = 0.0;
    bool m_targetsInView = false;

    std::atomic<bool> m_stop {false};
    std::thread m_worker;
};

} // namespace tracking
