#include "application/units/AppUnits.h"

#include <QSettings>

namespace gui {
namespace {
const char* const group = "app_units";
const char* const key = "system";
} // namespace

AppUnits::AppUnits(QObject* parent) : QObject(parent)
{
    QSettings settings;
    settings.beginGroup(group);
    m_system = static_cast<units::UnitSystem>(settings.value(key, 0).toInt());
    settings.endGroup();
}

AppUnits* AppUnits::instance()
{
    // Never destroyed: widgets may still ask it while the application ends.
    static AppUnits* const theInstance = new AppUnits();
    return theInstance;
}

double AppUnits::toDisplay(int kind, double value) { return units::convertFromMetric(instance()->system(), kind, value); }

double AppUnits::fromDisplay(int kind, double value) { return units::metricFromDisplay(instance()->system(), kind, value); }

QString AppUnits::unitSuffix(int kind) { return units::unitSuffixFor(instance()->system(), kind); }

void AppUnits::onSetUnitSystem(units::UnitSystem system)
{
    if (system == m_system)
        return;
    m_system = system;
    emit unitSystemChanged(system);
    QSettings settings;
    settings.beginGroup(group);
    settings.setValue(key, static_cast<int>(system));
    settings.endGroup();
}

} // namespace gui
