#pragma once
// Entry of latitudes and longitudes in the display form of the project's
// coordinate settings (read at every call): decimal degrees (-12.5), whole
// degrees and decimal minutes (-12°30), or whole degrees, whole minutes and
// decimal seconds (-12°30'15.5, the closing " optional). A space typed at the
// end puts in the next mark. The validator calls a text Acceptable only when
// parseLatLongString reads it, to a value within its range.

#include <QString>
#include <QValidator>

class LatLongValidator : public QValidator {
public:
    // r: 90 for latitudes, 180 for longitudes.
    explicit LatLongValidator(int r, QObject* parent = nullptr);

    State validate(QString& text, int& pos) const override;

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }

private:
    State validateText(const QString& text, int form) const;
    State validateDegrees(const QString& text) const;
    State validateMinutesSeconds(const QString& text) const;
    // Acceptable by the rules above: it must also read, and within range.
    State checkValue(const QString& text, int form) const;

    int m_minimum;
    int m_maximum;
};

// The angle in decimal degrees; false when the text does not read in the
// current display form. No range check.
bool parseLatLongString(double& out, const QString& text);
// The same in a given display form.
bool parseLatLongString(double& out, const QString& text, int form);
