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

// Whether a message box is shown.
inline bool messageBoxShown()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(top) && top->isVisible())
            return true;
    }
    return false;
}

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

// Clicks `button` in every message box shown that has it, for as long as it
// lives: for a question that may or may not come, such as whether to save the
// project in use before another opens.
class MessageBoxAnswers {
public:
    explicit MessageBoxAnswers(QMessageBox::StandardButton button) : m_timer(std::make_unique<QTimer>())
    {
        m_timer->setInterval(20);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this, button] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(top);
                QAbstractButton* answer = box && box->isVisible() ? box->button(button) : nullptr;
                if (answer && answer->isVisible()) {
                    ++m_answered;
                    QTest::mouseClick(answer, Qt::LeftButton);
                    return;
                }
            }
        });
        m_timer->start();
    }
    int answered() const { return m_answered; }

private:
    std::unique_ptr<QTimer> m_timer;
    int m_answered = 0;
};

} // namespace apptest
