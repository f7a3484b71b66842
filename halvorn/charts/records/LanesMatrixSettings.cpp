#include "charts/records/LanesMatrixSettings.h"

#include <boost/property_tree/ptree.hpp>

#include <cstdint>

LanesMatrixSettings::LanesMatrixSettings()
{
    area.points.assign(4, devset::CV3{0.0, 0.0, 0.0});
}

void LanesMatrixSettings::save(boost::property_tree::ptree& chartSettings) const
{
    boost::property_tree::ptree node;
    area.save(node);
    node.put("matrix_colour", static_cast<std::uint32_t>(matrixColour.rgba()));
    chartSettings.put_child("lanes_matrix_settings", node);
}

void LanesMatrixSettings::load(const boost::property_tree::ptree& chartSettings)
{
    const auto node = chartSettings.get_child_optional("lanes_matrix_settings");
    if (!node)
        return;
    area.load(*node);
    if (const auto colour = node->get_optional<std::uint32_t>("matrix_colour"))
        matrixColour = QColor::fromRgba(*colour);
}
