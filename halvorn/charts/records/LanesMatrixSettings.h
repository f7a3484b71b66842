#pragma once
// The chart's survey-lanes matrix: the area drawn with the area-definition tool
// and the colour of the matrix. Kept in the chart settings under
// "lanes_matrix_settings": "matrix_colour" (the opaque colour's ARGB word,
// signed decimal), then the area's own node.

#include "application/records/AreaDefinitionSettings.h"

#include <QColor>

#include <boost/property_tree/ptree_fwd.hpp>

struct LanesMatrixSettings {
    LanesMatrixSettings();

    devset::AreaDefinitionSettings area;   // four zero points until drawn
    QColor matrixColour{Qt::red};

    // Adds a child "lanes_matrix_settings" to the chart settings node.
    void save(boost::property_tree::ptree& chartSettings) const;
    // Reads the first such child; a missing child leaves the record as it is
    // and missing keys keep their values.
    void load(const boost::property_tree::ptree& chartSettings);
};
