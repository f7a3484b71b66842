#pragma once
// Depth, water temperature and speeds of sound from the raw pressure and
// temperature words of a sonar with a pressure sensor.

namespace gui::lumora {

struct WaterSite {
    double atmosphericPressure = 1013.25;   // mbar
    double density = 1025.0;                // kg/m³
    double localGravity = 9.80665;          // m/s²
};

struct LumoraPressureReading {
    double pressureBar = 0.0;   // absolute; 0 without a reading
    double depth = 0.0;         // metres
    double temperature = 0.0;   // °C
    float freshWaterSos = 0.0f; // m/s at salinity 0
    float seaWaterSos = 0.0f;   // m/s at salinity 35
};

// A raw word of 65535 means no reading: its value becomes 0.
LumoraPressureReading applyPressureAndTemperature(double rawPressure, double rawTemperature, const WaterSite& site);

// The UNESCO equation of Chen and Millero (1977): salinity in PSU,
// temperature in °C, gauge pressure in bar.
double chenMilleroSpeedOfSound(double salinity, double temperature, double pressureBar);

} // namespace gui::lumora
