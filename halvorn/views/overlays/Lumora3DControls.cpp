/*
 * Connects the palette chooser over a 3-D sonar view to its layout node and its devices, leaving
 * binding and frame sizing to ControlsOverlay.
 */
#include "views/overlays/Lumora3DControls.h"

#include "widgets/PaletteWidget.h"

#include <boost/property_tree/ptree.hpp>

#include <QGridLayout>

namespace views {

Lumora3DControls::Lumora3DControls(QWidget* parent) : ControlsOverlay(parent)
{
    // Both limits are 21 wide, so outside the diver mode fitFrame varies only the height, 52 or
    // 75.
    buildPaletteForm("Lumora3DControls", QSize(21, 52), QSize(21, 52), QSize(21, 75));
}

void Lumora3DControls::onPropertyChanged(int key, QVariant value)
{
    m_palette->onPropertyChanged(key, value);
}

void Lumora3DControls::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", typeName);
    savePaletteAndDevices(node);
}

void Lumora3DControls::loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices)
{
    loadDevicesOrAll(node, devices);
    loadPalette(node);
}

} // namespace views
