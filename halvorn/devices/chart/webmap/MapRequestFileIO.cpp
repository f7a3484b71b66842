#include "devices/chart/webmap/MapRequestFileIO.h"

#include "devices/chart/webmap/WebMapMetaTypes.h"

#include <QMutexLocker>
#include <QTimer>

namespace gui {

MapRequestFileIO::~MapRequestFileIO()
{
    quit();
    wait();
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
    drain.start(kDrainMs);
    exec();
}

} // namespace gui
