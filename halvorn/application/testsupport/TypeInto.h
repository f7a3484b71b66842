// Typing into a widget from a test, the way a user's keys reach it.
//
// Keys sent to a widget whose window is not yet the active one are lost or
// land in the wrong place: a dialog that has just opened, or a window that a
// closed file dialog has not yet handed the activation back to, asks the X
// server for the focus too early (it answers `BadMatch` on `SetInputFocus`),
// and an edit that ends on losing the focus never ends. Every test that types
// goes through these, so it waits for the window and the focus first and says
// which of them never came.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace apptest {

// How long a window or the focus may take on a loaded machine before the
// test fails; the test's own time limit is larger.
constexpr int kFocusWaitMs = 30000;

// Makes `widget`'s window the active one and gives `widget` the keyboard
// focus, waiting for both. Its window must be shown. A control the form keeps
// hidden (on a tab page not in front, or hidden for this model) cannot take
// the focus; the keys then go straight to it, as QTest sends them, and only
// the window is waited for.
inline ::testing::AssertionResult focusForKeys(QWidget* widget)
{
    if (!widget)
        return ::testing::AssertionFailure() << "no widget to type into";
    QWidget* window = widget->window();
    if (!window->isVisible())
        return ::testing::AssertionFailure() << "the window of the widget to type into is not shown";
    if (!window->isActiveWindow()) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window, kFocusWaitMs))
            return ::testing::AssertionFailure() << "the window never became active";
    }
    if (widget->isVisible() && !widget->hasFocus()) {
        widget->setFocus(Qt::OtherFocusReason);
        if (!QTest::qWaitFor([widget] { return widget->hasFocus(); }, kFocusWaitMs))
            return ::testing::AssertionFailure() << "the widget never took the focus";
    }
    return ::testing::AssertionSuccess();
}

// Types `text` into `widget` once its window is active and it has the focus.
inline ::testing::AssertionResult typeInto(QWidget* widget, const QString& text)
{
    ::testing::AssertionResult focused = focusForKeys(widget);
    if (focused)
        QTest::keyClicks(widget, text);
    return focused;
}

// Presses one key on `widget` once its window is active and it has the focus.
inline ::testing::AssertionResult pressKey(QWidget* widget, Qt::Key key,
                                           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    ::testing::AssertionResult focused = focusForKeys(widget);
    if (focused)
        QTest::keyClick(widget, key, modifiers);
    return focused;
}

// Types into a port box that takes typed paths, as a user does: a name that is
// no path ("COM99") must leave the text as it was, and `path`, confirmed with
// Return, must become the box's choice.
inline ::testing::AssertionResult typePortPath(QComboBox* box, const QString& path)
{
    if (!box || !box->lineEdit())
        return ::testing::AssertionFailure() << "no editable port box";
    QLineEdit* edit = box->lineEdit();
    ::testing::AssertionResult focused = focusForKeys(edit);
    if (!focused)
        return focused;
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    const QString before = edit->text();
    QTest::keyClicks(edit, QStringLiteral("COM99"));
    if (edit->text() != before)
        return ::testing::AssertionFailure() << "typed text that is no path was taken: " << edit->text().toStdString();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, path);
    QTest::keyClick(edit, Qt::Key_Return);
    if (box->currentText() != path)
        return ::testing::AssertionFailure() << "the box chose " << box->currentText().toStdString() << ", not "
                                             << path.toStdString();
    return ::testing::AssertionSuccess();
}

}   // namespace apptest
