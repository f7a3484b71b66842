#pragma once
// The web-map tile cache on disk: its size in bytes, measured off the GUI
// thread while the chart panel is shown, and clearing it, which deletes only
// what lies inside the cache folder and refuses a folder that is no cache
// (the file system's root, the home folder or one of its ancestors).

#include <QString>
#include <QThread>

namespace gui {

// The total size of the regular files below the folder, recursively, hidden
// ones included; links are neither counted nor followed. 0 when the folder
// does not exist.
qint64 getCacheSize(const QString& folder);

// Whether clearing may touch the folder: an existing folder of its own, as
// the application's cache folder guard judges it (absolute, no "." or ".."
// steps, no link, not the root, the home folder or an ancestor of it).
bool isClearableCacheFolder(const QString& folder);
// Deletes everything inside the folder (the folder itself stays); links are
// removed, never followed. False, deleting nothing, for a refused folder.
bool clearCacheFolder(const QString& folder);

// Measures the cache off the GUI thread; the result is delivered to the
// object's own thread (queued).
class GoogleMapsCacheCheck : public QThread {
    Q_OBJECT
public:
    using QThread::QThread;

    // Starts a scan of the folder, copied now; nothing while one runs.
    void check(const QString& folder);

signals:
    void cacheCheckComplete(qlonglong cacheSize);

protected:
    void run() override;

private:
    QString m_folder;   // written only while no scan runs
};

} // namespace gui
