/*
 * Runs the diver menu as a state machine whose whole state is the current mode, the brightness and
 * a flag for a shutdown that waits for an archive. A button press goes either to nextItem(), which
 * only moves between items, or to changeItem(), which acts on the item through the host and may
 * move the mode itself. The announcement is made afterwards, so it carries the mode that results
 * from the press. The final shutdown can end later, in onArchivingComplete().
 */
#include "devices/lumora/diver/DiverMenu.h"

#include "application/units/Units.h"
#include "logger/Log.h"

#include <algorithm>
#include <cmath>

namespace lumora {

namespace {

constexpr double kRangeSteps[] = {2, 5, 10, 15, 20, 30, 40, 50, 70, 100, 150};
constexpr double kBrightnessStep = 0.1;
constexpr double kBrightnessLow = 0.5;
constexpr double kBrightnessHigh = 1.5;

// Works for values between the steps too: 12 goes up to 15 and down to 10. Past either end of the
// table, or for another button, the current range comes back unchanged. The search relies on the
// table being in ascending order.
double steppedRange(double current, int button)
{
    if (button == eDiverButtonPlus) {
        for (double step : kRangeSteps)
            if (step > current)
                return step;
    } else if (button == eDiverButtonMinus) {
        for (auto it = std::rbegin(kRangeSteps); it != std::rend(kRangeSteps); ++it)
            if (*it < current)
                return *it;
    }
    return current;
}

} // namespace

DiverMenu::DiverMenu(DiverMenuHost& host, QObject* parent) : QObject(parent), m_host(host) {}

void DiverMenu::onDiverButtonPressed(int button)
{
    m_host.restartMenuTimeout();
    if (button == eDiverButtonMenu) {
        nextItem();
        emit diverOpModeChanged(m_mode, QVariant(QString()));
        return;
    }
    emit diverButtonPressed();
    QVariant value{QString()};
    if (changeItem(button, value))
        emit diverOpModeChanged(m_mode, value);
}

void DiverMenu::nextItem()
{
    const bool integrated = m_host.isIntegratedSensorSonar();
    if (m_mode >= 0 && m_mode <= 7) {
        // The wrap goes from 7 to 1, not 0, because 0 is the state before the first item. Modes 25
        // and 26 match none of these branches, so the menu button leaves them as they are.
        m_mode = m_mode + 1 == 8 ? 1 : m_mode + 1;
    } else if (m_mode >= 10 && m_mode <= 17) {
        m_mode = m_mode + 1 == 18 ? 10 : m_mode + 1;
        // Integrated-sensor sonars have a fixed aperture.
        if (m_mode == eDiverAperture && integrated)
            m_mode = eDiverPinging;
    } else if (m_mode >= 20 && m_mode <= 22) {
        // A menu press in the speed of sound sub-menu leads back to the item that opened it.
        m_mode = eDiverSpeedOfSound;
    }
}

bool DiverMenu::changeItem(int button, QVariant& value)
{
    const bool plus = button == eDiverButtonPlus;
    const bool minus = button == eDiverButtonMinus;
    const bool integrated = m_host.isIntegratedSensorSonar();
    switch (m_mode) {
    case eDiverRange: {
        // The next step can lie beyond the model's maximum: at 40 with a maximum of 45, plus finds
        // 50 and 45 is set. The inner max keeps the upper bound from falling below 0, which
        // std::clamp requires.
        const double range = std::clamp(steppedRange(m_host.range(), button), 0.0, std::max(0.0, m_host.maxRange()));
        m_host.changeRange(range);
        const int system = m_host.unitSystem();
        value = QString::number(units::convertFromMetric(system, units::length, range), 'f', 1)
            + units::unitSuffixFor(system, units::length);
        return true;
    }
    case eDiverGain: {
        // Integer division drops the last digit, so 47 counts as 40: plus gives 50, minus gives
        // 30. Minus at 10 gives 1 rather than 0, and below 10 it changes nothing.
        const int rounded = m_host.gain() / 10 * 10;
        if (plus && rounded + 10 <= 100)
            m_host.changeGain(rounded + 10);
        else if (minus && rounded >= 10)
            m_host.changeGain(std::max(rounded - 10, 1));
        // Read back from the host, so the value announced is the gain in force.
        value = double(m_host.gain());
        return true;
    }
    case eDiverRecord:
        m_host.clearResumeOnWater();
        m_host.record(plus);
        value = plus;
        return true;
    case eDiverPalette: {
        const QStringList names = m_host.paletteNames();
        if (names.isEmpty())
            return false;
        const int current = names.indexOf(m_host.paletteName());
        // The first palette is taken when the current name is not in the list or the button is
        // neither plus nor minus.
        int chosen = 0;
        if (current >= 0 && plus)
            chosen = (current + 1) % names.size();
        else if (current >= 0 && minus)
            chosen = current == 0 ? names.size() - 1 : current - 1;
        m_host.changePalette(names.at(chosen));
        return false;
    }
    case eDiverBrightness:
        if (plus)
            setBrightness(std::min(m_brightness + kBrightnessStep, kBrightnessHigh));
        else if (minus)
            setBrightness(std::max(m_brightness - kBrightnessStep, kBrightnessLow));
        else
            setBrightness(m_brightness);
        // Maps 0.5..1.5 to 0..100, so a brightness of 1.0 is announced as 50.
        value = (m_brightness - kBrightnessLow) * 100.0;
        m_host.menuBrightnessChanged(value.toDouble());
        return true;
    case eDiverShutdown:
        // Nothing is shut down yet: this press, whichever button it is, only opens the
        // confirmation.
        m_mode = eDiverConfirmShutdown;
        return true;
    case eDiverAdvanced:
        if (plus || minus)
            m_mode = integrated ? eDiverPinging : eDiverAperture;
        return true;
    case eDiverAperture:
        if (plus || minus) {
            // Switches between two widths whichever button is used: a half angle of 60 doubles to
            // 120 and selects 65, while 32.5 doubles to 65 and selects 120.
            const int width = m_host.apertureUpperHalfAngle() * 2.0 >= 120.0 ? 65 : 120;
            m_host.changeAperture(width);
            value = width;
        }
        return true;
    case eDiverPinging:
        m_host.setSonarOnline(plus);
        value = plus;
        return true;
    case eDiverSonarReboot:
        if (plus || minus)
            m_host.rebootSonar();
        return false;
    case eDiverGrid:
        m_host.changeDrawGrid(plus);
        value = plus;
        return true;
    case eDiverUnitSystem: {
        const int now = m_host.unitSystem() == units::imperial ? units::metric : units::imperial;
        m_host.setUnitSystem(now);
        value = now == units::imperial;
        return true;
    }
    case eDiverDiagnostics:
        m_host.displayDiagnostics(plus);
        value = plus;
        return true;
    case eDiverSpeedOfSound:
        // Entering the sub-menu writes nothing to the host; the mode and speed are set by the next
        // plus or minus press.
        m_mode = integrated ? eDiverSosSeaWater : eDiverSosAuto;
        return true;
    case eDiverBack:
        if (plus || minus)
            m_mode = eDiverRange;
        return true;
    case eDiverSosAuto:
    case eDiverSosSeaWater:
    case eDiverSosFreshWater:
        if (plus)
            m_mode = std::min(m_mode + 1, int(eDiverSosFreshWater));
        else if (minus)
            m_mode = std::max(m_mode - 1, int(eDiverSosAuto));
        // Integrated-sensor sonars do not get the automatic item, so minus from sea water ends on
        // sea water again.
        if (m_mode == eDiverSosAuto && integrated)
            m_mode = eDiverSosSeaWater;
        if (m_mode == eDiverSosAuto) {
            m_host.setSosModeField(1);
        } else {
            m_host.setSosModeField(0);
            m_host.changeSosFixed(m_mode == eDiverSosSeaWater ? 1500.0f : 1450.0f);
        }
        return true;
    case eDiverConfirmShutdown:
        if (plus) {
            // Read before record(false), which may end the recording and so change the answer.
            m_shutdownAwaitsArchive = m_host.recordingInProgress();
            if (m_shutdownAwaitsArchive)
                m_host.record(false);
            else
                m_host.shutdownSubSeaComputer();
            m_mode = eDiverShuttingDown;
        } else {
            m_mode = eDiverShutdown;
        }
        return true;
    default:
        return false;
    }
}

void DiverMenu::onArchivingComplete(bool success)
{
    // Archives that finish outside a pending shutdown are ignored, such as one from a recording
    // stopped through the record item.
    if (m_mode != eDiverShuttingDown || !m_shutdownAwaitsArchive)
        return;
    // Cleared for success and failure alike, so a second completion sends nothing and the time-out
    // can reset the menu again.
    m_shutdownAwaitsArchive = false;
    if (!success) {
        SYS_LOG(error) << "Archiving the recording failed: the subsea computer is not shut down";
        return;
    }
    m_host.shutdownSubSeaComputer();
}

void DiverMenu::setBrightness(double brightness)
{
    m_brightness = brightness;
    emit brightnessChanged(brightness);
}

void DiverMenu::onSetBrightnessControl(int brightness)
{
    // The small offset keeps 100 from landing just under 1.5 in binary.
    setBrightness(brightness / 100.0 + 0.5 + 1e-7);
}

} // namespace lumora
