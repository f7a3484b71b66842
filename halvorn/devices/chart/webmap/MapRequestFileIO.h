#pragma once
// The worker thread that reads and writes the web-map cache's tile files,
// so that PNG decoding and encoding stay off the GUI thread. It knows nothing
// of tiles: an item is a path, for a save the image, and the function that
// does the work. Items are drained every 25 ms in arrival order; results come
// back as signals (queued to the owner's thread). Items still queued when the
// thread ends are dropped without a signal. A job given at construction runs
// on the thread before any item, and prepared() says it is done.
//
// Made and destroyed on the GUI thread. The destructor ends and joins the
// thread; retire() ends it without the caller waiting. The application's
// destructor, first thing, ends and joins every one still alive then: an
// owner let go only after the application (a deleteLater that no event loop
// ran) must not leave a drain timer firing into an application being
// destroyed.

#include <QFile>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

namespace gui {

class MapRequestFileIO : public QThread {
    Q_OBJECT
public:
    using f_loadData = std::shared_ptr<QImage> (*)(const QString& path);
    using f_saveData = bool (*)(const QString& path, const std::shared_ptr<QImage>& image);
    static constexpr int kDrainMs = 25;

    explicit MapRequestFileIO(std::function<void()> beforeItems = {});
    ~MapRequestFileIO() override;

    // Ends the thread without the caller waiting for it: items still queued
    // are dropped, the one under way is finished, then atEnd runs on the
    // thread, and the object is deleted in the event loop once the thread
    // has ended (or by the application's destructor). Without an event loop
    // (no application, or another thread) it waits, as the destructor does.
    static void retire(std::unique_ptr<MapRequestFileIO> fileIO, std::function<void()> atEnd);
    bool isRetired() const { return m_retired; }   // GUI thread only

public slots:
    void loadItem(QString path, gui::MapRequestFileIO::f_loadData loadfn);
    void saveItem(QString path, std::shared_ptr<QImage> imgPtr, gui::MapRequestFileIO::f_saveData savefn);
    void process();

signals:
    void prepared();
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

    std::function<void()> takeAtEnd();

    const std::function<void()> m_beforeItems;
    bool m_retired = false;   // GUI thread only
    QMutex m_lock;            // guards m_queue and m_atEnd
    std::vector<Item> m_queue;
    std::function<void()> m_atEnd;
};

} // namespace gui

Q_DECLARE_METATYPE(gui::MapRequestFileIO::f_loadData)
Q_DECLARE_METATYPE(gui::MapRequestFileIO::f_saveData)
