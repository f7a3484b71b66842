#pragma once
// Setters for readouts that a device refreshes on every reading. Qt does its
// work again when a widget is handed what it already shows: a style sheet
// re-polishes the widget and its children and lays them out anew, a line
// edit's text resets its cursor, undo history and input method and repaints,
// a tool tip sends its change event, an icon or a picture repaints and
// re-measures its widget, a plain text box rebuilds its document, a spin box
// repaints itself (and the edit inside it) for any value it is given. Each of
// these sets the value only when it differs from what the widget holds, and
// says whether it did.

#include <QString>

class QAbstractButton;
class QDoubleSpinBox;
class QProgressBar;
class QIcon;
class QLabel;
class QLineEdit;
class QPixmap;
class QPlainTextEdit;
class QWidget;

namespace app {

bool setStyleSheetIfChanged(QWidget* widget, const QString& sheet);
bool setTextIfChanged(QLineEdit* edit, const QString& text);
bool setToolTipIfChanged(QWidget* widget, const QString& tip);
// The same icon is the same QIcon object or a copy of it (its cache key):
// keep an icon that is shown again and again rather than building it anew.
// Null icons are all the same.
bool setIconIfChanged(QAbstractButton* button, const QIcon& icon);
// Pictures likewise, by cache key; a null one clears the label's picture.
bool setPixmapIfChanged(QLabel* label, const QPixmap& pixmap);
// For boxes that show plain text only: compared with the box's plain text.
bool setPlainTextIfChanged(QPlainTextEdit* edit, const QString& text);
// Compared with the value the box would hold: bounded by its range and
// rounded to its decimals, as the box keeps it.
bool setValueIfChanged(QDoubleSpinBox* box, double value);
// A bar that follows a reading. QProgressBar paints itself there and then
// (repaint, not update) whenever its shown value changes: in a window of
// OpenGL views each such paint composes and flushes the whole window, for
// every reading. Set so, the bar asks for a paint with the window's next
// frame instead.
bool setBarValueIfChanged(QProgressBar* bar, int value);

} // namespace app
