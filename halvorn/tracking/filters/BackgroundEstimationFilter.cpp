/*
 * Frames and the estimating thread meet in a small state guarded by the data lock. A frame is
 * first offered to the batch and then has the current background subtracted; a full batch raises a
 * flag and wakes the thread, which computes without the lock and then swaps in the result. Until a
 * first background exists, frames pass unchanged, and during a renewal the old background stays in
 * use.
 */
#include "tracking/filters/BackgroundEstimationFilter.h"

#include "tracking/framework/FramePixels.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tracking {

BackgroundEstimationFilter::BackgroundEstimationFilter(Output output, bool synchronous)
    : ImageFiltering(std::move(output), synchronous)
{
    // Started in the body, when the lock, the condition and the flags the thread uses have been
    // built.
    m_worker = std::thread([this] { runEstimation(); });
}

BackgroundEstimationFilter::~BackgroundEstimationFilter()
{
    stopProcessing();
    {
        // Setting the flag under the lock keeps the thread from missing the wake between testing
        // its condition and falling asleep. The flag is also atomic because estimate polls it
        // without the lock.
        std::lock_guard<std::mutex> lock(m_data);
        m_stop = true;
    }
    m_wake.notify_all();
    // The thread uses the members, so it has to end before they are destroyed.
    m_worker.join();
}

void BackgroundEstimationFilter::setParameters(const devset::BackgroundEstimationParameters& p)
{
    m_numFrames = p.numFrames;
    m_sizeChangedThreshold = p.sizeChangedThreshold;
}

void BackgroundEstimationFilter::setTargetsInView(bool inView)
{
    std::lock_guard<std::mutex> lock(m_data);
    m_targetsInView = inView;
}

bool BackgroundEstimationFilter::hasBackground()
{
    std::lock_guard<std::mutex> lock(m_data);
    return !m_background.empty();
}

// Called with the data lock held.
void BackgroundEstimationFilter::collect(const cv::Mat& current, double pingTime)
{
    if (m_targetsInView) {
        // Drops the partial batch, so that a batch never spans a time with targets in view.
        m_buffer.clear();
        return;
    }
    // A first batch thrown away while targets were in view leaves no
    // background to renew: collect again once they have left.
    if (!m_collecting && !m_batchReady && m_background.empty())
        m_collecting = true;
    if (!m_collecting)
        return;
    // A batch holds frames of one size only; a change of size starts it again.
    if (!m_buffer.empty() && m_buffer.front().size() != current.size())
        m_buffer.clear();
    // The batch needs pixels of its own, as the estimate reads them later without the lock.
    m_buffer.push_back(current.clone());
    const std::size_t frameBytes = current.total();
    // One byte per pixel makes total() the size in bytes. A 4096 x 4096 frame takes 16 MiB, so 16
    // frames fill the 256 MiB and a setting of 30 is cut to 16. The inner max guards the division,
    // the outer one keeps at least one frame.
    const std::size_t byMemory = std::max<std::size_t>(1, kMaxBatchBytes / std::max<std::size_t>(frameBytes, 1));
    const std::size_t wanted = std::min<std::size_t>(m_numFrames, byMemory);
    // With a setting of 30, the first batch is complete at 9 frames and later ones at 30; with a
    // setting of 5, both are at 5. A setting of 0 completes with the first frame.
    if (m_buffer.size() >= wanted || (m_background.empty() && m_buffer.size() == kFirstBatchFrames)) {
        m_collecting = false;
        m_batchReady = true;
        m_batchTime = pingTime;
        m_wake.notify_all();
    }
}

void BackgroundEstimationFilter::processImage(const CTgtImg& frame, CTgtImg& out)
{
    cv::Mat current = framePixels(frame);
    if (current.empty())
        return;
    const double pingTime = frame.m_header.m_pingTime;
    std::lock_guard<std::mutex> lock(m_data);
    collect(current, pingTime);
    if (m_background.empty())
        return;
    if (current.size() != m_background.size()) {
        const double t = m_sizeChangedThreshold / 100.0;
        const double columns = m_background.cols;
        const double rows = m_background.rows;
        // Relative to the background's size. With a threshold of 2 and 500 columns, 509 columns
        // (0.018) are scaled to fit, while 511 (0.022) discard the background and start a new
        // batch; that frame passes unchanged.
        if (std::fabs((current.cols - columns) / columns) > t || std::fabs((current.rows - rows) / rows) > t) {
            m_background.release();
            m_buffer.clear();
            m_collecting = true;
            return;
        }
        cv::Mat resized;
        cv::resize(current, resized, m_background.size(), 0, 0, cv::INTER_LINEAR);
        current = resized;
    }
    cv::Mat difference;
    // Subtraction saturates at 0: a pixel of 90 over a background of 55 gives 35, one of 40 gives
    // 0 and does not wrap round.
    cv::subtract(current, m_background, difference);
    copyIntoFrame(difference, out);
    // The absolute value also renews the background when ping time jumps back.
    if (std::fabs(m_batchTime - pingTime) > kRenewSeconds && !m_collecting) {
        m_collecting = true;
        m_buffer.clear();
    }
}

cv::Mat BackgroundEstimationFilter::estimate(const std::vector<cv::Mat>& batch, const std::atomic<bool>* stop)
{
    if (batch.empty())
        return cv::Mat();
    const cv::Mat& first = batch.front();
    cv::Mat result(first.rows, first.cols, CV_8UC1, cv::Scalar(0));
    std::vector<std::uint8_t> values;
    values.reserve(batch.size());
    for (int i = 0; i < result.rows; ++i) {
        // Tested once per row, so shutdown does not wait for the whole picture.
        if (stop && *stop)
            return cv::Mat();
        std::uint8_t* row = result.ptr<std::uint8_t>(i);
        for (int j = 0; j < result.cols; ++j) {
            values.clear();
            for (const cv::Mat& frame : batch)
                if (i < frame.rows && j < frame.cols)
                    values.push_back(frame.at<std::uint8_t>(i, j));
            if (values.empty())
                continue;
            // Index n/2 is the middle of 9 values (index 4) and the upper of the two middle ones
            // of 30 (index 15). nth_element places only that value, which is cheaper than a full
            // sort.
            const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
            std::nth_element(values.begin(), middle, values.end());
            row[j] = *middle;
        }
    }
    return result;
}

void BackgroundEstimationFilter::runEstimation()
{
    for (;;) {
        std::vector<cv::Mat> batch;
        bool inView = false;
        {
            std::unique_lock<std::mutex> lock(m_data);
            m_wake.wait(lock, [this] { return m_stop || m_batchReady; });
            if (m_stop)
                return;
            batch = m_buffer;   // shares the pixels: the buffer's frames are never written
            inView = m_targetsInView;
        }
        cv::Mat background;
        if (!inView)
            background = estimate(batch, &m_stop);
        std::lock_guard<std::mutex> lock(m_data);
        if (m_stop)
            return;
        // Read again because targets may have come into view during the estimate; the result is
        // then thrown away and an older background stays.
        inView = m_targetsInView;
        if (!inView && !background.empty())
            m_background = background;
        m_batchReady = false;
        // With the batch time at 0, a ping time beyond 120 s counts as overdue, so an existing
        // background is renewed without a further wait.
        if (inView)
            m_batchTime = 0.0;
    }
}

} // namespace tracking
