#pragma once
// Notifications for the user, posted as events to the active window, which
// shows them its own way. Dropped when no window is active.

#include <QEvent>
#include <QString>

namespace gui {

enum ENotificationLevel : int { information = 0, warning = 1, error = 2 };

class NotificationEvent : public QEvent {
public:
    static QEvent::Type eventType();
    NotificationEvent(ENotificationLevel level, const QString& text, int progress);
    const ENotificationLevel level;
    const QString text;
    const int progress;   // -1 when there is none
};

void postNotification(ENotificationLevel level, const QString& text, int progress = -1);

} // namespace gui
