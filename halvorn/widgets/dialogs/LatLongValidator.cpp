/*
 * Turns typed angles into decimal degrees and judges them while they are being typed. Validation
 * first settles the display form and may replace a final space with a mark, then checks degrees,
 * minutes and seconds piece by piece. Text that passes goes through the same parser that callers
 * use, so the final range check is made on the value they will get.
 */
#include "widgets/dialogs/LatLongValidator.h"

#include "application/project/ProjectSettings.h"

#include <QStringList>

#include <cmath>

namespace {

const QChar kDegree(0x00B0);
const QChar kMinute('\'');
const QChar kSecond('"');

int currentForm()
{
    const app::ProjectSettings* settings = app::ProjectSettings::instance();
    // Without project settings, text is read as decimal degrees.
    return settings ? settings->coordinates.latLongDisplay : app::decimalDegrees;
}

bool readInt(const QString& text, int& value)
{
    bool ok = false;
    value = text.toInt(&ok, 10);
    return ok;
}

bool readDouble(const QString& text, double& value)
{
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

QString withoutClosingMark(const QString& seconds)
{
    return seconds.endsWith(kSecond) ? seconds.left(seconds.size() - 1) : seconds;
}

// As degMinToDegrees and degMinSecToDegrees, but the sign of the degrees text
// belongs to the whole angle also when the degrees are 0: "-0°30" is -0.5.
double signedAngle(const QString& degreesText, int degrees, double fraction)
{
    const bool negative = degrees < 0 || degreesText.trimmed().startsWith(QLatin1Char('-'));
    // The fraction is added to the size of the degrees, before the sign: "-12°30" gives 12 + 0.5,
    // then -12.5. Adding it to -12 directly would give -11.5.
    const double magnitude = std::abs(static_cast<double>(degrees)) + fraction;
    return negative ? -magnitude : magnitude;
}

} // namespace

// Callers must go by the return value: in decimal form a failed read still overwrites out. Minutes
// and seconds are not limited here, so "12°75" in decimal minutes reads as 13.25; the validator
// holds them below 60.
bool parseLatLongString(double& out, const QString& text, int form)
{
    if (form == app::decimalDegrees)
        return readDouble(text, out);
    if (form != app::degreesDecimalMinutes && form != app::degreesMinutesSeconds)
        return false;
    const QStringList byDegree = text.split(kDegree, Qt::KeepEmptyParts);
    int degrees = 0;
    if (byDegree.size() > 2 || !readInt(byDegree.first(), degrees))
        return false;
    if (byDegree.size() == 1 || byDegree.at(1).isEmpty()) {
        // "12" and "12°": whole degrees.
        out = degrees;
        return true;
    }
    if (form == app::degreesDecimalMinutes) {
        double minutes = 0;
        if (!readDouble(byDegree.at(1), minutes))
            return false;
        out = signedAngle(byDegree.first(), degrees, minutes / 60.0);
        return true;
    }
    const QStringList byMinute = byDegree.at(1).split(kMinute, Qt::KeepEmptyParts);
    int minutes = 0;
    if (byMinute.size() > 2 || !readInt(byMinute.first(), minutes))
        return false;
    double seconds = 0;
    // "12°30" and "12°30'": no seconds.
    if (byMinute.size() == 2 && !byMinute.at(1).isEmpty() && !readDouble(withoutClosingMark(byMinute.at(1)), seconds))
        return false;
    // "12°30'15.5" gives 12 + 30/60 + 15.5/3600, about 12.5043.
    out = signedAngle(byDegree.first(), degrees, minutes / 60.0 + seconds / 3600.0);
    return true;
}

bool parseLatLongString(double& out, const QString& text) { return parseLatLongString(out, text, currentForm()); }

LatLongValidator::LatLongValidator(int r, QObject* parent) : QValidator(parent), m_minimum(-r), m_maximum(r) {}

QValidator::State LatLongValidator::validate(QString& text, int& pos) const
{
    // A sign alone is how a southern or western angle starts.
    if (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("+"))
        return Intermediate;
    const int form = currentForm();
    // Only a space just typed at the very end counts. The mark replaces it one for one, so the
    // length and the cursor position stay right.
    const bool spaceAtEnd = pos == text.size() && text.endsWith(QLatin1Char(' '));
    if (spaceAtEnd && form == app::degreesDecimalMinutes) {
        // This form has a single mark, so a space after it has nothing left to stand for.
        if (text.contains(kDegree))
            return Invalid;
        text[text.size() - 1] = kDegree;
        return validateText(text, form);
    }
    if (spaceAtEnd && form == app::degreesMinutesSeconds) {
        // The first mark still lacking is put in, in this order: "12 " becomes "12°", "12°30 "
        // becomes "12°30'", and a space after the seconds closes them.
        for (QChar mark : {kDegree, kMinute, kSecond}) {
            if (!text.contains(mark)) {
                text[text.size() - 1] = mark;
                return validateText(text, form);
            }
        }
    }
    return validateText(text, form);
}

QValidator::State LatLongValidator::validateText(const QString& text, int form) const
{
    if (form == app::decimalDegrees)
        return checkValue(text, form);
    if (form != app::degreesDecimalMinutes && form != app::degreesMinutesSeconds)
        return Intermediate;
    const QStringList byDegree = text.split(kDegree, Qt::KeepEmptyParts);
    if (byDegree.size() > 2)
        return Invalid;
    // Degrees beyond the limit are refused before any minutes are typed: with a limit of 90, "91"
    // fails here, while "90°30" passes here and fails in checkValue as 90.5.
    if (validateDegrees(byDegree.first()) == Invalid)
        return Invalid;
    if (byDegree.size() == 1 || byDegree.at(1).isEmpty())
        return checkValue(text, form);
    if (form == app::degreesDecimalMinutes) {
        double minutes = 0;
        // The sign belongs to the degrees, so minutes cannot carry a minus.
        if (!readDouble(byDegree.at(1), minutes) || minutes < 0 || minutes >= 60)
            return Invalid;
        return checkValue(text, form);
    }
    const State rest = validateMinutesSeconds(byDegree.at(1));
    // Unfinished or wrong minutes and seconds keep their own verdict; only complete ones are worth
    // parsing as a whole.
    return rest == Acceptable ? checkValue(text, form) : rest;
}

QValidator::State LatLongValidator::validateDegrees(const QString& text) const
{
    int degrees = 0;
    return readInt(text, degrees) && degrees >= m_minimum && degrees <= m_maximum ? Acceptable : Invalid;
}

QValidator::State LatLongValidator::validateMinutesSeconds(const QString& text) const
{
    const QStringList byMinute = text.split(kMinute, Qt::KeepEmptyParts);
    // Minutes still to come, after a mark typed too early ("12°'").
    if (byMinute.first().isEmpty())
        return Intermediate;
    int minutes = 0;
    if (!readInt(byMinute.first(), minutes) || minutes < 0 || minutes > 59)
        return Invalid;
    // A second apostrophe can never be part of an angle.
    if (byMinute.size() > 2)
        return Invalid;
    if (byMinute.size() == 1 || byMinute.at(1).isEmpty())
        return Acceptable;
    double seconds = 0;
    if (!readDouble(withoutClosingMark(byMinute.at(1)), seconds) || seconds < 0 || seconds >= 60)
        return Invalid;
    return Acceptable;
}

QValidator::State LatLongValidator::checkValue(const QString& text, int form) const
{
    double value = 0;
    if (!parseLatLongString(value, text, form))
        return form == app::decimalDegrees ? Invalid : Intermediate;
    return value >= m_minimum && value <= m_maximum ? Acceptable : Invalid;
}
