/*
 * Paces the screencast. Each timer tick fills the frame by a direct call on the GUI thread, where
 * widgets must be drawn, then has the worker hand it out through a queued signal. Start and stop
 * travel by the same queue, so the worker's thread handles them in the order they were emitted.
 * Ticks that arrive before the server runs do nothing.
 */
#include "mainwindow/screencast/ScreencastHandler.h"

#include "mainwindow/screencast/ScreencastWorker.h"

#include <QThread>

#include <algorithm>

namespace screencast {

ScreencastHandler::ScreencastHandler(QWidget* widget, QObject* parent) : QObject(parent)
{
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ScreencastHandler::onScreencastTimer);
    m_worker = new ScreencastWorker(widget);
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("screencast"));
    m_worker->moveToThread(m_thread);
    connect(this, &ScreencastHandler::startScreencastServer, m_worker, &ScreencastWorker::start);
    connect(this, &ScreencastHandler::tickScreencastServer, m_worker, &ScreencastWorker::tick);
    connect(this, &ScreencastHandler::stopScreencastServer, m_worker, &ScreencastWorker::stop);
    connect(m_worker, &ScreencastWorker::startFailed, this, &ScreencastHandler::startFailed);
    m_thread->start(QThread::InheritPriority);
}

ScreencastHandler::~ScreencastHandler()
{
    m_timer.stop();
    emit stopScreencastServer();
    // The loop may quit before the queued stop is delivered; the worker's destructor then stops
    // the server. Deleting after wait ensures that no slot is still running.
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    delete m_thread;
}

int ScreencastHandler::intervalFor(int updateRate)
{
    // 15 gives 66 and 60 gives 16, the fraction being cut; 0 counts as 1 and gives 1000.
    return static_cast<int>(1000.0f / static_cast<float>(std::clamp(updateRate, 1, 60)));
}

void ScreencastHandler::onStartScreencast(app::ScreencastSettings settings)
{
    m_timer.start(intervalFor(settings.updateRate));
    emit startScreencastServer(settings);
}

void ScreencastHandler::onStopScreencast()
{
    m_timer.stop();
    emit stopScreencastServer();
}

void ScreencastHandler::onScreencastTimer()
{
    m_worker->grabFrame();
    emit tickScreencastServer();
}

} // namespace screencast
