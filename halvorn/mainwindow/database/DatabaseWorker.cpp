#include "mainwindow/database/DatabaseWorker.h"

namespace targetdb {

DatabaseWorker::DatabaseWorker(QObject* owner) : m_owner(owner), m_receiver(new QObject)
{
    m_thread.setObjectName(QStringLiteral("TargetDatabase"));
    m_receiver->moveToThread(&m_thread);
    m_thread.start();
}

DatabaseWorker::~DatabaseWorker()
{
    // A job under way ends first (a driver call cannot be cut short); jobs not yet begun are dropped.
    m_thread.requestInterruption();
    m_thread.quit();
    m_thread.wait();
    delete m_receiver;
}

void DatabaseWorker::post(std::function<void()> job)
{
    QThread* thread = &m_thread;
    QMetaObject::invokeMethod(
        m_receiver,
        [thread, job = std::move(job)] {
            if (!thread->isInterruptionRequested())
                job();
        },
        Qt::QueuedConnection);
}

} // namespace targetdb
