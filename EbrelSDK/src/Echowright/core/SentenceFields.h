#pragma once
// What the position, heading and depth sentences say, before the processor
// turns it into the sensor data records it hands on. Only inside the library.

#include "Echowright/DecodedItems.h"

#include <cstdint>

namespace echowright {

struct PositionFields {
    uint32_t valid = 0;                // ValidBits
    double latitudeDeg = 0.0;          // north positive
    double longitudeDeg = 0.0;         // east positive
    double altitudeM = 0.0;            // above mean sea level
    double geoidSeparationM = 0.0;
    double utcSecondsOfDay = 0.0;
    double speedKnots = 0.0;
    double courseDeg = 0.0;            // true
    double hdop = 0.0;
    double magneticVariationDeg = 0.0; // east positive
    uint32_t date = 0;                 // yyyymmdd
    uint8_t fixQuality = 0;            // GGA quality, 1 for a valid RMC/GLL fix
    uint8_t satellites = 0;
    char status = 'V';                 // 'A' valid, 'V' void
};

// GSA: the receiver's fix type and dilution; GSV: one sentence of the list of
// satellites in view (up to four of them).
struct SatelliteFields {
    enum Kind { Status, InView } kind = Status;
    // GSA
    int32_t fixType = 0;               // 1 none, 2 2-D, 3 3-D
    int32_t used = 0;                  // satellites listed as used
    bool hdopValid = false;
    double hdop = 0.0;
    // GSV
    int32_t sentenceCount = 0;
    int32_t sentenceNumber = 0;        // 1-based
    int32_t inView = 0;
    struct Satellite {
        int32_t id = 0;
        int32_t elevationDeg = 0;
        int32_t azimuthDeg = 0;
        int32_t snr = 0;
    };
    Satellite satellites[4];
    int32_t count = 0;                 // entries of `satellites` this sentence gave
};

struct HeadingFields {
    uint32_t valid = 0;
    double headingTrueDeg = 0.0;
    double headingMagneticDeg = 0.0;
    double deviationDeg = 0.0;         // east positive
    double variationDeg = 0.0;         // east positive
};

struct DepthFields {
    uint32_t valid = 0;
    double depthBelowTransducerM = 0.0;
    double transducerOffsetM = 0.0;    // positive: to the waterline, negative: to the keel
    double maxRangeM = 0.0;
};

} // namespace echowright
