#include "devices/chart/webmap/NetworkPreparation.h"

#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace gui {

void prepareQtNetwork()
{
    // Making a manager is what sets Qt's network configuration up; the
    // manager itself is not wanted.
    QNetworkAccessManager manager;
}

void prepareQtNetworkOffThread(QObject* receiver, NetworkPreparation prepare, std::function<void()> done)
{
    // The watcher is the receiver's child: gone with it, and the set-up's end
    // then reported to no one.
    auto* watcher = new QFutureWatcher<void>(receiver);
    QObject::connect(watcher, &QFutureWatcherBase::finished, receiver, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        if (done)
            done();
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [prepare = std::move(prepare)] {
        if (prepare)
            prepare();
    }));
}

} // namespace gui
