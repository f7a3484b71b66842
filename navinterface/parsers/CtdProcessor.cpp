/*
 * Turns raw pressure, conductivity and temperature counts into physical values, then into
 * salinity, sound velocity, density and depth. processRawLine runs the chain in a fixed order,
 * because the later formulas take results of earlier steps. The free functions hold the seawater
 * equations and keep no state. The counts are scaled with coefficients read at construction, and
 * updateProfile gathers densities by pressure into a profile whose slot 0 feeds the depth.
 */
#include "parsers/CtdProcessor.h"

#include "parsers/RangeHelpers.h"
#include "parsers/TextFields.h"
#include "settings/ConGlobals.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <unistd.h>

namespace zephalnav {

// Rt is the conductivity ratio freed of the pressure effect (Rp) and the temperature effect (rt).
// At R = 1, t = 15 and p = 0, Rt is about 1, the b sum drops out and the a terms add up to a
// salinity of 35.
double pss78Salinity(double R, double t, double p)
{
    const double c0 = 0.6766097, c1 = 2.00564e-2, c2 = 1.104259e-4, c3 = -6.9698e-7, c4 = 1.0031e-9;
    const double rt = c0 + t * (c1 + t * (c2 + t * (c3 + t * c4)));
    const double e1 = 2.070e-5, e2 = -6.370e-10, e3 = 3.989e-15;
    const double d1 = 3.426e-2, d2 = 4.464e-4, d3 = 4.215e-1, d4 = -3.107e-3;
    const double Rp = 1 + p * (e1 + p * (e2 + p * e3)) / (1 + d1 * t + d2 * t * t + (d3 + d4 * t) * R);
    const double Rt = R / (Rp * rt);
    // A negative ratio has no real square root; -1 tells the caller that there is no salinity.
    if (Rt < 0)
        return -1;
    const double a[] = {0.0080, -0.1692, 25.3851, 14.0941, -7.0261, 2.7081};
    const double b[] = {0.0005, -0.0056, -0.0066, -0.0375, 0.0636, -0.0144};
    const double k = 0.0162;
    const double s = std::sqrt(Rt);
    double sa = 0, sb = 0, pw = 1;
    for (int i = 0; i < 6; ++i) {
        sa += a[i] * pw;
        sb += b[i] * pw;
        pw *= s;
    }
    return sa + (t - 15) / (1 + k * (t - 15)) * sb;
}

double unesco83SoundVelocity(double S, double T, double P)
{
    const double T2 = T * T, T3 = T2 * T, T4 = T3 * T, T5 = T4 * T;
    const double P2 = P * P, P3 = P2 * P;
    const double Cw = (1402.388 + 5.03830 * T - 5.81090e-2 * T2 + 3.3432e-4 * T3 - 1.47797e-6 * T4 + 3.1419e-9 * T5) +
                      (0.153563 + 6.8999e-4 * T - 8.1829e-6 * T2 + 1.3632e-7 * T3 - 6.1260e-10 * T4) * P +
                      (3.1260e-5 - 1.7111e-6 * T + 2.5986e-8 * T2 - 2.5353e-10 * T3 + 1.0415e-12 * T4) * P2 +
                      (-9.7729e-9 + 3.8513e-10 * T - 2.3654e-12 * T2) * P3;
    const double A = (1.389 - 1.262e-2 * T + 7.166e-5 * T2 + 2.008e-6 * T3 - 3.21e-8 * T4) +
                     (9.4742e-5 - 1.2583e-5 * T - 6.4928e-8 * T2 + 1.0515e-8 * T3 - 2.0142e-10 * T4) * P +
                     (-3.9064e-7 + 9.1061e-9 * T - 1.6009e-10 * T2 + 7.994e-12 * T3) * P2 +
                     (1.100e-10 + 6.651e-12 * T - 3.391e-13 * T2) * P3;
    const double B = -1.922e-2 - 4.42e-5 * T + (7.3637e-5 + 1.7950e-7 * T) * P;
    const double D = 1.727e-3 - 7.9836e-6 * P;
    return Cw + A * S + B * std::pow(S, 1.5) + D * S * S;
}

double eos80Density(double S, double T, double P)
{
    const double T2 = T * T, T3 = T2 * T, T4 = T3 * T, T5 = T4 * T;
    const double rhoW = 999.842594 + 6.793952e-2 * T - 9.095290e-3 * T2 + 1.001685e-4 * T3 - 1.120083e-6 * T4 +
                        6.536332e-9 * T5;
    const double S15 = std::pow(S, 1.5);
    const double rho0 = rhoW + S * (0.824493 - 4.0899e-3 * T + 7.6438e-5 * T2 - 8.2467e-7 * T3 + 5.3875e-9 * T4) +
                        S15 * (-5.72466e-3 + 1.0227e-4 * T - 1.6546e-6 * T2) + 4.8314e-4 * S * S;
    const double Kw = 19652.21 + 148.4206 * T - 2.327105 * T2 + 1.360477e-2 * T3 - 5.155288e-5 * T4;
    const double Aw = 3.239908 + 1.43713e-3 * T + 1.16092e-4 * T2 - 5.77905e-7 * T3;
    const double Bw = 8.50935e-5 - 6.12293e-6 * T + 5.2787e-8 * T2;
    const double K0 = Kw + S * (54.6746 - 0.603459 * T + 1.09987e-2 * T2 - 6.1670e-5 * T3) +
                      S15 * (7.944e-2 + 1.6483e-2 * T - 5.3009e-4 * T2);
    const double A = Aw + S * (2.2838e-3 - 1.0981e-5 * T - 1.6078e-6 * T2) + 1.91075e-4 * S15;
    const double B = Bw + S * (-9.9348e-7 + 2.0816e-8 * T + 9.1697e-10 * T2);
    const double K = K0 + A * P + B * P * P;
    if (K == 0 || 1 - P / K == 0)
        return 1000.0;
    return rho0 / (1 - P / K);
}

std::string CtdProcessor::defaultCoefficientFile()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "ZuvUda.txt";
    // readlink writes no terminating zero, so the string must be built from the returned length.
    std::string exe(path, static_cast<std::size_t>(n));
    const auto slash = exe.rfind('/');
    return (slash == std::string::npos ? std::string() : exe.substr(0, slash + 1)) + "ZuvUda.txt";
}

CtdProcessor::CtdProcessor() : CtdProcessor(defaultCoefficientFile()) {}

CtdProcessor::CtdProcessor(const std::string& coefficientFile) { loadCoefficients(coefficientFile); }

bool CtdProcessor::loadCoefficients(const std::string& fileName)
{
    std::ifstream in(fileName);
    if (!in)
        return false;
    // Clearing waits until the file is open, so a failed open keeps the earlier values, while a
    // short file leaves the remaining slots at 0.
    Coefficients.fill(0);
    std::string line;
    std::getline(in, line);   // title
    for (std::size_t k = 0; k < Coefficients.size() && std::getline(in, line); ++k) {
        double v;
        // A line that is not a number still takes its slot, as 0, so the coefficients after it
        // keep their index.
        Coefficients[k] = parseNumber(line, v) ? v : 0.0;
    }
    HasCoefficients = true;
    return true;
}

void CtdProcessor::processRawLine(const std::string& pressureCount, const std::string& temperatureCount,
                                  const std::string& conductivityCount)
{
    const auto& c = Coefficients;   // c[0] = c2 ... c[8] = c10
    NewData = true;
    long x, y, z;
    if (!parseInteger(pressureCount, x))
        return;
    Pressure = (c[0] + c[1] * x + c[2] * double(x) * x) / 10.0;
    const ConGlobals* globals = ConGlobals::current();
    const double baro = globals ? globals->value(ConGlobals::BaroPressure) : 1000.0;
    // The air pressure is divided by 1000 to get bar: 1000 leaves Pressure as it is, 980 adds
    // 0.02.
    SeaPressure = 1 - baro / 1000.0 + Pressure;
    if (!parseInteger(conductivityCount, y))
        return;
    const double yd = static_cast<double>(y);
    Conductivity = c[3] + c[4] * yd + c[5] * yd * yd + c[6] * yd * yd * yd;
    if (!parseInteger(temperatureCount, z))
        return;
    Temperature = static_cast<double>(z) * c[8] + c[7];

    Salinity = 0;
    // The salinity formula wants decibar, hence the factor 10; the other two formulas take bar.
    const double s = pss78Salinity(Conductivity / 42.914, Temperature, 10 * SeaPressure);
    // Both the -1 result and a NaN fail this test and leave 0, which keeps the power S^1.5 in the
    // next formulas real.
    if (s > 0)
        Salinity = s;

    SoundVelocity = 0;
    const double v = unesco83SoundVelocity(Salinity, Temperature, SeaPressure);
    if (v > 1000 && v < 2000)
        SoundVelocity = v;

    const double rho = eos80Density(Salinity, Temperature, SeaPressure) / 1000.0;
    Density = (rho > 0.9 && rho < 1.15) ? rho : 1.0;

    updateProfile();

    if (DensityProfile[0] != 0) {
        const double g = globals ? globals->gravity() : 9.80665;
        // One bar carries about 10.2 m of water of density 1 at standard gravity. With 10 bar, a
        // mean density of 1.025 and g = 9.80665 the depth is about 99.49 m.
        Depth = SeaPressure / DensityProfile[0] * 10.19734607 * (9.80665 / g);
    }
}

void CtdProcessor::updateProfile()
{
    // Written as a negation so that a NaN pressure returns here too and never reaches the integer
    // conversion.
    if (!(SeaPressure > -1))
        return;
    const double rounded = std::nearbyint(std::fmin(std::fmax(SeaPressure, -1e9), 1e9));
    // Slots are one bar apart. The limit of 6400 keeps e[k + 1] within the 6402 entries.
    const int k = LimitInt(0, 6400, static_cast<int32_t>(rounded));
    ProfileIndex = k;
    auto& e = DensityProfile;
    // Zero marks an empty slot, so a zero density is not stored and a filled slot keeps its first
    // value.
    if (Density == 0 || e[k + 1] != 0)
        return;
    if (k == 0) {
        e[1] = Density;
    } else if (e[k] != 0) {
        // Running mean down the column: with k = 2, e[2] = 1.02 and Density = 1.03, e[3] becomes
        // 1.025.
        e[k + 1] = e[k] + (Density - e[k]) / k;
    } else {
        e[k + 1] = Density;
        for (int j = k - 1; j >= 0; --j) {
            if (e[j + 1] == 0)
                continue;
            // Readings skipped some slots, so the nearest filled one above is the base and the gap
            // is interpolated. With k = 4, e[2] = 1.02 and Density = 1.04, e[5] becomes 1.03, and
            // e[3] and e[4] about 1.0233 and 1.0267.
            e[k + 1] = e[j + 1] + (Density - e[j + 1]) / (j + 1);
            for (int m = 1; m <= k - j - 1; ++m)
                e[j + 1 + m] = e[j + 1] + (e[k + 1] - e[j + 1]) * m / (k - j);
            break;
        }
    }
    e[0] = e[k + 1];
}

} // namespace zephalnav
