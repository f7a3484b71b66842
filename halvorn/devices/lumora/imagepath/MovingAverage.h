#pragma once
// The frame-rate window of an imaging sonar: the times of the latest frames
// in a ring, from which the rate over the span reaching just beyond one
// second is taken. Safe to use from several threads (one mutex of its own).

#include <cstddef>
#include <mutex>
#include <vector>

namespace lumora {

class MovingAverage {
public:
    explicit MovingAverage(std::size_t windowSize = 0);

    void add(double sample);
    // A different size empties the window; the same size keeps it.
    void setWindowSize(std::size_t size);
    // Empties the window, keeping its size.
    void clear();
    double ratePerSecond() const;
    std::size_t validCount() const;

private:
    mutable std::mutex m_mutex;
    std::vector<double> m_samples;
    std::size_t m_next = 0;
    std::size_t m_valid = 0;
    double m_sum = 0.0;
};

} // namespace lumora
