#pragma once
// Public seawater formulas of the bathymetric processing: the UNESCO 1983
// depth (Fofonoff and Millard), the practical salinity scale PSS-78, the
// one-atmosphere density of EOS-80 and Mackenzie's (1981) sound velocity.

namespace echowright::seawater {

// Depth in metres for a gauge pressure in decibars at a latitude in degrees.
double unescoDepthM(double pressureDbar, double latitudeDeg);
// Practical salinity for conductivity (mS/cm), temperature (degrees C) and gauge pressure (dbar).
double salinityPss78(double conductivityMsCm, double temperatureC, double pressureDbar);
// Density at one atmosphere in kg/m^3.
double densityEos80Surface(double salinity, double temperatureC);
// Sound velocity in m/s.
double mackenzieSoundVelocity(double temperatureC, double salinity, double depthM);

} // namespace echowright::seawater
