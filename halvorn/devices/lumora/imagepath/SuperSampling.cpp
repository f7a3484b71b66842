/*
 * Averages each sonar frame with the previous result once the two have been registered. start
 * scales the frame to 0..1, sends both buffers off and leaves the old pixels on show;
 * onRegistrationComplete merges the answer and keeps it as the next reference. Callers check busy
 * before start, because a second start would replace m_new while its answer is pending.
 */
#include "devices/lumora/imagepath/SuperSampling.h"

#include <algorithm>

namespace lumora {

namespace {

template <typename T>
void pushNewest(std::deque<T>& history, T value)
{
    history.push_front(value);
    while (history.size() > kRegistrationHistory)
        history.pop_back();
}

} // namespace

SuperSampling::SuperSampling(Request request, Clock clock)
    : m_request(std::move(request)), m_clock(std::move(clock)),
      m_new(std::make_shared<std::vector<double>>()), m_previous(std::make_shared<std::vector<double>>())
{
}

void SuperSampling::countSkipped()
{
    if (m_skipped.empty())
        m_skipped.push_front(0);
    ++m_skipped.front();
}

void SuperSampling::start(const CTgtImg& frame, CTgtImg& current, bool mirrorRows)
{
    pushNewest(m_skipped, 0);
    const std::size_t n = std::size_t(frame.m_beamCount) * frame.m_rangeCount;
    // A fresh buffer: the worker may still hold the last one.
    auto fresh = std::make_shared<std::vector<double>>(n);
    for (std::size_t i = 0; i < n && i < frame.m_pixels.size(); ++i)
        (*fresh)[i] = frame.m_pixels[i] / 255.0;
    m_new = fresh;
    // Without a previous frame of the same geometry there is nothing to register against; the new
    // frame is then shown as it is and becomes the reference.
    const bool registrable = m_previous->size() == n && n > 0 && current.m_pixels.size() == frame.m_pixels.size()
        && current.m_beamCount == frame.m_beamCount && current.m_rangeCount == frame.m_rangeCount;
    if (registrable) {
        // Set before the request goes out, so an answer given within that call can clear it.
        m_busy = true;
        CTgtImg shown = frame;
        shown.m_pixels = current.m_pixels;
        m_started = m_clock();
        current = shown;
        RegistrationRequest request;
        request.previous = m_previous;
        request.current = m_new;
        request.width = int(frame.m_beamCount);
        request.height = int(frame.m_rangeCount);
        request.upscaleFactor = m_upscale;
        request.errorLimit = m_errorLimit;
        if (m_request)
            m_request(request);
        return;
    }
    current = frame;
    if (mirrorRows)
        current.flipRows();
    m_started = m_clock();
    onRegistrationComplete(false, {}, current, mirrorRows);
}

void SuperSampling::onRegistrationComplete(bool success, const std::vector<double>& registered, CTgtImg& current,
                                           bool mirrorRows)
{
    const std::size_t n = m_new->size();
    if (success && registered.size() == n && current.m_pixels.size() == n) {
        auto merged = std::make_shared<std::vector<double>>(n);
        for (std::size_t i = 0; i < n; ++i) {
            // 0.6 and 0.8 average to 0.7, which is stored as 178 because 178.5 is truncated.
            const double value = std::min(1.0, ((*m_new)[i] + registered[i]) * 0.5);
            (*merged)[i] = value;
            current.m_pixels[i] = std::uint8_t(value * 255.0);
        }
        // The reference stays unmirrored, like the next frame it is registered with; only the
        // shown image is flipped.
        m_previous = merged;
        if (mirrorRows)
            current.flipRows();
    } else {
        m_previous = std::make_shared<std::vector<double>>(*m_new);
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(m_clock() - m_started).count();
    pushNewest(m_durations, double(elapsed) / 1000000.0);
    m_busy = false;
}

} // namespace lumora
