#pragma once
// Setters that change a widget without emitting its change signals, so a panel
// can show a model's state without echoing it back. Signals end up unblocked
// whatever their state was before.

#include <QString>
#include <QTime>
#include <QVariant>

#include <string>

class QAbstractButton;
class QAbstractSlider;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QTimeEdit;

namespace app {

void setCheckedNoSignals(QAbstractButton* button, bool checked);
void setGroupCheckedNoSignals(QGroupBox* box, bool checked);
void setCurrentIndexNoSignals(QComboBox* box, int index);
// The first item whose user data equals value; index 0 when none does.
void setComboDataNoSignals(QComboBox* box, const QVariant& value);
void setComboTextNoSignals(QComboBox* box, const QString& text);
void setCurrentTextNoSignals(QComboBox* box, const std::string& utf8Text);
void setTextNoSignals(QLineEdit* edit, const QString& text);
void setStdTextNoSignals(QLineEdit* edit, const std::string& utf8Text);
void setIntValueNoSignals(QSpinBox* box, int value);
void setDoubleValueNoSignals(QDoubleSpinBox* box, double value);
void setRangeNoSignals(QDoubleSpinBox* box, double minimum, double maximum);
void setSliderValueNoSignals(QAbstractSlider* slider, int value);
void setTimeNoSignals(QTimeEdit* edit, const QTime& time);

} // namespace app
