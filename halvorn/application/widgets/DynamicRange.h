#pragma once
// The display-intensity window of the sonar and altimeter displays: lower and
// upper bounds on the 0-255 scale, set by hand or following running means of
// per-frame statistics. GUI thread only.

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <deque>

namespace app {

class DynamicRange {
public:
    explicit DynamicRange(unsigned windowLength);

    bool enabled() const { return m_enabled; }
    bool automatic() const { return m_automatic; }
    int contrast() const { return m_contrast; }
    int sensitivity() const { return m_sensitivity; }
    unsigned windowLength() const { return m_windowLength; }
    int maximum() const { return m_maximum; }
    int minimum() const { return m_minimum; }

    void setEnabled(bool enabled);   // restarts both running means
    void setAuto(bool automatic) { m_automatic = automatic; }
    void setContrast(int contrast) { m_contrast = contrast; }
    void setSensitivity(int sensitivity) { m_sensitivity = sensitivity; }
    void setWindowLength(unsigned windowLength);   // restarts both running means
    void setLimits(int minimum, int maximum);

    int addMaxSample(int sample, bool raised = false);
    int addMinSample(int sample);
    void addSamples(int lowSample, int highSample, bool raised);

    // A missing "dynamic_range_enabled" reads as true.
    void load(const boost::property_tree::ptree& node);
    void save(boost::property_tree::ptree& node) const;

private:
    struct Window {
        std::deque<int> values;
        std::uint32_t sum = 0;
    };
    static unsigned push(Window& window, int sample, unsigned length);

    bool m_enabled = false;
    bool m_automatic = false;
    int m_contrast = 1;
    int m_sensitivity = 1;
    unsigned m_windowLength;
    Window m_upperWindow;
    Window m_lowerWindow;
    int m_maximum = 80;
    int m_minimum = 7;
};

} // namespace app
