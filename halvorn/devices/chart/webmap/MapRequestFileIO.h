#pragma once
// The worker thread that reads and writes the web-map cache's tile files,
// so that PNG decoding and encoding stay off the GUI thread. It knows nothing
// of tiles: an item is a path, for a save the image, and the function that
// does the work. Items are drained every 25 ms in arrival order; results come
// back as signals (queued to the owner's thread). Items still queued when the
// thread ends are dropped without a signal.
//
// Made and destroyed on the GUI thread. The destructor ends and joins the
// thread; so does the application's destructor, first thing, for every one
// still alive then: an owner let go only after the application (a deleteLater
// that no event loop ran) must not leave a drain timer firing into an
// application being destroyed.

#include <QFile>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QThread>

#include <memory>
#include <vector>

namespace gui {

class MapRequestFileIO : public QThread {
    Q_OBJECT
public:
    using f_loadData = std::shared_ptr<QImage> (*)(const QString& path);
    using f_saveData = bool (*)(const QString& path, const std::shared_ptr<QImage>& image);
    static constexpr int kDrainMs = 25;

    MapRequestFileIO();
    ~MapRequestFileIO() override;

public slots:
    void loadItem(QString path, gui::MapRequestFileIO::f_loadData loadfn);
    void saveItem(QString path, std::shared_ptr<QImage> imgPtr, gui::MapRequestFileIO::f_saveData savefn);
    void process();

signals:
    void loadComplete(QString path, std::shared_ptr<QImage> imgPtr);
    void saveComplete(QString path, QFile::FileError result);

protected:
    void run() override;

private:
    struct Item {
        int kind;   // 0 load, 1 save
        QString path;
        std::shared_ptr<QImage> image;
        f_loadData load = nullptr;
        f_saveData save = nullptr;
    };

    QMutex m_lock;   // guards m_queue
    std::vector<Item> m_queue;
};

} // namespace gui

Q_DECLARE_METATYPE(gui::MapRequestFileIO::f_loadData)
Q_DECLARE_METATYPE(gui::MapRequestFileIO::f_saveData)
