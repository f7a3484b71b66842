/*
 * Turns per-frame samples into the lower and upper intensity bounds. Each bound has its own window
 * of recent samples; a new sample moves that window's mean, the contrast or sensitivity setting
 * shifts the mean, and in automatic mode the result becomes the bound. In manual mode the bounds
 * stay as set or loaded.
 */
#include "application/widgets/DynamicRange.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cstdint>

namespace app {

// At least 1, because a window of length 0 would be emptied in push() and its mean divided by
// zero.
DynamicRange::DynamicRange(unsigned windowLength) : m_windowLength(std::max(1u, windowLength)) {}

void DynamicRange::setEnabled(bool enabled)
{
    // The windows restart even when the flag does not change.
    m_enabled = enabled;
    m_upperWindow = {};
    m_lowerWindow = {};
}

void DynamicRange::setWindowLength(unsigned windowLength)
{
    m_upperWindow = {};
    m_lowerWindow = {};
    m_windowLength = std::max(1u, windowLength);
}

void DynamicRange::setLimits(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

// The window's mean, in unsigned integer arithmetic as the displays have
// always computed it. The sum is kept as the window moves: unsigned
// arithmetic wraps alike both ways, so it is the sum of the values in the window.
unsigned DynamicRange::push(Window& window, int sample, unsigned length)
{
    // With length 3, the samples 10, 20, 31, 41 leave 20, 31 and 41: the sum 92 gives 30, the
    // fraction being dropped.
    window.values.push_back(sample);
    window.sum += static_cast<std::uint32_t>(sample);
    while (window.values.size() > length) {
        window.sum -= static_cast<std::uint32_t>(window.values.front());
        window.values.pop_front();
    }
    return window.sum / static_cast<std::uint32_t>(window.values.size());
}

int DynamicRange::addMaxSample(int sample, bool raised)
{
    // The window moves on in manual mode too, so a switch to automatic starts from recent samples.
    const int mean = static_cast<int>(push(m_upperWindow, sample, m_windowLength));
    int value = 0;
    // A mean of 100 gives 85 at contrast 1 and 75 at contrast 2. With other settings it gives 140
    // when raised and 95 when not; raised has no effect at 1 and 2.
    if (m_contrast == 1)
        value = mean - 15;
    else if (m_contrast == 2)
        value = mean - 25;
    else
        value = raised ? mean + 40 : mean - 5;
    if (m_automatic)
        m_maximum = value <= 0 ? 0 : value;
    return m_maximum;
}

int DynamicRange::addMinSample(int sample)
{
    const int mean = static_cast<int>(push(m_lowerWindow, sample, m_windowLength));
    int value = mean;
    // Sensitivity 1 halves the mean (21 gives 10), 2 puts the bound at 0, and other values use the
    // mean itself.
    if (m_sensitivity == 1)
        value = mean / 2;
    else if (m_sensitivity == 2)
        value = 0;
    if (m_automatic)
        m_minimum = value <= 0 ? 0 : value;
    return m_minimum;
}

void DynamicRange::addSamples(int lowSample, int highSample, bool raised)
{
    addMaxSample(highSample, raised);
    addMinSample(lowSample);
}

void DynamicRange::load(const boost::property_tree::ptree& node)
{
    // A missing or unreadable entry takes the default given here; for the two limits that is their
    // present value. The running means are not restarted.
    m_enabled = node.get<bool>("dynamic_range_enabled", true);
    m_automatic = node.get<bool>("dynamic_range_auto", false);
    m_contrast = node.get<int>("dynamic_range_contrast", 1);
    m_sensitivity = node.get<int>("dynamic_range_sensitivity", 1);
    m_minimum = node.get<int>("dynamic_range_min", m_minimum);
    m_maximum = node.get<int>("dynamic_range_max", m_maximum);
}

void DynamicRange::save(boost::property_tree::ptree& node) const
{
    node.put("dynamic_range_enabled", m_enabled);
    node.put("dynamic_range_auto", m_automatic);
    node.put("dynamic_range_contrast", m_contrast);
    node.put("dynamic_range_sensitivity", m_sensitivity);
    node.put("dynamic_range_min", m_minimum);
    node.put("dynamic_range_max", m_maximum);
}

} // namespace app
