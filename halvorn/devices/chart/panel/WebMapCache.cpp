/*
 * Measures a cache folder by walking its files, and empties it entry by entry once
 * isClearableCacheFolder agrees. The thread class wraps getCacheSize: check stores the folder
 * before it starts the thread, and run emits the total.
 */
#include "devices/chart/panel/WebMapCache.h"

#include "application/settings/CacheFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace gui {

qint64 getCacheSize(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 0;
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isSymLink())
            total += info.size();
    }
    return total;
}

bool isClearableCacheFolder(const QString& folder)
{
    // The same guard as the application's own cache folder, and it must be there to be cleared.
    return app::judgeCacheFolder(folder) == app::CacheFolderVerdict::removable && QFileInfo(folder).isDir();
}

bool clearCacheFolder(const QString& folder)
{
    if (!isClearableCacheFolder(folder))
        return false;
    QDir dir(QFileInfo(folder).canonicalFilePath());
    bool all = true;
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // A link to a folder also answers isDir, so the link test comes first. With `all` as the
        // last operand, one failed deletion does not keep the later entries from being tried.
        if (entry.isSymLink() || !entry.isDir())
            all = QFile::remove(entry.absoluteFilePath()) && all;
        else
            all = QDir(entry.absoluteFilePath()).removeRecursively() && all;   // does not follow links
    }
    return all;
}

void GoogleMapsCacheCheck::check(const QString& folder)
{
    // A running scan reads m_folder, so a call during it is dropped, not queued.
    if (isRunning())
        return;
    m_folder = folder;
    start();
}

void GoogleMapsCacheCheck::run() { emit cacheCheckComplete(getCacheSize(m_folder)); }

} // namespace gui
