#pragma once
// Texts the status overlays show, derived from the sonar's status record.

#include <QString>

#include <cstdint>

namespace gui {

// The two subsea computer temperatures in the display unit system, one decimal
// and the temperature suffix.
void formatLumoraTemperatures(double internalCelsius, double cpuCelsius, QString& internalText, QString& cpuText);

// "Bootloader booted", "Fallen back to Bootloader" or empty.
QString bootStatusText(std::uint32_t bootStatus, std::uint32_t secondBootStatus);

} // namespace gui
