#include "views/overlays/Lumora3DControls.h"

#include "widgets/PaletteWidget.h"

#include <boost/property_tree/ptree.hpp>

#include <QGridLayout>

namespace views {

Lumora3DControls::Lumora3DControls(QWidget* parent) : ControlsOverlay(parent)
{
    setObjectName("Lumora3DControls");
    setWindowTitle(tr("Form"));
    resize(21, 52);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(21, 52);
    setMaximumSize(21, 75);
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");
    grid->setContentsMargins(0, 2, 0, 2);
    m_palette = new widgets::PaletteWidget(this);
    m_palette->setObjectName("widget_Palette");
    m_palette->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    grid->addWidget(m_palette, 0, 0);

    connect(m_palette, &widgets::PaletteWidget::propertyChanged, this, &Lumora3DControls::onControlsChanged);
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
