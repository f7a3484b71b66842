#pragma once
// Passes the program's notifications to the widget that shows them. It is the
// registered receiver of every posted notification while it lives, so that a
// message reaches the status bar whichever window (a dialog, another
// top-level window) is active at the time.

#include "application/project/Notification.h"

#include <QObject>
#include <QString>

namespace gui {

class NotificationHandler : public QObject {
    Q_OBJECT
public:
    explicit NotificationHandler(QObject* parent = nullptr);
    ~NotificationHandler() override;

signals:
    void showMessage(gui::ENotificationLevel level, QString message, int progress);
    void showStandingMessage(gui::ENotificationLevel level, QString message);

public slots:
    void onMessage(gui::ENotificationLevel level, QString message, int progress = -1);

protected:
    bool event(QEvent* event) override;
};

} // namespace gui
