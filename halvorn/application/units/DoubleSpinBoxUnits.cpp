#include "application/units/DoubleSpinBoxUnits.h"

#include "application/units/AppUnits.h"

#include <QLineEdit>
#include <QLocale>

#include <algorithm>
#include <cmath>

DoubleSpinBoxUnits::DoubleSpinBoxUnits(QWidget* parent)
    : QDoubleSpinBox(parent), m_system(gui::AppUnits::instance()->system())
{
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this, &DoubleSpinBoxUnits::onSetSystem);
    connect(lineEdit(), &QLineEdit::textEdited, this, &DoubleSpinBoxUnits::onTextChanged);
    connect(lineEdit(), &QLineEdit::selectionChanged, this, &DoubleSpinBoxUnits::onSelectionChanged);
    connect(lineEdit(), &QLineEdit::cursorPositionChanged, this, &DoubleSpinBoxUnits::onCursorPositionChanged);
    connect(this, &QDoubleSpinBox::editingFinished, this, &DoubleSpinBoxUnits::onEditingFinished);
}

void DoubleSpinBoxUnits::setQuantityKind(units::QuantityKind kind)
{
    m_kind = kind;
    setSuffix(gui::AppUnits::unitSuffixFor(m_system, m_kind));
}

void DoubleSpinBoxUnits::onSetSystem(units::UnitSystem unitSystem)
{
    m_system = unitSystem;
    setSuffix(gui::AppUnits::unitSuffixFor(m_system, m_kind));
}

QString DoubleSpinBoxUnits::textFromValue(double value) const
{
    return QString::number(units::convertFromMetric(m_system, m_kind, value), 'f', decimals());
}

double DoubleSpinBoxUnits::valueFromText(const QString&) const
{
    QString text = lineEdit()->text();
    if (!suffix().isEmpty())
        text.remove(suffix(), Qt::CaseSensitive);
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return units::metricFromDisplay(m_system, m_kind, ok ? number : 0.0);
}

bool DoubleSpinBoxUnits::converts() const
{
    return units::convertFromMetric(m_system, m_kind, 0.0) != 0.0 ||
           units::convertFromMetric(m_system, m_kind, 1.0) != 1.0;
}

// The base box would judge the shown number against the metric range, so in
// another system it would refuse values in range (200 ft in a 1-100 m box) and
// take some outside it. The shown number is judged by the metric value it
// names instead, with the base box's rules for unfinished and refused input.
QValidator::State DoubleSpinBoxUnits::validate(QString& input, int& pos) const
{
    if (!converts())
        return QDoubleSpinBox::validate(input, pos);
    if (!specialValueText().isEmpty() && input == specialValueText())
        return QValidator::Acceptable;

    QString number = input;
    if (!prefix().isEmpty() && number.startsWith(prefix()))
        number.remove(0, prefix().size());
    if (!suffix().isEmpty())
        number.remove(suffix(), Qt::CaseSensitive);
    number = number.trimmed();

    const double shownLow = std::min(units::convertFromMetric(m_system, m_kind, minimum()),
                                     units::convertFromMetric(m_system, m_kind, maximum()));
    const double shownHigh = std::max(units::convertFromMetric(m_system, m_kind, minimum()),
                                      units::convertFromMetric(m_system, m_kind, maximum()));
    if (number.isEmpty() || (shownLow < 0.0 && number == QLatin1String("-")) ||
        (shownHigh >= 0.0 && number == QLatin1String("+")))
        return QValidator::Intermediate;

    const QLocale here = locale();
    const int point = number.indexOf(here.decimalPoint());
    if (point >= 0 && number.size() - point - 1 > decimals())
        return QValidator::Invalid;
    if (point >= 0 && point == number.size() - 1)
        number.chop(1);   // a number still being typed: "12."
    bool ok = false;
    const double shown = here.toDouble(number, &ok);
    if (!ok)
        return QValidator::Invalid;

    // The ends of the range are shown rounded: half a step of the last shown
    // decimal, in metric, still counts as inside.
    const double metric = units::metricFromDisplay(m_system, m_kind, shown);
    const double halfStep = 0.5 * std::pow(10.0, -decimals());
    const double slack = std::fabs(units::metricFromDisplay(m_system, m_kind, shown + halfStep) - metric);
    if (metric >= minimum() - slack && metric <= maximum() + slack)
        return QValidator::Acceptable;
    // More digits only take a number further from zero.
    if ((shown >= 0.0 && shown > shownHigh) || (shown < 0.0 && shown < shownLow))
        return QValidator::Invalid;
    return QValidator::Intermediate;
}

void DoubleSpinBoxUnits::onTextChanged(const QString&) { m_edited = true; }

void DoubleSpinBoxUnits::onEditingFinished() { m_edited = false; }

int DoubleSpinBoxUnits::numberEnd() const { return lineEdit()->text().size() - suffix().size(); }

void DoubleSpinBoxUnits::onCursorPositionChanged(int, int newPos)
{
    const int end = numberEnd();
    if (newPos > end)
        lineEdit()->setCursorPosition(end);
}

void DoubleSpinBoxUnits::onSelectionChanged()
{
    QLineEdit* edit = lineEdit();
    if (!edit->hasSelectedText())
        return;
    const int start = edit->selectionStart();
    const int selectionEnd = start + edit->selectedText().size();
    const int end = numberEnd();
    if (!edit->text().isEmpty() && selectionEnd > end)
        edit->setSelection(start, end - start);
}
