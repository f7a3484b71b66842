#pragma once
// Small text rules of the scanning-sonar panel's Position page.

#include "application/units/Units.h"

#include <QString>

namespace devset {

// A UTM zone designator: a zone number 1 to 60 followed by exactly one band
// letter C to X other than I and O, either case ("30u", "3U").
bool isUtmZoneDesignator(const QString& text);

// Every "(m)" becomes "(ft)" in imperial units and every "(ft)" "(m)" in metric.
QString withLengthUnits(QString text, units::UnitSystem system);

// An angle in the display form with its sign kept also below one degree.
QString angleText(double degrees, int form);

} // namespace devset
