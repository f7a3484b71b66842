/*
 * Estimates the shift between two images, rejects a poor match, and only then resamples the second
 * image into the caller's buffer.
 */
#include "registration/dftregistration.h"
#include "registration/ShiftEstimate.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

extern "C" int dftregistration(double* pOut, double* pImg1, double* pImg2, int width, int height,
                               double upscaleFactor, double regError)
{
    if (!pOut)
        return DFTREGISTRATION_BAD_ARGUMENTS;
    registration::Shift shift;
    if (!registration::estimateShift(pImg1, pImg2, width, height, upscaleFactor, shift))
        return DFTREGISTRATION_BAD_ARGUMENTS;
    // Written as a negated comparison so that a NaN error or limit is rejected too.
    if (!(shift.error <= regError))
        return DFTREGISTRATION_POOR_MATCH;
    // pOut may be pImg2 itself: the moved image is built apart and copied back.
    const cv::Mat second(height, width, CV_64F, pImg2);
    cv::Mat moved;
    const cv::Matx23d translation(1.0, 0.0, shift.dx, 0.0, 1.0, shift.dy);
    // The matrix maps source to destination, so content moves by (+dx, +dy); uncovered borders
    // repeat the nearest edge pixel.
    cv::warpAffine(second, moved, translation, second.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    cv::Mat out(height, width, CV_64F, pOut);
    // Size and type already match, so copyTo fills pOut instead of allocating a new buffer.
    moved.copyTo(out);
    return DFTREGISTRATION_OK;
}
