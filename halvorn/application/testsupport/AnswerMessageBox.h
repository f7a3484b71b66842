#pragma once
// Answers the next message box as a user would: a click on one of its
// buttons, once the box shows it. What the box said is kept for the test.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <memory>

namespace apptest {

struct MessageBoxSeen {
    QString title;
    QString text;
    QWidget* over = nullptr;   // the box's parent
    bool answered = false;
};

// Clicks `button` in the next message box shown that has it.
inline std::shared_ptr<MessageBoxSeen> clickInNextMessageBox(QMessageBox::StandardButton button)
{
    auto seen = std::make_shared<MessageBoxSeen>();
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, seen, button] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            QAbstractButton* answer = box && box->isVisible() ? box->button(button) : nullptr;
            if (!answer || !answer->isVisible())
                continue;
            timer->stop();
            timer->deleteLater();
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->over = box->parentWidget();
            QTest::mouseClick(answer, Qt::LeftButton);
            seen->answered = true;
            return;
        }
    });
    timer->start();
    return seen;
}

} // namespace apptest
