/*
 * Puts gain and range controls beside the palette chooser and keeps their range limits in step
 * with the bound devices. Changes from both widgets leave through onControlsChanged, and a
 * device's change is handed to both. The limits are worked out again from the whole device list
 * whenever a device comes or goes, the unit system changes or a device reports one of two keys.
 */
#include "views/overlays/LumoraControls.h"

#include "widgets/ControlKeys.h"
#include "widgets/PaletteWidget.h"
#include "widgets/SonarControls.h"

#include "application/units/AppUnits.h"

#include <boost/property_tree/ptree.hpp>

#include <QGridLayout>

#include <algorithm>

namespace views {

namespace {

// 47, the 360-degree group, is served as well: the overlay catalogue gives the
// group these controls over its heads' views, where they set the group's range
// and gain.
const int kAcceptedTypes[] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 25, 26, 41, 47, 50, 56, 60, 64, 65};

} // namespace

LumoraControls::LumoraControls(QWidget* parent) : ControlsOverlay(parent)
{
    QGridLayout* grid = buildPaletteForm("LumoraControls", QSize(260, 75), QSize(180, 52), QSize(300, 75));
    m_sonarControls = new widgets::SonarControls(this);
    m_sonarControls->setObjectName("widget_SonarControls");
    grid->addWidget(m_sonarControls, 0, 1);

    connect(m_sonarControls, &widgets::SonarControls::propertyChanged, this, &LumoraControls::onControlsChanged);
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this,
            &LumoraControls::onUnitSystemChanged);
}

bool LumoraControls::acceptsType(int type) const
{
    return std::find(std::begin(kAcceptedTypes), std::end(kAcceptedTypes), type) != std::end(kAcceptedTypes);
}

void LumoraControls::devicesChanged()
{
    m_sonarControls->updateRangeLimits(m_devices);
}

void LumoraControls::deviceBound(const ViewDevicePtr& device)
{
    // On binding this runs before devicesChanged, so the controls know the device when their
    // limits are updated. With several devices, the one bound last is the last handed over.
    m_sonarControls->setDevice(device);
}

void LumoraControls::onUnitSystemChanged()
{
    m_sonarControls->updateRangeLimits(m_devices);
}

void LumoraControls::onPropertyChanged(int key, QVariant value)
{
    m_sonarControls->onPropertyChanged(key, value);
    m_palette->onPropertyChanged(key, value);
    // The controls have already taken the new value at this point, so the limits are updated on
    // top of it.
    if (key == widgets::keyMaximumRange || key == widgets::keyFrequencyMode)
        m_sonarControls->updateRangeLimits(m_devices);
}

void LumoraControls::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", typeName);
    node.put("gain", m_sonarControls->getGain());
    node.put("range", m_sonarControls->getRange());
    savePaletteAndDevices(node);
}

void LumoraControls::loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices)
{
    // Gain and range are restored before this call binds any device. A missing key keeps the
    // control's present value.
    m_sonarControls->onSetGain(node.get<double>("gain", m_sonarControls->getGain()));
    m_sonarControls->onSetRange(node.get<double>("range", m_sonarControls->getRange()));
    loadDevicesOrAll(node, devices);
    // devicesChanged runs only when a device is bound or removed, so this call covers a layout
    // that bound none.
    m_sonarControls->updateRangeLimits(m_devices);
    loadPalette(node);
}

} // namespace views
