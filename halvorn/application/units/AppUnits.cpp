#include "application/units/AppUnits.h"

#include "application/settings/StoreWrites.h"

#include <QSettings>

namespace gui {
namespace {
const char* const key = "app_units/system";
} // namespace

AppUnits::AppUnits(QObject* parent) : QObject(parent)
{
    // Read once, at the first use (before the window shows); may be any thread's.
    m_system = static_cast<units::UnitSystem>(QSettings().value(QLatin1String(key), 0).toInt());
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
    // Written on the disk worker: the GUI thread never waits for the store's file.
    app::store::writeLater({{QLatin1String(key), static_cast<int>(system)}});
}

} // namespace gui
