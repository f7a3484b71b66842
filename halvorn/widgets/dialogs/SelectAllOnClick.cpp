#include "widgets/dialogs/SelectAllOnClick.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace widgets {

SelectAllOnClick::SelectAllOnClick(QLineEdit* edit) : QObject(edit), m_edit(edit) {}

void SelectAllOnClick::install(QLineEdit* edit)
{
    if (edit)
        edit->installEventFilter(new SelectAllOnClick(edit));
}

bool SelectAllOnClick::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        // By a click, Tab or a shortcut; the focus a window takes back when
        // it is activated again is no new visit to the field.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            m_untouched = true;
        break;
    case QEvent::MouseButtonPress:
        // In a window that is not yet the active one the focus comes only
        // once the window is activated, after the click.
        if (!m_edit->hasFocus())
            m_untouched = true;
        break;
    case QEvent::MouseButtonRelease:
        // The press has placed the cursor by now. The first click of a visit
        // selects everything, unless the press dragged out a selection of
        // its own; later clicks place the cursor.
        if (m_untouched && !m_edit->hasSelectedText())
            m_edit->selectAll();
        m_untouched = false;
        break;
    case QEvent::KeyPress:
    case QEvent::FocusOut:
        m_untouched = false;
        break;
    default:
        break;
    }
    return false;
}

} // namespace widgets
