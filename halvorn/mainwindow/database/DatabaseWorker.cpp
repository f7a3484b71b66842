#include "mainwindow/database/DatabaseWorker.h"

#include <QThread>

namespace targetdb {

DatabaseWorker::DatabaseWorker(QObject* owner)
    : m_owner(owner), m_state(std::make_shared<State>()), m_thread(new QThread), m_receiver(new QObject)
{
    m_thread->setObjectName(QStringLiteral("TargetDatabase"));
    m_receiver->moveToThread(m_thread);
    m_thread->start();
}

DatabaseWorker::~DatabaseWorker()
{
    // The stop is set before the running flag is read, and a job sets the
    // flag before it reads the stop: either the job is seen running here, or
    // it sees the stop and does not begin.
    m_state->stop = true;
    if (!m_state->running) {
        m_thread->quit();
        m_thread->wait();
        delete m_receiver;
        delete m_thread;
        return;
    }
    // The thread's loop runs until told to quit, so it finishes only after these connections.
    QObject::connect(m_thread, &QThread::finished, m_receiver, &QObject::deleteLater);
    QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->quit();
}

void DatabaseWorker::post(std::function<void()> job)
{
    std::shared_ptr<State> state = m_state;
    QMetaObject::invokeMethod(
        m_receiver,
        [state, job = std::move(job)] {
            state->running = true;
            if (!state->stop)
                job();
            state->running = false;
        },
        Qt::QueuedConnection);
}

} // namespace targetdb
