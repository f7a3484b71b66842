#pragma once
// The chart's survey-lanes matrix: the area drawn with the area-definition tool
// and the colour of the matrix. Kept in the chart settings under
// "lanes_matrix_settings": the area's own node, then "matrix_colour" (the
// colour's ARGB word, unsigned decimal).

#include "devicesettings/AreaDefinitionSettings.h"

#include <QColor>

#include <boost/property_tree/ptree_fwd.hpp>

struct LanesMatrixSettings {
    LanesMatrixSettings();

    devset::AreaDefinitionSettings area;   // four zero points until drawn
    QColor matrixColour{Qt::red};

    // Replaces the child "lanes_matrix_settings" of the chart settings node.
    void save(boost::property_tree::ptree& chartSettings) const;
    // A missing child leaves the record as it is; missing keys keep their values.
    void load(const boost::property_tree::ptree& chartSettings);
};
