#pragma once
// A line edit that shows a value the program filled in (a position, say)
// selects its whole text at the first click of each visit (the focus taken
// by that click, by Tab or a shortcut, and no key pressed since), so that
// what the user then types replaces the value. Left to itself the click puts
// the cursor inside the old text, and a validator that drops each key the
// old text cannot take turns "57.1640" typed into "0.000000" into 0.000057164.
// A press and drag that selects part of the text, and every later click,
// keep what they do.

#include <QObject>

class QLineEdit;

namespace widgets {

class SelectAllOnClick : public QObject {
public:
    // The filter lives as the edit's child.
    static void install(QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SelectAllOnClick(QLineEdit* edit);

    QLineEdit* m_edit;
    bool m_untouched = false;
};

} // namespace widgets
