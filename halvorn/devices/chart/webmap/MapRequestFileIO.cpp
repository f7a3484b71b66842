#include "devices/chart/webmap/MapRequestFileIO.h"

#include "devices/chart/webmap/WebMapMetaTypes.h"

#include <logger/Log.h>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace gui {

namespace {

// Every file thread's object alive (GUI thread only).
std::vector<MapRequestFileIO*>& alive()
{
    static std::vector<MapRequestFileIO*> objects;
    return objects;
}

// Called by the application's destructor before it takes anything down: a
// drain tick delivered after that would reach a half-destroyed application.
// Qt has taken the routine off its list by now; the next file thread
// registers it again, for the next application.
void endBeforeTheApplication()
{
    const std::vector<MapRequestFileIO*> ending = std::exchange(alive(), {});
    for (MapRequestFileIO* fileIO : ending) {
        if (fileIO->isRunning() && !fileIO->isRetired()) {
            SYS_LOG(debug) << "Map tile file thread still running as the application ends: "
                              "its web map outlives the application";
        }
        fileIO->quit();
        fileIO->wait();
        // A retired one whose deferred delete no event loop will now run.
        if (fileIO->isRetired())
            delete fileIO;
    }
}

} // namespace

MapRequestFileIO::MapRequestFileIO(std::function<void()> beforeItems) : m_beforeItems(std::move(beforeItems))
{
    if (alive().empty())
        qAddPostRoutine(&endBeforeTheApplication);
    alive().push_back(this);
}

MapRequestFileIO::~MapRequestFileIO()
{
    std::vector<MapRequestFileIO*>& objects = alive();
    const auto found = std::find(objects.begin(), objects.end(), this);
    if (found != objects.end()) {
        objects.erase(found);
        if (objects.empty())
            qRemovePostRoutine(&endBeforeTheApplication);
    }
    quit();
    wait();
}

void MapRequestFileIO::retire(std::unique_ptr<MapRequestFileIO> fileIO, std::function<void()> atEnd)
{
    if (!fileIO)
        return;
    MapRequestFileIO* ending = fileIO.release();
    {
        QMutexLocker hold(&ending->m_lock);
        ending->m_queue.clear();
        ending->m_atEnd = std::move(atEnd);
    }
    ending->quit();
    QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread() && ending->isRunning()) {
        ending->m_retired = true;
        connect(ending, &QThread::finished, ending, &QObject::deleteLater);
        if (ending->isRunning())
            return;   // its end is still to come, and its deferred delete after it
    }
    // Ended already, never started, or no event loop to delete it in: the
    // destructor's wait is over at once or the only way. Whoever takes the
    // end's work first does it.
    ending->wait();
    if (const std::function<void()> end = ending->takeAtEnd())
        end();
    delete ending;
}

std::function<void()> MapRequestFileIO::takeAtEnd()
{
    QMutexLocker hold(&m_lock);
    return std::exchange(m_atEnd, {});
}

void MapRequestFileIO::loadItem(QString path, f_loadData loadfn)
{
    QMutexLocker hold(&m_lock);
    m_queue.push_back(Item{0, std::move(path), nullptr, loadfn, nullptr});
}

void MapRequestFileIO::saveItem(QString path, std::shared_ptr<QImage> imgPtr, f_saveData savefn)
{
    QMutexLocker hold(&m_lock);
    m_queue.push_back(Item{1, std::move(path), std::move(imgPtr), nullptr, savefn});
}

void MapRequestFileIO::process()
{
    std::vector<Item> items;
    {
        QMutexLocker hold(&m_lock);
        items.swap(m_queue);
    }
    for (const Item& item : items) {
        if (item.kind == 0 && item.load) {
            emit loadComplete(item.path, item.load(item.path));
        } else if (item.kind == 1 && item.save) {
            const bool saved = item.save(item.path, item.image);
            emit saveComplete(item.path, saved ? QFile::NoError : QFile::WriteError);
        }
    }
}

void MapRequestFileIO::run()
{
    qRegisterMetaType<std::shared_ptr<QImage>>();
    qRegisterMetaType<QFile::FileError>();
    QTimer drain;
    // Ticks run process() here, on the worker thread.
    connect(&drain, &QTimer::timeout, &drain, [this] { process(); }, Qt::DirectConnection);
    if (m_beforeItems)
        m_beforeItems();
    emit prepared();
    drain.start(kDrainMs);
    exec();
    if (const std::function<void()> end = takeAtEnd())
        end();
}

} // namespace gui
