#include "application/project/Notification.h"

#include <QApplication>
#include <QWidget>

namespace gui {

QEvent::Type NotificationEvent::eventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

NotificationEvent::NotificationEvent(ENotificationLevel levelValue, const QString& textValue, int progressValue)
    : QEvent(eventType()), level(levelValue), text(textValue), progress(progressValue)
{
}

void postNotification(ENotificationLevel level, const QString& text, int progress)
{
    if (QWidget* window = QApplication::activeWindow())
        QCoreApplication::postEvent(window, new NotificationEvent(level, text, progress));
}

} // namespace gui
