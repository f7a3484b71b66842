#pragma once
// What the geometry worker needs from the sonar that runs it.

#include <cstdint>
#include <vector>

namespace lmr {

class CLumoraModifierVars;

// Builds the beam-former modifier image of a beam-table set for the upload.
class IModifierImageCalculator {
public:
    virtual ~IModifierImageCalculator() = default;
    // False when the image cannot be built; the upload is then dropped.
    virtual bool calculateModifierImage(const CLumoraModifierVars& set, int row, std::vector<uint8_t>& image) = 0;
};

class IGeometryWorkerHost {
public:
    virtual ~IGeometryWorkerHost() = default;
    virtual int32_t deviceState() const = 0;
    virtual int32_t modelCode() const = 0;
    virtual uint16_t deviceId() const = 0;
    virtual uint16_t pingMode() const = 0;
    // Sample rate of the head in Hz (sets the range resolution of the tables).
    virtual double headSampleRate() const = 0;
    virtual void SendPingConfig() = 0;
    // Current models: the gain-rescale, gain-table and beam-table steps in
    // order. True when none of them sent anything and no stop was asked,
    // so that the cycle goes on to send the ping configuration.
    virtual bool runCurrentModelUploads() = 0;
    // Serial-link models: the beam-table step; true when it succeeded, so
    // that the cycle goes on to send the ping configuration.
    virtual bool runSerialLinkBeamUpload() = 0;
    virtual IModifierImageCalculator& modifierCalculator() = 0;
};

} // namespace lmr
