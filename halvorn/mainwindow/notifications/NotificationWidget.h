#pragma once
// The status bar's message line: the latest notification with an icon for
// warnings and errors and a progress bar when a progress is given. It clears
// itself after the timeout (group "notifications", key "timeout", in ms),
// but not while the mouse rests on it. A standing message (one its poster
// repeats, a recording's status) waits until the message shown has had its
// time. No queue, no history.

#include "application/project/Notification.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

class QAction;
class QLabel;
class QProgressBar;
class QToolButton;

class NotificationWidget : public QWidget {
    Q_OBJECT
public:
    explicit NotificationWidget(QWidget* parent = nullptr);
    ~NotificationWidget() override;

    int timeout() const { return m_timeout; }
    // The countdown to clearing: running while a message shows and the mouse is elsewhere.
    const QTimer& countdown() const { return m_timer; }

public slots:
    void onSetMessage(gui::ENotificationLevel level, QString message, int progress = -1);
    void onSetStandingMessage(gui::ENotificationLevel level, QString message);
    void onTimeout();

private slots:
    void on_actionClose_triggered();
    void on_actionHistory_triggered();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void buildForm();
    void showText(gui::ENotificationLevel level, const QString& message, int progress);

    QAction* m_actionClose = nullptr;
    QAction* m_actionHistory = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QToolButton* m_icon = nullptr;
    QLabel* m_message = nullptr;
    QTimer m_timer;
    int m_timeout = 5000;
    QDeadlineTimer m_ownTime{QDeadlineTimer::Forever};   // of the message shown, when it is no standing one
    bool m_ownTimeRuns = false;
};
