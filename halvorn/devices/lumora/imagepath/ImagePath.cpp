/*
 * Takes a sonar frame through two calls: acceptFrame validates and times it, then handleImage
 * makes it the current image or gives it to super sampling. handleImage does not check that its
 * frame was accepted, so the caller keeps that order. Registration answers arrive later and change
 * the same current image.
 */
#include "devices/lumora/imagepath/ImagePath.h"

namespace lumora {

bool mirrorsRows(int mountingMode, int deviceType)
{
    return deviceType == kSlaveHeadType ? mountingMode == 0 : mountingMode == 1;
}

ImagePath::Acceptance ImagePath::acceptFrame(const CTgtImg& frame)
{
    Acceptance acceptance;
    // Timing follows validation, so a refused frame does not reach m_rate.
    if (!m_validator.accept(frame))
        return acceptance;
    m_imageReceived = true;
    acceptance.valid = true;
    acceptance.timing = m_rate.onFrame(frame.m_header.m_pingTime, frame.m_rangeCount, frame.m_beamCount);
    return acceptance;
}

bool ImagePath::handleImage(const CTgtImg& frame, const ImageOptions& options, FrameProcessor* tracker)
{
    if (options.superSampling) {
        if (m_superSampling.busy()) {
            m_superSampling.countSkipped();
            return false;
        }
        m_superSampling.start(frame, m_current, options.mirrorRows);
    } else if (!options.frozen) {
        // Assignment keeps the current image's buffers while the geometry holds.
        m_current = frame;
        if (options.mirrorRows)
            m_current.flipRows();
        m_filters.apply(m_current, options.levels);
    }
    // While frozen, the tracker gets the held image again.
    if (tracker)
        m_trackerHandOff.handOff(m_current, *tracker);
    return true;
}

void ImagePath::onRegistrationComplete(bool success, const std::vector<double>& registered, bool mirrorRows)
{
    m_superSampling.onRegistrationComplete(success, registered, m_current, mirrorRows);
}

void ImagePath::onSetReplayFrame(int frameIndex)
{
    if (frameIndex < m_lastReplayFrame)
        m_filterHandOff.clear();
    m_lastReplayFrame = frameIndex;
}

void ImagePath::setRegistrationRequest(SuperSampling::Request request, SuperSampling::Clock clock)
{
    // The whole object is replaced, so its histories, upscale factor, error limit and busy flag
    // return to their defaults.
    m_superSampling = SuperSampling(std::move(request), std::move(clock));
}

} // namespace lumora
