#pragma once
// The image filter chain: a filter takes a copy of each posted sonar frame,
// filters its 8-bit pixel block on the filter's worker and hands the
// filtered copy, with the poster's opaque pointer, to the output. The
// output is called after the frame's processing has returned, never while
// the filter holds its lock.

#include "devicesettings/ImageFilteringSettings.h"
#include "tracking/framework/NonBlockingProcessing.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <opencv2/core.hpp>

#include <atomic>
#include <functional>
#include <memory>

namespace tracking {

class ImageFiltering : public NonBlockingProcessing {
public:
    // The filtered frame and the pointer it was posted with; on the worker.
    using Output = std::function<void(const CTgtImg&, void*)>;

    ImageFiltering(Output output, bool synchronous);
    ~ImageFiltering() override = default;

    // Each filter copies the record of its own kind; a record of another kind changes nothing.
    virtual void setParameters(const devset::KernelFilterParameters&) {}
    virtual void setParameters(const devset::BackgroundEstimationParameters&) {}
    virtual void setParameters(const devset::FastNlMeansDenoisingParameters&) {}
    virtual void setTargetsInView(bool) {}

    // A copy of the frame for the worker (the frame itself at once when
    // synchronous); false when the filter has stopped.
    bool post(const CTgtImg& frame, void* user);

protected:
    // Filters the frame into `out` (a full copy of it made by the caller).
    virtual void processImage(const CTgtImg& frame, CTgtImg& out) = 0;

private:
    void processAndDeliver(const CTgtImg& frame, void* user);

    Output m_output;
};

// The filters that filter each frame on its own with one OpenCV call. A
// call OpenCV refuses (a parameter or a frame it cannot take) leaves the
// frame unfiltered.
class OpenCvSingleImageFilter : public ImageFiltering {
public:
    using ImageFiltering::ImageFiltering;
    virtual void applyFilter(const cv::Mat& source, cv::Mat& destination) = 0;

protected:
    void processImage(const CTgtImg& frame, CTgtImg& out) override;
};

// The kernel filters: one kernel size, default 5.
class SmoothingFilter : public OpenCvSingleImageFilter {
public:
    using OpenCvSingleImageFilter::OpenCvSingleImageFilter;
    using ImageFiltering::setParameters;
    void setParameters(const devset::KernelFilterParameters& parameters) override;
    int kernelSize() const { return m_kernelSize; }

protected:
    // Odd sizes only (median, Gaussian): an even size other than 0 less one.
    int oddKernelSize() const;

private:
    std::atomic<int> m_kernelSize {5};
};

class Filter2D : public SmoothingFilter {
public:
    using SmoothingFilter::SmoothingFilter;
    ~Filter2D() override { stopProcessing(); }
    void applyFilter(const cv::Mat& source, cv::Mat& destination) override;
};

class AveragingFilter : public SmoothingFilter {
public:
    using SmoothingFilter::SmoothingFilter;
    ~AveragingFilter() override { stopProcessing(); }
    void applyFilter(const cv::Mat& source, cv::Mat& destination) override;
};

class GaussianFilter : public SmoothingFilter {
public:
    using SmoothingFilter::SmoothingFilter;
    ~GaussianFilter() override { stopProcessing(); }
    void applyFilter(const cv::Mat& source, cv::Mat& destination) override;
};

class MedianFilter : public SmoothingFilter {
public:
    using SmoothingFilter::SmoothingFilter;
    ~MedianFilter() override { stopProcessing(); }
    void applyFilter(const cv::Mat& source, cv::Mat& destination) override;
};

class BilateralFilter : public SmoothingFilter {
public:
    // Larger diameters cost far more than a frame period.
    static constexpr int kMaxDiameter = 9;
    using SmoothingFilter::SmoothingFilter;
    ~BilateralFilter() override { stopProcessing(); }
    void applyFilter(const cv::Mat& source, cv::Mat& destination) override;
};

class FastNlMeansDeNoisingFilter : public OpenCvSingleImageFilter {
public:
    // Larger windows cost far more than a frame period.
    static constexpr int kMaxTemplateSize = 7;
    static constexpr int kMaxSearchSize = 21;
    using OpenCvSingleImageFilter::OpenCvSingleImageFilter;
    ~FastNlMeansDeNoisingFilter() override { stopProcessing(); }
    using ImageFiltering::setParameters;
    void setParameters(const devset::FastNlMeansDenoisingParameters& parameters) override;
    void applyFilter(const cv::Mat& source, cv::Mat& destination) override;

private:
    std::atomic<float> m_strength {3.0f};
    std::atomic<int> m_templateSize {7};
    std::atomic<int> m_searchSize {21};
};

using ImageFilterKind = devset::ImageFilteringSettings::EImageFilteringType;

// The filter of a kind, or none for an unknown kind.
std::unique_ptr<ImageFiltering> makeImageFilter(ImageFilterKind kind, ImageFiltering::Output output, bool synchronous);

} // namespace tracking
