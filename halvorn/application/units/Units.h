#pragma once
// Values are metric inside the program; these convert them for display only.

#include <QMetaType>
#include <QString>

namespace units {

enum UnitSystem : int { metric = 0, imperial = 1 };   // any value other than 1 behaves as metric

enum QuantityKind : int {
    none = 0, length = 1, temperature = 2, speed = 3, area = 4, volume = 5, pressure = 6, angle = 7,
    ratio = 8, knots = 9, density = 10, acceleration = 11, conductivity = 12
};   // values outside 0-12 behave as none

double convertFromMetric(int system, int kind, double value);
double metricFromDisplay(int system, int kind, double value);
QString unitSuffixFor(int system, int kind);

} // namespace units

Q_DECLARE_METATYPE(units::UnitSystem)
