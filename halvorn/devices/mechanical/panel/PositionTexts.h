#pragma once
// Small text rules of the scanning-sonar panel's Position page.

#include "devices/mechanical/v4head/FixedGridPosition.h"

#include "application/units/Units.h"

#include <QString>

namespace devset {

// Every "(m)" becomes "(ft)" in imperial units and every "(ft)" "(m)" in metric.
QString withLengthUnits(QString text, units::UnitSystem system);

// An angle in the display form with its sign kept also below one degree.
QString angleText(double degrees, int form);

} // namespace devset
