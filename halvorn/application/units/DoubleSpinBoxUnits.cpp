#include "application/units/DoubleSpinBoxUnits.h"

#include "application/units/AppUnits.h"

#include <QLineEdit>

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
