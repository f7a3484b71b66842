#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace gui::lumoratoolbartest {

// Opens a tool button's menu with a click and clicks one of its entries.
inline void chooseFromMenu(QToolButton* button, QAction* action)
{
    // The menu runs its own event loop once open; the entry is clicked from there.
    QTimer::singleShot(0, [action] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    });
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace gui::lumoratoolbartest
