#include "mainwindow/notifications/NotificationHandler.h"

namespace gui {

NotificationHandler::NotificationHandler(QObject* parent) : QObject(parent)
{
    setNotificationReceiver(this);
}

NotificationHandler::~NotificationHandler() { unregisterNotificationReceiver(this); }

bool NotificationHandler::event(QEvent* received)
{
    if (received->type() == NotificationEvent::eventType()) {
        const auto* note = static_cast<NotificationEvent*>(received);
        if (note->standing)
            emit showStandingMessage(note->level, note->text);
        else
            onMessage(note->level, note->text, note->progress);
        return true;
    }
    return QObject::event(received);
}

void NotificationHandler::onMessage(ENotificationLevel level, QString message, int progress)
{
    emit showMessage(level, message, progress);
}

} // namespace gui
