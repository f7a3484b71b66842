#include "application/widgets/DynamicRange.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cstdint>

namespace app {

DynamicRange::DynamicRange(unsigned windowLength) : m_windowLength(std::max(1u, windowLength)) {}

void DynamicRange::setEnabled(bool enabled)
{
    m_enabled = enabled;
    m_upperWindow.clear();
    m_lowerWindow.clear();
}

void DynamicRange::setWindowLength(unsigned windowLength)
{
    m_upperWindow.clear();
    m_lowerWindow.clear();
    m_windowLength = std::max(1u, windowLength);
}

void DynamicRange::setLimits(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

// The window's mean, in unsigned integer arithmetic as the displays have always computed it.
unsigned DynamicRange::push(std::deque<int>& window, int sample, unsigned length)
{
    window.push_back(sample);
    if (window.size() > length)
        window.pop_front();
    std::uint32_t sum = 0;
    for (int value : window)
        sum += static_cast<std::uint32_t>(value);
    return sum / static_cast<std::uint32_t>(window.size());
}

int DynamicRange::addMaxSample(int sample, bool raised)
{
    const int mean = static_cast<int>(push(m_upperWindow, sample, m_windowLength));
    int value = 0;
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
