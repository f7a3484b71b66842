#pragma once
// The fixed colour of each S-57 object class on the chart, depth areas shaded
// darker the deeper they reach. Classes without a colour of their own are not
// drawn at all.

#include <QColor>

#include <optional>

namespace views {

struct S57ColourInput {
    int code = 0;        // object class
    int primitive = 0;   // 1 point, 2 line, 3 area, 4 multipoint
    double value0 = 0;   // DRVAL1 (VALDCO, VALSOU)
    double value1 = 0;   // DRVAL2
};

// No value: the feature is not drawn. maxDepth: the largest attribute value of
// the whole exchange set, never 0.
std::optional<QColor> s57FeatureColour(const S57ColourInput& feature, float maxDepth);

} // namespace views
