#pragma once
// A sonar as the zoom sees it: a sample rate, angle tables per row, a
// sector mode and choice, and a record of what was sent.

#include "zoom/ILmrZoomHost.h"
#include "zoom/ZoomMessage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <vector>

namespace lmr::testing {

class FakeZoomHost : public ILmrZoomHost {
public:
    void send(const uint8_t* message, uint32_t length) override
    {
        std::lock_guard lock(m_mutex);
        sent.emplace_back(message, message + length);
    }

    uint16_t rangeToSample(double speedOfSound, double range) override
    {
        const double s = std::floor(range / (speedOfSound * 0.5 / sampleRate) + 0.5);
        if (!std::isfinite(s) || s < 0)
            return 0;
        return static_cast<uint16_t>(std::min(s, 65535.0));
    }

    size_t rowBeamAngles(float* buffer, size_t capacity, uint8_t row) override
    {
        const auto& table = angles.at(row);
        std::copy_n(table.begin(), std::min(capacity, table.size()), buffer);
        ++angleQueries;
        return table.size();
    }

    bool twoSectorMode() override { return twoSector; }
    uint8_t sectorChoice(double, double) override { return choice; }

    double sampleRate = 90422.45;
    std::array<std::vector<float>, 4> angles;
    bool twoSector = false;
    uint8_t choice = 0;
    int angleQueries = 0;
    std::vector<std::vector<uint8_t>> sent;

private:
    std::mutex m_mutex;
};

// `count` angles (radians) equally spaced from `firstDegrees` to `lastDegrees`.
inline std::vector<float> evenAngles(size_t count, double firstDegrees, double lastDegrees)
{
    std::vector<float> out(count);
    for (size_t i = 0; i < count; ++i) {
        const double deg = count == 1 ? firstDegrees : firstDegrees + (lastDegrees - firstDegrees) * double(i) / double(count - 1);
        out[i] = static_cast<float>(deg * M_PI / 180.0);
    }
    return out;
}

} // namespace lmr::testing
