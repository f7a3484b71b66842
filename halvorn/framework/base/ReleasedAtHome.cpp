#include "framework/base/ReleasedAtHome.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QThread>

#include <utility>

namespace gui {

namespace {

void letGoAtHome(DeviceBasePtr last)
{
    QThread* home = last->thread();
    if (!home || home == QThread::currentThread() || !home->isRunning())
        return;   // `last` goes here
    // The home thread's event dispatcher lives on that thread: a call queued
    // to it runs there. A thread without one runs no timers.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(home);
    if (!dispatcher)
        return;
    QMetaObject::invokeMethod(dispatcher, [held = std::move(last)]() mutable { held.reset(); }, Qt::QueuedConnection);
}

} // namespace

DeviceBasePtr releasedAtHome(DeviceBasePtr model)
{
    if (!model)
        return model;
    DeviceBase* raw = model.get();
    return DeviceBasePtr(raw, [held = std::move(model)](DeviceBase*) mutable { letGoAtHome(std::move(held)); });
}

} // namespace gui
