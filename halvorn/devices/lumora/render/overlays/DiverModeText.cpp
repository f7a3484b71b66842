/*
 * Turns a diver menu item number and an optional value into the banner text. The main function
 * picks the item's wording in one switch, and small helpers append the value only when the variant
 * holds the type that the item expects. A missing value or one of another type yields the bare
 * title, so callers need not check the value first. All wording except the fallback text goes
 * through the translation lookup.
 */
#include "devices/lumora/render/overlays/DiverModeText.h"

#include <QCoreApplication>

namespace gui {

namespace {

// A free function has no class context of its own, so the context is named here; translations must
// be filed under DiverModeDisplay to be found.
QString tr(const char* text) { return QCoreApplication::translate("DiverModeDisplay", text); }

// Compares the stored type exactly and does not convert: an int passed for a Double item, such as
// gain, counts as no value.
bool holds(const QVariant& value, QVariant::Type type) { return value.isValid() && value.type() == type; }

QString onOff(bool on) { return on ? tr("ON") : tr("OFF"); }

// "TITLE: value" when the value has the item's type, else "TITLE".
QString withBool(const char* bare, const char* withValue, const QVariant& value)
{
    return holds(value, QVariant::Bool) ? tr(withValue).arg(onOff(value.toBool()), 0, QLatin1Char(' ')) : tr(bare);
}

// Percentages are rounded: a brightness of 0.6 is 9.999... per cent.
QString withPercent(const char* bare, const char* withValue, const QVariant& value)
{
    // 59.6 with the gain texts gives "GAIN: 60%". Only %1 is replaced; the last per cent sign has
    // no digit after it and stays as text.
    return holds(value, QVariant::Double) ? tr(withValue).arg(qRound(value.toDouble()), 0, 10, QLatin1Char(' '))
                                          : tr(bare);
}

} // namespace

QString diverModeText(int item, const QVariant& value, const QString& current)
{
    switch (item) {
    case eDiverRange: {
        // Range is taken as ready text, so its type is not checked. "20 m" gives "RANGE: 20 m"; a
        // value that converts to an empty string gives the title alone.
        const QString text = value.toString();
        return !value.isValid() || text.isEmpty() ? tr("RANGE")
                                                  : tr("RANGE: %1").arg(text, 0, QLatin1Char(' '));
    }
    case eDiverGain: return withPercent("GAIN", "GAIN: %1%", value);
    case eDiverRecord: return withBool("RECORD", "RECORD: %1", value);
    case eDiverPalette: return tr("PALETTE");
    case eDiverLorgnetBrightness: return withPercent("LORGNET BRIGHTNESS", "LORGNET BRIGHTNESS: %1%", value);
    case eDiverShutdown: return tr("SHUTDOWN");
    case eDiverAdvanced: return tr("ADVANCED");
    case eDiverAperture:
        return holds(value, QVariant::Int) ? tr("Adv->APERTURE: %1").arg(value.toInt(), 0, 10, QLatin1Char(' '))
                                           : tr("Adv->APERTURE");
    case eDiverPinging: return withBool("Adv->PINGING", "Adv->PINGING: %1", value);
    case eDiverSonarReboot: return tr("Adv->SONAR REBOOT");
    case eDiverGrid: return withBool("Adv->GRID", "Adv->GRID: %1", value);
    case eDiverUnitSystem:
        // True stands for imperial and false for metric.
        return holds(value, QVariant::Bool)
                   ? tr("Adv->UNIT SYSTEM: %1")
                         .arg(value.toBool() ? tr("IMPERIAL") : tr("METRIC"), 0, QLatin1Char(' '))
                   : tr("Adv->UNIT SYSTEM");
    case eDiverDiagnostics: return withBool("Adv->DIAGNOSTICS", "Adv->DIAGNOSTICS: %1", value);
    case eDiverSpeedOfSound: return tr("Adv->SPEED OF SOUND");
    case eDiverBack: return tr("BACK TO MAIN MENU");
    case eDiverSosAuto: return tr("SOS->AUTO");
    case eDiverSeaWater: return tr("SOS->Sea Water");
    case eDiverFreshWater: return tr("SOS->Fresh Water");
    case eDiverConfirmShutdown: return tr("PRESS + TO CONFIRM ...");
    case eDiverShuttingDown: return tr("SHUTTING DOWN ...");
    // Reached by eDiverNone and by the numbers the enum leaves out, such as 8 and 9.
    default: return current;
    }
}

} // namespace gui
