#pragma once
// What the minified-mode status overlays read of their imaging sonar model,
// and the one thing they ask of it: to send a text to the diver.

#include <cstdint>
#include <string>

namespace gui {

class LumoraStatusOverlayModel {
public:
    virtual ~LumoraStatusOverlayModel() = default;
    // Whether the device's own alert list holds an alert id.
    virtual bool hasAlert(int id) const = 0;
    // From the last status record of the subsea computer.
    virtual std::uint32_t bootStatus() const = 0;
    virtual std::uint32_t secondBootStatus() const = 0;
    virtual double internalTemperature() const = 0;   // degrees C
    virtual double cpuTemperature() const = 0;        // degrees C
    virtual void sendDiverMessage(const std::string& message) = 0;
};

} // namespace gui
