/*
 * Carries a frame from post through a filter to the output callback, on the caller's thread or as
 * a queued task. The base class handles copying, locking and delivery, and a filter only changes
 * the pixels of an output frame that starts as a copy of the input. The OpenCV filters share one
 * more step that fetches the pixels, catches OpenCV's errors and writes the result back, so each
 * of them is little more than a single library call.
 */
#include "tracking/filters/ImageFiltering.h"

#include "tracking/filters/BackgroundEstimationFilter.h"
#include "tracking/framework/FramePixels.h"

#include "logger/Log.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <algorithm>

namespace tracking {

namespace {

// Far beyond any kernel the settings offer; keeps a stored size an int.
constexpr std::uint32_t kMaxKernelSize = 255;

// The limit comes before the cast: 4294967295 becomes 255, not a negative int.
int boundedKernel(std::uint32_t size) { return static_cast<int>(std::min(size, kMaxKernelSize)); }

} // namespace

ImageFiltering::ImageFiltering(Output output, bool synchronous)
    : NonBlockingProcessing(synchronous), m_output(std::move(output))
{
}

bool ImageFiltering::post(const CTgtImg& frame, void* user)
{
    // The frame is captured by reference here, which relies on the task being finished when
    // postTask returns.
    if (isSynchronous())
        return postTask([this, &frame, user] { processAndDeliver(frame, user); });
    // A queued task outlives the caller's frame and needs its own copy. Behind a shared pointer,
    // copying the closure does not copy the frame again. The closure also holds a plain this, so
    // the filter has to outlive its queued tasks.
    auto copy = std::make_shared<CTgtImg>(frame);
    return postTask([this, copy, user] { processAndDeliver(*copy, user); });
}

void ImageFiltering::processAndDeliver(const CTgtImg& frame, void* user)
{
    // Starting from a copy means that a filter that returns early delivers the frame as it came.
    CTgtImg out = frame;
    {
        // The block ends before the output is called, so the receiver runs after this lock has
        // been given up.
        std::lock_guard<std::recursive_mutex> lock(processorLock());
        processImage(frame, out);
    }
    if (m_output)
        m_output(out, user);
}

void OpenCvSingleImageFilter::processImage(const CTgtImg& frame, CTgtImg& out)
{
    const cv::Mat source = framePixels(frame);
    if (source.empty())
        return;
    cv::Mat destination;
    try {
        // OpenCV throws for sizes it does not accept. The frame's pixels have not been touched at
        // that point, so it can still go out unfiltered.
        applyFilter(source, destination);
    } catch (const cv::Exception& e) {
        SYS_LOG(warning) << "An image filter refused a frame; it passes unfiltered: " << e.what();
        return;
    }
    copyIntoFrame(destination, out);
}

void SmoothingFilter::setParameters(const devset::KernelFilterParameters& p) { m_kernelSize = boundedKernel(p.kernelSize); }

int SmoothingFilter::oddKernelSize() const
{
    const int k = m_kernelSize;
    // Gaussian and median filters need an odd size, so 4 becomes 3 and 5 stays. 0 is left alone;
    // OpenCV refuses it, and the frame passes unfiltered.
    return (k % 2 == 0 && k != 0) ? k - 1 : k;
}

void Filter2D::applyFilter(const cv::Mat& source, cv::Mat& destination)
{
    const int k = kernelSize();
    // The k * k equal weights add up to 1, which keeps the brightness: for k = 5 each is 1/25 =
    // 0.04.
    const cv::Mat kernel(k, k, CV_32F, cv::Scalar(1.0 / (double(k) * k)));
    // The -1 keeps the source's depth, and the anchor (-1, -1) means the kernel's centre.
    cv::filter2D(source, destination, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_DEFAULT);
}

void AveragingFilter::applyFilter(const cv::Mat& source, cv::Mat& destination)
{
    const int k = kernelSize();
    cv::blur(source, destination, cv::Size(k, k), cv::Point(-1, -1), cv::BORDER_DEFAULT);
}

void GaussianFilter::applyFilter(const cv::Mat& source, cv::Mat& destination)
{
    const int k = oddKernelSize();
    // With both sigmas 0, OpenCV derives them from the size as 0.3 * ((k - 1) * 0.5 - 1) + 0.8,
    // which is 1.1 for k = 5.
    cv::GaussianBlur(source, destination, cv::Size(k, k), 0, 0, cv::BORDER_DEFAULT);
}

void MedianFilter::applyFilter(const cv::Mat& source, cv::Mat& destination)
{
    cv::medianBlur(source, destination, oddKernelSize());
}

void BilateralFilter::applyFilter(const cv::Mat& source, cv::Mat& destination)
{
    const int k = std::min(kernelSize(), kMaxDiameter);
    // One setting drives all three values. k / 2 is an integer division made before the
    // conversion, so k = 5 gives a colour sigma of 10 and a space sigma of 2.
    cv::bilateralFilter(source, destination, k, 2.0 * k, double(k / 2), cv::BORDER_DEFAULT);
}

void FastNlMeansDeNoisingFilter::setParameters(const devset::FastNlMeansDenoisingParameters& p)
{
    m_strength = p.filterStrength;
    // As with the kernel size, both sizes are limited while still unsigned and only then made int.
    m_templateSize = static_cast<int>(std::min<std::uint32_t>(p.templateSize, kMaxTemplateSize));
    m_searchSize = static_cast<int>(std::min<std::uint32_t>(p.searchSize, kMaxSearchSize));
}

void FastNlMeansDeNoisingFilter::applyFilter(const cv::Mat& source, cv::Mat& destination)
{
    cv::fastNlMeansDenoising(source, destination, m_strength, m_templateSize, m_searchSize);
}

// The caller owns the filter. There is no default case, so a compiler can warn when a new kind is
// not handled.
std::unique_ptr<ImageFiltering> makeImageFilter(ImageFilterKind kind, ImageFiltering::Output output, bool synchronous)
{
    switch (kind) {
    case devset::ImageFilteringSettings::eBackgroundEstimation:
        return std::make_unique<BackgroundEstimationFilter>(std::move(output), synchronous);
    case devset::ImageFilteringSettings::eConvolution2D: return std::make_unique<Filter2D>(std::move(output), synchronous);
    case devset::ImageFilteringSettings::eAverage: return std::make_unique<AveragingFilter>(std::move(output), synchronous);
    case devset::ImageFilteringSettings::eGaussian: return std::make_unique<GaussianFilter>(std::move(output), synchronous);
    case devset::ImageFilteringSettings::eMedian: return std::make_unique<MedianFilter>(std::move(output), synchronous);
    case devset::ImageFilteringSettings::eBilateral: return std::make_unique<BilateralFilter>(std::move(output), synchronous);
    case devset::ImageFilteringSettings::eNonLocalMeansDenoising:
        return std::make_unique<FastNlMeansDeNoisingFilter>(std::move(output), synchronous);
    }
    // Reached only by a value outside the listed kinds, so callers that pass a stored number have
    // to test for null.
    return nullptr;
}

} // namespace tracking
