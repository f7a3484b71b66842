#pragma once
// A spin box that holds a metric value and shows it in the program's unit
// system with the unit after the number; it follows unit-system changes by
// itself. Value, range and step stay metric; only the text is converted.

#include "application/units/Units.h"

#include <QDoubleSpinBox>

class DoubleSpinBoxUnits : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit DoubleSpinBoxUnits(QWidget* parent = nullptr);

    void setQuantityKind(units::QuantityKind kind);
    units::QuantityKind quantityKind() const { return m_kind; }
    units::UnitSystem unitSystem() const { return m_system; }
    bool isBeingEdited() const { return m_edited; }

    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& pos) const override;

public slots:
    void onSetSystem(units::UnitSystem unitSystem);
    void onTextChanged(const QString& text);
    void onSelectionChanged();
    void onCursorPositionChanged(int oldPos, int newPos);
    void onEditingFinished();

private:
    int numberEnd() const;
    bool converts() const;

    units::UnitSystem m_system;
    units::QuantityKind m_kind = units::none;
    bool m_edited = false;
};
