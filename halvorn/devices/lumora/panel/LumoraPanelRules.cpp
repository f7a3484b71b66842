/*
 * Turns what is typed or picked in the settings panel into model values, and model values back
 * into display text, keeping no state between calls. The aperture functions all negate between box
 * and model edge and apply one minimum gap. Texts holding a number go mostly through one digit
 * finder, and lengths pass through the units helpers so that limits apply in metres or
 * millimetres. Unusable input comes back as an empty optional, a zero or the unchanged value,
 * depending on the function.
 */
#include "devices/lumora/panel/LumoraPanelRules.h"

#include "devices/lumora/model/LumoraTxPulse.h"

#include "application/units/Units.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace gui::lumora_panel {

namespace {

// The narrowest aperture: the edges stay this far apart.
constexpr double kMinApertureWidth = 5.0;
// Origin of the speed grid: a step of 3 allows 1400, 1403, 1406 and so on, not the multiples of 3.
constexpr double kSosBase = 1400.0;

// Stops at the first non-digit, so "12.5 Hz" gives 12. A run of digits can fail to convert only by
// being too large, and then saturates; callers clamp that maximum to their own type.
std::optional<quint64> firstNumber(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    const QRegularExpressionMatch match = digits.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const quint64 value = match.captured(0).toULongLong(&ok);
    if (!ok)
        return std::numeric_limits<quint64>::max();
    return value;
}

} // namespace

ApertureSpinRanges apertureSpinRanges(double start, double end, const BearingLimits& bearings,
                                      const ApertureLimits& limits)
{
    // Each edge is bounded by the other edge less the gap and by its own limit, whichever is
    // tighter. Negating swaps minimum and maximum: with start 60, end -60 and the default limits,
    // the start box runs from -60 to 55 and the end box from -55 to 60.
    const double endLimit = std::min(start - kMinApertureWidth, limits.endLimit);
    const double startLimit = std::max(end + kMinApertureWidth, limits.startLimit);
    return {{-bearings.maxBearing, -startLimit}, {-endLimit, -bearings.minBearing}};
}

double apertureStartFromBox(double boxValue, double end, const BearingLimits& bearings, const ApertureLimits& limits)
{
    double start = -boxValue;
    // The gap to the end edge comes first and the outer bearing last, so maxBearing has the final
    // word. A box value of -20 with the end edge at 18 gives 20, raised to 23.
    start = std::max(start, std::max(end + kMinApertureWidth, limits.startLimit));
    return std::min(start, bearings.maxBearing);
}

double apertureEndFromBox(double boxValue, double start, const BearingLimits& bearings, const ApertureLimits& limits)
{
    double end = -boxValue;
    end = std::min(end, std::min(start - kMinApertureWidth, limits.endLimit));
    return std::max(end, bearings.minBearing);
}

double symmetricApertureWidth(double edge)
{
    return std::fabs(2.0 * edge);
}

double snapSpeedOfSound(double speed, double step)
{
    // The negated comparison also catches a NaN step, which step <= 0.0 would let through.
    if (!(step > 0.0) || !std::isfinite(speed))
        return speed;
    // Adding 0.5 before the floor rounds to the nearest step: at step 5, 1507.3 becomes 1505 and
    // 1502.5 becomes 1505.
    return std::floor((speed - kSosBase) / step + 0.5) * step + kSosBase;
}

std::uint32_t manualTxPulseLength(int comboIndex, double rangeMetres, bool automatic)
{
    return gui::lumoraManualTxPulseLength(comboIndex + 1.0, rangeMetres, automatic);
}

int maxFrameRateFromText(const QString& text)
{
    const std::optional<quint64> rate = firstNumber(text);
    if (!rate)
        return 0;
    return int(std::min<quint64>(*rate, std::numeric_limits<int>::max()));
}

bool frameRateEntryUnreachable(const QString& entryText, double framesPerSecond)
{
    // Cuts the four characters of " fps" before parsing, so "30 fps" compares 30. "MAX
    // (Unrestricted)" does not parse, counts as 0 and is not above any rate from 0 up.
    return entryText.left(entryText.size() - 4).toInt() > framesPerSecond;
}

QString estimatedDataRateText(double megabitsPerSecond, bool compressionOn, int compressionThreshold)
{
    // Written as a negation so that a NaN rate also gives the empty text.
    if (!(megabitsPerSecond > 0.0))
        return QString();
    const QString prefix = compressionOn && compressionThreshold > 0 ? QStringLiteral("<") : QString();
    return prefix + QString::number(megabitsPerSecond, 'g', 6);
}

std::optional<std::uint32_t> pkrvtrRateFromText(const QString& text)
{
    const std::optional<quint64> rate = firstNumber(text);
    if (!rate || *rate == 0)
        return std::nullopt;
    return std::uint32_t(std::min<quint64>(*rate, std::numeric_limits<std::uint32_t>::max()));
}

std::uint32_t baudRateFromText(const QString& text)
{
    // A text such as "Auto" does not parse and returns 0, the value applySerialRate takes as
    // automatic.
    bool ok = false;
    const uint rate = text.toUInt(&ok, 10);
    return ok ? rate : 0;
}

SerialRate applySerialRate(std::uint32_t selectedRate, int serialMode, std::uint32_t currentRate)
{
    SerialRate out;
    out.automatic = selectedRate == 0;
    out.rate = out.automatic ? currentRate : selectedRate;
    // The cap covers only a chosen rate in mode 0: 3000000 becomes 921600 and the combo is told to
    // move. An automatic rate passes through uncapped, since it is the rate already in use.
    if (!out.automatic && serialMode == 0 && out.rate > kRs232MaxBaud) {
        out.moveToRs232Max = true;
        out.rate = kRs232MaxBaud;
    }
    return out;
}

int connectionPortKind(const QString& portName)
{
    // JIG in the name rules out the second and third patterns but not the first.
    const bool jig = portName.contains(QLatin1String("JIG"));
    const bool sonarPort = portName.contains(QLatin1String("Vellmora USB")) ||
                           (portName.contains(QLatin1String("R140")) && !jig) ||
                           (portName.contains(QLatin1String("Zephal Lumora")) && !jig);
    return sonarPort ? 1 : 2;
}

QString dottedAddress(std::uint32_t address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 24) & 0xFF);
}

bool sameSubnet24(std::uint32_t a, std::uint32_t b)
{
    // The first three octets sit in the low 24 bits; the mask drops the last octet in the top
    // byte.
    return (a & 0x00FFFFFFu) == (b & 0x00FFFFFFu);
}

std::optional<UtmZoneText> parseUtmZoneText(const QString& text)
{
    if (text.size() < 2)
        return std::nullopt;
    int digits = 0;
    while (digits < text.size() && text.at(digits) >= QLatin1Char('0') && text.at(digits) <= QLatin1Char('9'))
        ++digits;
    const QString zoneDigits = text.left(digits);
    if (zoneDigits.isEmpty())
        return std::nullopt;
    // A digit run too long for int converts to 0 and is refused by the range check.
    const int zone = zoneDigits.toInt();
    if (zone < 1 || zone > 60)
        return std::nullopt;
    QString rest = text;
    rest.remove(zoneDigits);
    // Upper case comes before the band check, so "31u" gives zone 31 and band U.
    rest = rest.toUpper();
    if (rest.size() != 1)
        return std::nullopt;
    const QChar band = rest.at(0);
    if (band < QLatin1Char('C') || band > QLatin1Char('X') || band == QLatin1Char('I') || band == QLatin1Char('O'))
        return std::nullopt;
    return UtmZoneText {zone, band};
}

QString utmZoneText(int zone, double latitude)
{
    static const char bands[] = "CDEFGHJKLMNPQRSTUVWX";
    // 8-degree bands from 80 S; the last, X, reaches 84 N.
    const int band = std::clamp(int(std::floor((latitude + 80.0) / 8.0)), 0, 19);
    return QString::number(zone) + QLatin1Char(bands[band]);
}

bool isSouthernBand(QChar band)
{
    return band.toUpper() < QLatin1Char('N');
}

std::optional<GpsOffsetEdit> gpsOffsetFromText(const QString& text, int unitSystem)
{
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text)
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('-'))
            return std::nullopt;
    bool ok = false;
    const double typed = text.toDouble(&ok);
    if (!ok || !std::isfinite(typed))
        return std::nullopt;
    const double metres = units::metricFromDisplay(unitSystem, units::length, typed);
    GpsOffsetEdit edit;
    edit.metres = std::clamp(metres, -kMaxGpsOffsetMetres, kMaxGpsOffsetMetres);
    // The exact comparison works because the clamp returns the bound itself; an offset of exactly
    // 500 m is therefore flagged too.
    edit.clamped = std::fabs(edit.metres) == kMaxGpsOffsetMetres;
    return edit;
}

QString gpsOffsetText(double metres, int unitSystem)
{
    return QString::number(units::convertFromMetric(unitSystem, units::length, metres), 'g', 6);
}

double signedCoordinate(double typed, int hemisphereIndex)
{
    // A typed minus wins over the hemisphere shown: -12.5 stays -12.5 at index 0 and is not
    // flipped to positive at index 1.
    if (typed < 0.0)
        return typed;
    return hemisphereIndex == 1 ? -typed : typed;
}

double coordinateForHemisphere(double stored, int hemisphereIndex)
{
    // Sets the sign from the magnitude instead of flipping it, so choosing the same hemisphere
    // twice changes nothing.
    if (hemisphereIndex == 0)
        return std::fabs(stored);
    if (hemisphereIndex == 1)
        return -std::fabs(stored);
    return stored;
}

std::int32_t millimetresFromDisplay(double value, int unitSystem, int quantityKind)
{
    // Truncation goes toward zero: 1.2345 m gives 1234 and -1.2345 m gives -1234.
    const double millimetres = std::trunc(units::metricFromDisplay(unitSystem, quantityKind, value) * 1000.0);
    if (!std::isfinite(millimetres))
        return 0;
    // Clamped while still a double, because casting an out-of-range value to int32 is undefined.
    return std::int32_t(std::clamp<double>(millimetres, std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max()));
}

double displayFromMillimetres(std::int32_t millimetres, int unitSystem, int quantityKind)
{
    return units::convertFromMetric(unitSystem, quantityKind, millimetres / 1000.0);
}

} // namespace gui::lumora_panel
