/*
 * Writes and reads the lanes area and the matrix colour through one child node; the area is saved
 * into and loaded from that same child.
 */
#include "charts/records/LanesMatrixSettings.h"

#include "application/records/SettingsNode.h"

#include <boost/property_tree/ptree.hpp>

#include <cstdint>

LanesMatrixSettings::LanesMatrixSettings()
{
    area.points.assign(4, devset::CV3{0.0, 0.0, 0.0});
}

void LanesMatrixSettings::save(boost::property_tree::ptree& chartSettings) const
{
    devset::NodeWriter w(devset::addChild(chartSettings, "lanes_matrix_settings"));
    w.putRgbSigned("matrix_colour", matrixColour);
    area.save(w.node());
}

void LanesMatrixSettings::load(const boost::property_tree::ptree& chartSettings)
{
    const boost::property_tree::ptree* node = devset::findChild(chartSettings, "lanes_matrix_settings");
    if (!node)
        return;
    // Signed as written now, or unsigned as earlier files of this program have it.
    std::int64_t colour = 0;
    // Opaque red is -65536 when signed and 4294901760 when unsigned; both cast to the same 32-bit
    // word 0xFFFF0000. Numbers outside the combined range keep the colour.
    if (devset::NodeReader(*node).read("matrix_colour", colour) && colour >= INT32_MIN && colour <= UINT32_MAX)
        matrixColour.setRgb(static_cast<QRgb>(static_cast<std::uint32_t>(colour)));
    area.load(*node);
}
