#include "devices/lumora/render/chart/RegistrationThread.h"

#include "devices/lumora/render/chart/RegistrationWorker.h"

#include "logger/Log.h"

#include <QThread>

namespace opengl {

RegistrationThread::RegistrationThread(RegistrationWorker* worker, unsigned long joinTimeoutMs)
    : m_worker(worker), m_thread(new QThread), m_joinTimeoutMs(joinTimeoutMs)
{
    qRegisterMetaType<double*>("double*");
    m_thread->setObjectName(QStringLiteral("registration"));
    m_worker->setParent(nullptr);
    m_worker->moveToThread(m_thread);
    m_thread->start();
    m_thread->setPriority(QThread::HighPriority);
}

RegistrationThread::~RegistrationThread()
{
    m_thread->quit();
    if (m_thread->wait(m_joinTimeoutMs)) {
        delete m_worker;
        delete m_thread;
        return;
    }
    SYS_LOG(warning) << "Image registration still running after " << m_joinTimeoutMs
                     << " ms; it is abandoned and ends on its own";
    m_worker->abandon();
    // The worker goes on its own thread once the call returns; the thread
    // object then goes from the thread that owns it.
    QObject::connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    if (m_thread->isFinished()) {   // ended between the wait and the connections
        delete m_worker;
        m_thread->deleteLater();
    }
}

} // namespace opengl
