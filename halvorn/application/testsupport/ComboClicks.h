#pragma once
// A combo box's list opened and an entry chosen with the mouse, as a user
// does it.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPoint>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

namespace apptest {

// Where a user clicks to open a combo box's list: an editable box (a port box
// that also takes a typed path) opens it from its arrow, since a click on its
// text only places the cursor there.
inline QPoint listOpeningPoint(QComboBox* combo)
{
    if (!combo->isEditable())
        return combo->rect().center();
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = true;
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo).center();
}

// Opens the list with a click, moves the pointer onto entry `index` (the list
// follows it) and clicks there; true once the box shows that entry and its
// list has closed. The box's window is made active first: a focus change the
// window system reports late, such as a newly shown window becoming active,
// closes a list already open.
inline bool pickFromList(QComboBox* combo, int index, int timeoutMs = 30000)
{
    QWidget* window = combo->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, timeoutMs))
        return false;
    QTest::mouseClick(combo, Qt::LeftButton, {}, listOpeningPoint(combo));
    QAbstractItemView* view = combo->view();
    if (!QTest::qWaitForWindowExposed(view->window(), timeoutMs))
        return false;
    view->scrollTo(combo->model()->index(index, 0));
    const QRect entry = view->visualRect(combo->model()->index(index, 0));
    // An entry laid out wider than a narrow list may have its centre outside
    // the list: the part inside it is clicked then.
    const QPoint item = view->viewport()->rect().contains(entry.center())
                            ? entry.center()
                            : (entry & view->viewport()->rect()).center();
    // Each move is a fresh one, so that it is delivered.
    const bool followed = QTest::qWaitFor(
        [&] {
            if (!view->isVisible())
                return false;
            QTest::mouseMove(view->viewport(), item + QPoint(0, 1));
            QTest::mouseMove(view->viewport(), item);
            return view->currentIndex().row() == index;
        },
        timeoutMs);
    if (!followed)
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item);
    return QTest::qWaitFor([&] { return combo->currentIndex() == index && !view->isVisible(); }, timeoutMs);
}

} // namespace apptest
