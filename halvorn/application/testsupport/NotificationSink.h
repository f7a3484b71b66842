#pragma once
// Collects the notifications posted for the user while it lives (they are
// posted events: they arrive once the test's thread handles its events).

#include "application/project/Notification.h"

#include <QEvent>
#include <QObject>
#include <QStringList>

namespace apptest {

class NotificationSink : public QObject {
public:
    NotificationSink() { gui::setNotificationReceiver(this); }
    ~NotificationSink() override { gui::unregisterNotificationReceiver(this); }
    bool event(QEvent* event) override
    {
        if (event->type() != gui::NotificationEvent::eventType())
            return QObject::event(event);
        errors.push_back(static_cast<gui::NotificationEvent*>(event)->text);
        return true;
    }
    QStringList errors;
};

} // namespace apptest
