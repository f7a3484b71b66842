/*
 * Queues user messages as Qt events for one receiving object, so the poster does not wait until
 * they are handled. Both posting functions run through one helper that tries the registered
 * receiver first and the active window second. Registering, unregistering and posting share one
 * pointer under one mutex.
 */
#include "application/project/Notification.h"

#include <QApplication>
#include <QWidget>

#include <mutex>

namespace gui {
namespace {

// Guards the receiver pointer: it is held while an event is posted, so the
// receiver cannot be unregistered and destroyed between look-up and post.
std::mutex g_receiverMutex;
QObject* g_receiver = nullptr;

} // namespace

QEvent::Type NotificationEvent::eventType()
{
    // Registered on the first call and kept, so every event carries the same number and a handler
    // can compare against it.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

NotificationEvent::NotificationEvent(ENotificationLevel levelValue, const QString& textValue, int progressValue,
                                     bool standingValue)
    : QEvent(eventType()), level(levelValue), text(textValue), progress(progressValue), standing(standingValue)
{
}

namespace {

void post(ENotificationLevel level, const QString& text, int progress, bool standing)
{
    std::lock_guard<std::mutex> lock(g_receiverMutex);
    if (g_receiver) {
        // postEvent takes ownership of the event and deletes it after delivery.
        QCoreApplication::postEvent(g_receiver, new NotificationEvent(level, text, progress, standing));
        return;
    }
    if (QWidget* window = QApplication::activeWindow())
        QCoreApplication::postEvent(window, new NotificationEvent(level, text, progress, standing));
}

} // namespace

void postNotification(ENotificationLevel level, const QString& text, int progress)
{
    post(level, text, progress, false);
}

void postStandingNotification(ENotificationLevel level, const QString& text) { post(level, text, -1, true); }

void setNotificationReceiver(QObject* receiver)
{
    std::lock_guard<std::mutex> lock(g_receiverMutex);
    g_receiver = receiver;
}

void unregisterNotificationReceiver(QObject* receiver)
{
    std::lock_guard<std::mutex> lock(g_receiverMutex);
    // After a call with A and then one with B, unregistering A must leave B in place.
    if (g_receiver == receiver)
        g_receiver = nullptr;
}

} // namespace gui
