/*
 * Reads the state back from the widget, compares it with the wanted one and calls Qt's setter only
 * on a difference. Nothing is cached here, so changes made elsewhere are taken into account.
 * Signals are not blocked: a real change still emits them.
 */
#include "application/widgets/ShowIfChanged.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QProgressBar>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QWidget>

namespace app {

bool setStyleSheetIfChanged(QWidget* widget, const QString& sheet)
{
    if (widget->styleSheet() == sheet)
        return false;
    widget->setStyleSheet(sheet);
    return true;
}

bool setValueIfChanged(QDoubleSpinBox* box, double value)
{
    // As QDoubleSpinBox keeps a value: bounded, then rounded to its decimals.
    const double kept =
        QString::number(qBound(box->minimum(), value, box->maximum()), 'f', box->decimals()).toDouble();
    // With two decimals 1.2501 is kept as 1.25, so a box showing 1.25 is left alone.
    if (box->value() == kept)
        return false;
    box->setValue(value);
    return true;
}

bool setBarValueIfChanged(QProgressBar* bar, int value)
{
    if (bar->value() == qBound(bar->minimum(), value, bar->maximum()))
        return false;
    // Updates off, the bar's own repaint does nothing; turned on again, the
    // widget asks for an ordinary update.
    const bool enabled = bar->updatesEnabled();
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    // Puts back the earlier state: a bar whose updates were already off stays so and gets no paint
    // request.
    bar->setUpdatesEnabled(enabled);
    if (enabled)
        bar->update();
    return true;
}

bool setTextIfChanged(QLineEdit* edit, const QString& text)
{
    if (edit->text() == text)
        return false;
    edit->setText(text);
    return true;
}

bool setToolTipIfChanged(QWidget* widget, const QString& tip)
{
    if (widget->toolTip() == tip)
        return false;
    widget->setToolTip(tip);
    return true;
}

bool setIconIfChanged(QAbstractButton* button, const QIcon& icon)
{
    const QIcon shown = button->icon();
    // Two null icons count as equal; a null one against a shown icon differs by key and clears the
    // button.
    if (shown.isNull() ? icon.isNull() : shown.cacheKey() == icon.cacheKey())
        return false;
    button->setIcon(icon);
    return true;
}

bool setPixmapIfChanged(QLabel* label, const QPixmap& pixmap)
{
    const QPixmap shown = label->pixmap(Qt::ReturnByValue);
    if (shown.isNull() ? pixmap.isNull() : shown.cacheKey() == pixmap.cacheKey())
        return false;
    label->setPixmap(pixmap);
    return true;
}

bool setPlainTextIfChanged(QPlainTextEdit* edit, const QString& text)
{
    // Pass "\n" as line end: the box gives its text back that way, and other line ends would
    // differ on each call.
    if (edit->toPlainText() == text)
        return false;
    edit->setPlainText(text);
    return true;
}

} // namespace app
