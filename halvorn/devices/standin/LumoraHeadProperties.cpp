// The keyed properties of the stand-in head: what the sonar overlays read and
// drive, with the imaging-sonar model's own meaning of each key.
#include "devices/standin/LumoraStandIns.h"

#include "devices/base/LumoraModelTables.h"

#include "application/cmdline/RunModes.h"
#include "application/project/ProjectSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gui {

namespace {

// Key numbers shared with the views. RangeStepsUp and GainStepsDown are the ends of a block of
// four keys, 50 to 53, that onSetProperty tests as a range.
enum HeadProperty : int {
    Range = 2,
    MaxRange = 3,
    MinifiedFactor = 4,
    Gain = 5,
    RendererValue = 6,
    Palette = 28,
    Depth = 85,
    Temperature = 86,
    FrequencyMode = 46,
    RangeStepsUp = 50,
    GainStepsDown = 53,
};

constexpr int kHighFrequencyMode = 2;
// Raw value that marks a missing reading; both pressure and temperature then report 0.
constexpr double kNoReading = 65535.0;

} // namespace

void LumoraHeadStandIn::applyPressureAndTemperature(double rawPressure, double rawTemperature)
{
    // The project's water and site, or the usual ones without a project.
    app::EnvironmentSettings defaults;
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    const app::EnvironmentSettings& site = project ? project->environment : defaults;
    // Density and gravity are divisors below. If either is not positive, all three site values
    // come from the defaults, so the two sources are never mixed.
    const bool usable = site.density > 0.0 && site.localGravity > 0.0;
    const double atmosphere = usable ? site.atmosphericPressure : defaults.atmosphericPressure;
    const double density = usable ? site.density : defaults.density;
    const double gravity = usable ? site.localGravity : defaults.localGravity;

    // Full scale, 65536, is 30 bar, so a raw 32768 gives 15 bar.
    const double bar = rawPressure == kNoReading ? 0.0 : 300000.0 / 65536.0 * rawPressure / 10000.0;
    // Zero bar skips the formula, which would otherwise give a negative depth once the atmosphere
    // is subtracted. The two factors differ by 1000, so the atmosphere is in thousandths of a bar.
    // With 15 bar, atmosphere 1000, density 1 and standard gravity the depth is about 142.76.
    const double depth =
        bar == 0.0 ? 0.0 : (bar * 14.50377 - atmosphere * 0.01450377) * 0.70307 / density * (9.80665 / gravity);
    emit propertyChanged(Depth, depth);
    // Hundredths of a degree with an offset of 2000: a raw 3500 gives 15.0.
    const double temperature = rawTemperature == kNoReading ? 0.0 : (rawTemperature - 2000.0) / 100.0;
    emit propertyChanged(Temperature, temperature);
}


void LumoraHeadStandIn::changeRange(double metres)
{
    const double range = std::min(metres, lumoraMaxRange(typeId(), false));
    // Zero, negative and NaN requests fail this test and leave the range alone. The new value is
    // stored before the signals, so listeners can read it back.
    if (range > 0.0 && range != m_range) {
        m_range = range;
        emit rangeChanged(m_range);
        emit propertyChanged(Range, m_range);
        emit updated();
    } else if (isPassive()) {
        // A replayed sonar keeps its recorded range: the views are told so.
        emit propertyChanged(Range, m_range);
    }
}

void LumoraHeadStandIn::changeGain(double percent)
{
    // NaN is stopped here because clamp would let it through and its conversion to an integer is
    // undefined.
    if (std::isnan(percent) || percent == m_gain)
        return;
    // Truncated into the record's 16 bits.
    m_gain = static_cast<ushort>(std::clamp(percent, 0.0, double(std::numeric_limits<ushort>::max())));
    emit gainChanged(m_gain);
    emit propertyChanged(Gain, int(m_gain));
    emit updated();
}

void LumoraHeadStandIn::changePalette(const QString& name)
{
    if (name == m_palette)
        return;
    m_palette = name;
    emit propertyChanged(Palette, m_palette);
    emit updated();
}

QVariant LumoraHeadStandIn::onGetProperty(gui::EPropertyType key)
{
    switch (key) {
    case Range:
        return m_range;
    case MaxRange:
        // The limit depends on the current frequency mode, so it is looked up on each call.
        return lumoraMaxRange(typeId(), m_frequencyMode == kHighFrequencyMode);
    case MinifiedFactor:
        return app::isMinifiedMode() ? 2.0 : 1.0;
    case Gain:
        return int(m_gain);
    case Palette:
        return m_palette;
    case FrequencyMode:
        return m_frequencyMode;
    default:
        // An invalid QVariant tells the caller that the key has no value here. Depth and
        // Temperature end up here as well, since they are emitted but not stored.
        return QVariant();
    }
}

void LumoraHeadStandIn::onSetProperty(gui::EPropertyType key, QVariant value)
{
    switch (key) {
    case Range:
        // A value that cannot be converted becomes 0.0, which changeRange ignores but changeGain
        // would apply as zero gain.
        changeRange(value.toDouble());
        break;
    case Gain:
        changeGain(value.toDouble());
        break;
    case RendererValue:
        if (value.toDouble() != m_rendererValue) {
            m_rendererValue = value.toDouble();
            emit propertyChanged(RendererValue, m_rendererValue);
            emit updated();
        }
        break;
    case Palette:
        changePalette(value.toString());
        break;
    default:
        // The range and gain steps of the keyboard belong to the views' controls.
        if (key >= RangeStepsUp && key <= GainStepsDown)
            emit propertyChanged(key, value);
        break;
    }
}

} // namespace gui
