#pragma once
// Answers the next file dialog as a user would: into the file's folder, its
// name typed, Enter pressed.

#include "application/testsupport/TypeInto.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace apptest {

// Types the path into the next file dialog that opens and presses Enter.
inline void answerFileDialog(const QString& path)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, path] {
        QFileDialog* dialog = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<QFileDialog*>(top); candidate && candidate->isVisible())
                dialog = candidate;
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            dialog->reject();
            return;
        }
        // As a user would: into the file's folder, then its name typed.
        dialog->setDirectory(QFileInfo(path).absolutePath());
        // The dialog is kept between questions, and the row a view kept
        // selected from the last one can stand for the folder itself once a
        // file just written there joins its list: the dialog then takes the
        // folder with the typed name and, for a folder, only opens it. The
        // typed name alone is the answer.
        for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>())
            if (view->selectionModel())
                view->selectionModel()->clear();
        EXPECT_TRUE(focusForKeys(name));
        name->clear();
        EXPECT_TRUE(typeInto(name, QFileInfo(path).fileName()));
        // The completer's list would take the Return key for itself.
        if (name->completer() && name->completer()->popup())
            name->completer()->popup()->hide();
        QTest::keyClick(name, Qt::Key_Return);

    });
    timer->start();
}

} // namespace apptest
