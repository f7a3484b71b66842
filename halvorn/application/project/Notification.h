#pragma once
// Notifications for the user, posted as events from any thread. They go to
// the registered receiver (the main window's notification handler), whichever
// window is active; without one, to the active window, and are dropped when
// no window is active.

#include <QEvent>
#include <QString>

class QObject;

namespace gui {

enum ENotificationLevel : int { information = 0, warning = 1, error = 2 };

class NotificationEvent : public QEvent {
public:
    static QEvent::Type eventType();
    NotificationEvent(ENotificationLevel level, const QString& text, int progress, bool standing = false);
    const ENotificationLevel level;
    const QString text;
    const int progress;   // -1 when there is none
    const bool standing;  // see postStandingNotification
};

void postNotification(ENotificationLevel level, const QString& text, int progress = -1);
// A message its poster repeats as what it tells of goes on (a recording's
// status, every second): it does not push aside another message still within
// its time, which it would otherwise wipe before it could be read.
void postStandingNotification(ENotificationLevel level, const QString& text);

// The object that receives every notification event from now on; null goes
// back to the active window. Set from the receiver's thread; the receiver
// clears it (unregisterNotificationReceiver) before it is destroyed.
void setNotificationReceiver(QObject* receiver);
// Clears the receiver only when it is still this one.
void unregisterNotificationReceiver(QObject* receiver);

} // namespace gui
