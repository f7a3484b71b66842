/*
 * Formats the two temperatures in the display units and turns the boot status words into a short
 * message.
 */
#include "devices/lumora/render/overlays/LumoraStatusText.h"

#include "application/units/AppUnits.h"

#include <QCoreApplication>

namespace gui {

namespace {

constexpr std::uint32_t kBootStateMask = 0x1FF;
constexpr std::uint32_t kBootloaderBooted = 1;
constexpr std::uint32_t kFallenBack = 0x2;

QString temperatureText(double celsius, bool imperial)
{
    // 25 degrees C becomes 77.0 in imperial units.
    const double value = imperial ? celsius * 9.0 / 5.0 + 32.0 : celsius;
    return QString::number(value, 'f', 1) + AppUnits::unitSuffix(units::temperature);
}

} // namespace

void formatLumoraTemperatures(double internalCelsius, double cpuCelsius, QString& internalText, QString& cpuText)
{
    const bool imperial = AppUnits::instance()->system() == units::imperial;
    internalText = temperatureText(internalCelsius, imperial);
    cpuText = temperatureText(cpuCelsius, imperial);
}

QString bootStatusText(std::uint32_t bootStatus, std::uint32_t secondBootStatus)
{
    // The low nine bits must equal 1 exactly: 0x201 matches, while 0x003 does not and goes on to
    // the fallback test. This test comes first, so it wins even when the second word has the
    // fallback bit set.
    if ((bootStatus & kBootStateMask) == kBootloaderBooted)
        return QCoreApplication::translate("AlertMessages", "Bootloader booted");
    if ((bootStatus & kFallenBack) || (secondBootStatus & kFallenBack))
        return QCoreApplication::translate("AlertMessages", "Fallen back to Bootloader");
    return {};
}

} // namespace gui
