/*
 * Runs the registry's scan on a separate thread. start() moves a worker there and signals it, and
 * the worker's finished signal comes back to onFinished, which stops the thread and passes the
 * result on through loadFinished.
 */
#include "framework/firmware/FirmwareLoader.h"

#include "framework/firmware/FirmwareRegistry.h"
#include "logger/Log.h"

namespace gui {

void FirmwareLoaderWorker::load()
{
    m_registry.ensureLoaded();
    emit finished(m_registry.isLoaded());
}

FirmwareLoader::FirmwareLoader(FirmwareRegistry& registry, QObject* parent) : QObject(parent), m_registry(registry)
{
}

FirmwareLoader::~FirmwareLoader()
{
    // quit takes effect only once the worker is back in its event loop, so this waits out a scan
    // in progress.
    m_thread.quit();
    m_thread.wait();
}

void FirmwareLoader::start()
{
    // Before the worker can take the registry's lock, so no GUI query meets it.
    m_registry.scanStartsInBackground();
    // Has no parent, because Qt refuses to move a child object to another thread.
    auto* worker = new FirmwareLoaderWorker(m_registry);
    worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(this, &FirmwareLoader::startLoad, worker, &FirmwareLoaderWorker::load);
    connect(worker, &FirmwareLoaderWorker::finished, this, &FirmwareLoader::onFinished);
    m_thread.start(QThread::InheritPriority);
    emit startLoad();
}

void FirmwareLoader::onFinished(bool loaded)
{
    if (loaded)
        SYS_LOG(debug) << "Firmware loaded.";
    else
        SYS_LOG(error) << "ERROR: Firmware failed to load.";
    m_thread.quit();
    emit loadFinished(loaded);
}

} // namespace gui
