#pragma once
// The table of reference ellipsoids, each with the grid it carries: UTM, or
// one fixed national grid (entry 0, the British national grid on Airy).

#include <cstdint>
#include <string>

struct CEllipsoid {
    enum eEllipsoid {
        eAiry = 0,
        eAustralianNational,
        eBessel1841,
        eClarke1866,
        eClarke1880,
        eEverest1830,
        eGRS80,
        eInternational1924,
        eModifiedAiry,
        eWGS84,
    };

    std::string shortName;
    std::string name;
    std::string region;
    double semiMajorAxis = 0.0;
    double semiMinorAxis = 0.0;
    double scaleFactor = 0.0;
    double falseEasting = 0.0;
    double falseNorthing = 0.0;
    double falseNorthingSouth = 0.0;
    int32_t originLatitude = 0;
    int32_t centralMeridian = 0;
    bool isUTM = false;
};

// The table record of an index; any index outside 0..9 gives the empty record.
// The table is built once and never changes, so the reference stays valid and
// may be shared between threads.
const CEllipsoid& GetEllipsoid(int index);
