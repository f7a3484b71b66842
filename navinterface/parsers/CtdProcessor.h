#pragma once
// CTD readings to salinity (PSS-78), sound velocity (UNESCO 1983), density
// (EOS-80), a running density profile and depth.

#include <array>
#include <string>
#include <vector>

namespace zephalnav {

class CtdProcessor {
public:
    // Reads "ZuvUda.txt" from the folder of the host program (/proc/self/exe).
    CtdProcessor();
    // A processor with its coefficients from the given file (tests).
    explicit CtdProcessor(const std::string& coefficientFile);

    static std::string defaultCoefficientFile();
    bool loadCoefficients(const std::string& fileName);

    // Decimal integer counts; a count that is not one ends the line at that step.
    void processRawLine(const std::string& pressureCount, const std::string& temperatureCount,
                        const std::string& conductivityCount);

    void setTemperature(double v) { Temperature = v; NewData = true; }
    void setConductivity(double v) { Conductivity = v; NewData = true; }
    void setSalinity(double v) { Salinity = v; NewData = true; }
    void setPressurePsi(double v) { Pressure = v / 14.5037681; NewData = true; }
    void setDepth(double v) { Depth = v; NewData = true; }
    void setDensity(double v) { Density = v; NewData = true; }

    double Pressure = 0;
    double SeaPressure = 0;
    double Conductivity = 0;
    double Temperature = 0;
    double Salinity = 0;
    double SoundVelocity = 0;
    double Density = 0;
    double Depth = 0;
    std::vector<double> DensityProfile = std::vector<double>(6402, 0.0);
    int ProfileIndex = 0;
    std::array<double, 9> Coefficients{};   // c2 .. c10
    bool HasCoefficients = false;
    bool NewData = false;

private:
    void updateProfile();
};

// The published seawater formulas (exposed for tests).
double pss78Salinity(double conductivityRatio, double temperature, double pressureDbar);
double unesco83SoundVelocity(double salinity, double temperature, double pressureBar);
// Density in kg/m3 by EOS-80 at pressure in bar; 1000 when K or 1 - P/K is 0.
double eos80Density(double salinity, double temperature, double pressureBar);

} // namespace zephalnav
