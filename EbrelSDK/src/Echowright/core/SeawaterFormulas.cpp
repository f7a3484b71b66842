#include "core/SeawaterFormulas.h"

#include <cmath>

namespace echowright::seawater {

double unescoDepthM(double p, double latitudeDeg)
{
    const double x = std::pow(std::sin(latitudeDeg * M_PI / 180.0), 2.0);
    const double gravity = 9.780318 * (1.0 + (5.2788e-3 + 2.36e-5 * x) * x) + 1.092e-6 * p;
    return ((((-1.82e-15 * p + 2.279e-10) * p - 2.2512e-5) * p + 9.72659) * p) / gravity;
}

double salinityPss78(double conductivityMsCm, double t, double p)
{
    constexpr double kStandardConductivity = 42.914;   // C(35, 15, 0) in mS/cm
    const double r = conductivityMsCm / kStandardConductivity;
    if (!(r > 0.0))
        return 0.0;
    const double rt = 0.6766097 + t * (2.00564e-2 + t * (1.104259e-4 + t * (-6.9698e-7 + t * 1.0031e-9)));
    const double rp = 1.0 + p * (2.070e-5 + p * (-6.370e-10 + p * 3.989e-15)) /
                                (1.0 + t * (3.426e-2 + t * 4.464e-4) + (4.215e-1 - 3.107e-3 * t) * r);
    const double ratio = r / (rp * rt);
    if (!(ratio > 0.0))
        return 0.0;
    const double s = std::sqrt(ratio);
    const double dt = t - 15.0;
    const double a = 0.0080 + s * (-0.1692 + s * (25.3851 + s * (14.0941 + s * (-7.0261 + s * 2.7081))));
    const double b = 0.0005 + s * (-0.0056 + s * (-0.0066 + s * (-0.0375 + s * (0.0636 + s * -0.0144))));
    return a + dt / (1.0 + 0.0162 * dt) * b;
}

double densityEos80Surface(double s, double t)
{
    const double water =
        999.842594 + t * (6.793952e-2 + t * (-9.095290e-3 + t * (1.001685e-4 + t * (-1.120083e-6 + t * 6.536332e-9))));
    const double a = 0.824493 + t * (-4.0899e-3 + t * (7.6438e-5 + t * (-8.2467e-7 + t * 5.3875e-9)));
    const double b = -5.72466e-3 + t * (1.0227e-4 + t * -1.6546e-6);
    const double root = s > 0.0 ? std::sqrt(s) : 0.0;
    return water + s * (a + root * b + 4.8314e-4 * s);
}

double mackenzieSoundVelocity(double t, double s, double d)
{
    return 1448.96 + 4.591 * t - 5.304e-2 * t * t + 2.374e-4 * t * t * t + 1.340 * (s - 35.0) + 1.630e-2 * d +
           1.675e-7 * d * d - 1.025e-2 * t * (s - 35.0) - 7.139e-13 * t * d * d * d;
}

} // namespace echowright::seawater
