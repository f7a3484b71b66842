/*
 * Changes a widget through a small lambda handed to one template, which blocks the widget's
 * signals, runs the change and unblocks them. The std::string setters convert from UTF-8 and go on
 * to their QString counterparts, so the blocking happens there. Pointers are not tested, so
 * callers must pass a live widget.
 */
#include "application/widgets/NoSignals.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>

namespace app {
namespace {

template <typename Widget, typename Change>
void withoutSignals(Widget* widget, Change change)
{
    // Signals emitted while blocked are dropped, not queued for later.
    widget->blockSignals(true);
    change(widget);
    // Unconditional: a setter nested in another's change for the same widget would turn signals on
    // before the outer change ended.
    widget->blockSignals(false);
}

} // namespace

void setCheckedNoSignals(QAbstractButton* button, bool checked)
{
    withoutSignals(button, [&](QAbstractButton* w) { w->setChecked(checked); });
}

void setGroupCheckedNoSignals(QGroupBox* box, bool checked)
{
    withoutSignals(box, [&](QGroupBox* w) { w->setChecked(checked); });
}

void setCurrentIndexNoSignals(QComboBox* box, int index)
{
    withoutSignals(box, [&](QComboBox* w) { w->setCurrentIndex(index); });
}

void setComboDataNoSignals(QComboBox* box, const QVariant& value)
{
    withoutSignals(box, [&](QComboBox* w) {
        const int found = w->findData(value, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // findData gives -1 for no match; in an empty box index 0 selects nothing.
        w->setCurrentIndex(found < 0 ? 0 : found);
    });
}

void setComboTextNoSignals(QComboBox* box, const QString& text)
{
    // A box that is not editable selects the item with this text and stays as it is when there is
    // none.
    withoutSignals(box, [&](QComboBox* w) { w->setCurrentText(text); });
}

void setCurrentTextNoSignals(QComboBox* box, const std::string& utf8Text)
{
    setComboTextNoSignals(box, QString::fromStdString(utf8Text));
}

void setTextNoSignals(QLineEdit* edit, const QString& text)
{
    withoutSignals(edit, [&](QLineEdit* w) { w->setText(text); });
}

void setStdTextNoSignals(QLineEdit* edit, const std::string& utf8Text)
{
    setTextNoSignals(edit, QString::fromStdString(utf8Text));
}

void setIntValueNoSignals(QSpinBox* box, int value)
{
    withoutSignals(box, [&](QSpinBox* w) { w->setValue(value); });
}

void setDoubleValueNoSignals(QDoubleSpinBox* box, double value)
{
    withoutSignals(box, [&](QDoubleSpinBox* w) { w->setValue(value); });
}

void setRangeNoSignals(QDoubleSpinBox* box, double minimum, double maximum)
{
    // A value outside the new range is moved to its nearest bound, silently too.
    withoutSignals(box, [&](QDoubleSpinBox* w) { w->setRange(minimum, maximum); });
}

void setSliderValueNoSignals(QAbstractSlider* slider, int value)
{
    withoutSignals(slider, [&](QAbstractSlider* w) { w->setValue(value); });
}

void setTimeNoSignals(QTimeEdit* edit, const QTime& time)
{
    withoutSignals(edit, [&](QTimeEdit* w) { w->setTime(time); });
}

} // namespace app
