/*
 * Estimates the translation, in pixels, that moves a second image onto the first, by
 * cross-correlation through the Fourier transform. Both images become complex spectra, and the
 * product of the first with the conjugated second has an inverse transform that peaks at the
 * wanted shift, to a whole pixel. With a factor above 1 the same product is evaluated again on a
 * fine grid around that peak to correct the shift. The error compares the correlation at the final
 * shift with the images' energies, so it has to come last.
 */
#include "registration/ShiftEstimate.h"

#include <opencv2/core.hpp>

#include <cmath>
#include <complex>
#include <vector>

namespace registration {

namespace {

using Complex = std::complex<double>;

cv::Mat spectrumOf(const double* pixels, int width, int height)
{
    // The caller's buffer is only read; the transform works on its own copy.
    const cv::Mat image(height, width, CV_64F, const_cast<double*>(pixels));
    cv::Mat spectrum;
    cv::dft(image, spectrum, cv::DFT_COMPLEX_OUTPUT);
    return spectrum;
}

// Frequency index k of a transform of length n, signed: 0 .. n/2-1, then -n/2 .. -1.
int signedFrequency(int k, int n) { return k < (n + 1) / 2 ? k : k - n; }

// The transform is periodic, so peaks past the middle are negative shifts: for n = 128, column 125
// is -3, while 64 stays 64.
double wrapped(int peak, int n) { return peak > n / 2 ? double(peak - n) : double(peak); }

double energy(const cv::Mat& spectrum)
{
    double sum = 0.0;
    for (int r = 0; r < spectrum.rows; ++r) {
        const cv::Vec2d* row = spectrum.ptr<cv::Vec2d>(r);
        for (int c = 0; c < spectrum.cols; ++c)
            sum += row[c][0] * row[c][0] + row[c][1] * row[c][1];
    }
    return sum;
}

// The cross-correlation at the points (x0 + i / usfac, y0 + j / usfac) for
// i, j = -half .. half, from its spectrum: two matrix products with the
// transform's kernels instead of a padded inverse transform.
std::vector<double> correlationAround(const cv::Mat& cross, double x0, double y0, double usfac, int half)
{
    const int w = cross.cols;
    const int h = cross.rows;
    const int n = 2 * half + 1;
    std::vector<Complex> kernelX(size_t(w) * n);
    for (int kx = 0; kx < w; ++kx)
        for (int i = 0; i < n; ++i) {
            const double x = x0 + double(i - half) / usfac;
            // The signed frequency matters between pixels: at whole x, index 127 of 128 and -1
            // give the same factor, but at x = 0.5 they differ.
            kernelX[size_t(kx) * n + i] = std::polar(1.0, 2.0 * CV_PI * signedFrequency(kx, w) * x / w);
        }
    std::vector<Complex> partial(size_t(h) * n);
    for (int ky = 0; ky < h; ++ky) {
        const cv::Vec2d* row = cross.ptr<cv::Vec2d>(ky);
        for (int kx = 0; kx < w; ++kx) {
            const Complex value(row[kx][0], row[kx][1]);
            const Complex* k = &kernelX[size_t(kx) * n];
            Complex* p = &partial[size_t(ky) * n];
            for (int i = 0; i < n; ++i)
                p[i] += value * k[i];
        }
    }
    std::vector<double> out(size_t(n) * n);
    for (int j = 0; j < n; ++j) {
        const double y = y0 + double(j - half) / usfac;
        std::vector<Complex> sum(static_cast<size_t>(n));
        for (int ky = 0; ky < h; ++ky) {
            const Complex k = std::polar(1.0, 2.0 * CV_PI * signedFrequency(ky, h) * y / h);
            const Complex* p = &partial[size_t(ky) * n];
            for (int i = 0; i < n; ++i)
                sum[size_t(i)] += k * p[i];
        }
        for (int i = 0; i < n; ++i)
            out[size_t(j) * n + i] = std::abs(sum[size_t(i)]);
    }
    return out;
}

} // namespace

bool estimateShift(const double* first, const double* second, int width, int height, double upscaleFactor, Shift& out)
{
    // Refusals come before out is written. NaN has to be caught here, since it would pass through
    // the min and max below unchanged.
    if (!first || !second || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        !std::isfinite(upscaleFactor))
        return false;
    const double usfac = std::min(std::max(upscaleFactor, 1.0), kMaxUpscale);

    const cv::Mat spectrumA = spectrumOf(first, width, height);
    const cv::Mat spectrumB = spectrumOf(second, width, height);
    cv::Mat cross;
    // The last argument conjugates spectrumB, which sets the sign: content 3 pixels further right
    // in the second image gives dx = -3.
    cv::mulSpectrums(spectrumA, spectrumB, cross, 0, true);

    cv::Mat correlation;
    cv::idft(cross, correlation, cv::DFT_COMPLEX_OUTPUT | cv::DFT_SCALE);
    cv::Mat magnitude;
    {
        std::vector<cv::Mat> parts;
        cv::split(correlation, parts);
        cv::magnitude(parts[0], parts[1], magnitude);
    }
    cv::Point peak;
    cv::minMaxLoc(magnitude, nullptr, nullptr, nullptr, &peak);
    double dx = wrapped(peak.x, width);
    double dy = wrapped(peak.y, height);

    if (usfac > 1.0) {
        // The grid reaches 1.5 pixels to either side: factor 20 gives half = 30 and 61 points per
        // axis, 0.05 apart.
        const int half = int(std::ceil(1.5 * usfac));
        const std::vector<double> fine = correlationAround(cross, dx, dy, usfac, half);
        const int n = 2 * half + 1;
        size_t best = 0;
        for (size_t k = 1; k < fine.size(); ++k)
            if (fine[k] > fine[best])
                best = k;
        // Rows of the grid are y: with n = 61, best = 1865 is column 35 and row 30, so dx gains 5
        // / 20 = 0.25 and dy nothing.
        dx += double(int(best % size_t(n)) - half) / usfac;
        dy += double(int(best / size_t(n)) - half) / usfac;
    }

    // The correlation at the shift found, against the two images' energies
    // (Parseval: all three carry the same factor of width x height).
    const std::vector<double> atShift = correlationAround(cross, dx, dy, 1.0, 0);
    const double n = double(width) * double(height);
    const double peakValue = atShift[0] / n;
    const double energyA = energy(spectrumA) / n;
    const double energyB = energy(spectrumB) / n;
    out.dx = dx;
    out.dy = dy;
    // A blank image has no energy to divide by: two blank ones give error 0, one alone gives 1.
    // Otherwise a normalised squared correlation of 0.99 gives 0.1, and fabs keeps the root real
    // when rounding lifts the ratio above 1.
    if (energyA <= 0.0 || energyB <= 0.0)
        out.error = (energyA <= 0.0 && energyB <= 0.0) ? 0.0 : 1.0;
    else
        out.error = std::sqrt(std::fabs(1.0 - peakValue * peakValue / (energyA * energyB)));
    return true;
}

} // namespace registration
