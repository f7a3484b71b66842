#pragma once
// What the acoustic zoom needs from its sonar. The zoom never calls any of
// these while it holds its own lock, so an implementation may take its own
// locks; it must not call back into the zoom.

#include <cstddef>
#include <cstdint>

namespace lmr {

class ILmrZoomHost {
public:
    virtual ~ILmrZoomHost() = default;
    // Sends to the sonar's main node (destination 2).
    virtual void send(const uint8_t* message, uint32_t length) = 0;
    // floor(range / (speedOfSound x 0.5 / sample rate) + 0.5), saturated to 0..65535.
    virtual uint16_t rangeToSample(double speedOfSound, double range) = 0;
    // Copies at most `capacity` beam angles (radians) of the row into
    // `buffer` and returns the row's full beam count (which may be larger).
    // In two-sector mode row 0 gives both sectors' angles one after the other.
    virtual size_t rowBeamAngles(float* buffer, size_t capacity, uint8_t row) = 0;
    virtual bool twoSectorMode() = 0;
    // The sector an angle span (degrees) falls in: 0 both sectors, 1 the
    // first, 2 the middle, 3 the second, 4 none.
    virtual uint8_t sectorChoice(double startDegrees, double endDegrees) = 0;
};

} // namespace lmr
