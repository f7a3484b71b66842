/*
 * Keeps three linked views of the tile files below one folder: a set of paths for look-ups, a list
 * ordered by last use, and a byte total. A scan fills them once, and from then on the methods
 * change them together under one lock, so a path is in the set exactly when the list has it. A
 * save runs makeSpace(), then the write, then saveEnded() with the same byte count. Reads use
 * contains() and touch(), or forget() when the file turns out unreadable.
 */
#include "devices/chart/webmap/WebMapCacheIndex.h"

#include "application/settings/CacheFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <map>

namespace gui {

namespace {

// One registry for the process: folder -> the index its services share.
struct Registry {
    QMutex lock;
    std::map<QString, std::weak_ptr<WebMapCacheIndex>> indexes;
};

Registry& registry()
{
    static Registry r;
    return r;
}

void setModified(const QString& path, qint64 ms)
{
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(QDateTime::fromMSecsSinceEpoch(ms), QFileDevice::FileModificationTime);
}

} // namespace

bool WebMapCacheIndex::usableFolder(const QString& folder)
{
    // Also a folder still to be made, judged by its path.
    return app::judgeCacheFolder(folder) == app::CacheFolderVerdict::removable;
}

std::shared_ptr<WebMapCacheIndex> WebMapCacheIndex::forFolder(const QString& folder, const Clock& clock)
{
    // Cleaning makes "/a/tiles/" and "/a/tiles" one key, so both spellings get the same index.
    const QString clean = QDir::cleanPath(folder);
    if (clean.isEmpty() || !usableFolder(clean))
        return nullptr;
    Registry& r = registry();
    // Held through the scan as well, so that two callers asking for a new folder at once cannot
    // build two indexes with separate totals.
    QMutexLocker hold(&r.lock);
    // The registry holds weak pointers: an index dies with its last user, and the next caller
    // scans the folder again. A caller given a known index has its own clock ignored.
    if (std::shared_ptr<WebMapCacheIndex> known = r.indexes[clean].lock())
        return known;
    auto index = std::make_shared<WebMapCacheIndex>(clean, clock);
    r.indexes[clean] = index;
    return index;
}

WebMapCacheIndex::WebMapCacheIndex(QString folder, Clock clock) : m_folder(std::move(folder)), m_clock(std::move(clock))
{
    // The clock is called without a check, so it must not be an empty function.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_clock());
    QMutexLocker hold(&m_lock);
    scan(m_folder, now.addMonths(-6).toMSecsSinceEpoch());
    // The scan meets files in directory order; makeSpace() relies on the oldest standing last.
    std::sort(m_recency.begin(), m_recency.end(), std::greater<>());
}

void WebMapCacheIndex::scan(const QString& folder, qint64 oldest)
{
    // Links are neither followed nor deleted: only plain files and folders
    // below the cache. The walk's own entry types and one lstat a file keep
    // the start-up of a large cache near a plain directory listing (QFileInfo's
    // local-time stamps cost several times that).
    namespace fs = std::filesystem;
    // A missing folder sets this error at once and leaves the index empty; a later one ends the
    // walk with what was found so far.
    std::error_code error;
    fs::recursive_directory_iterator it(QFile::encodeName(folder).toStdString(),
                                        fs::directory_options::skip_permission_denied, error);
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        std::error_code ignored;
        if (entry.is_symlink(ignored) || !entry.is_regular_file(ignored))
            continue;
        const std::string native = entry.path().native();
        // The length test keeps the pointer to the last four bytes inside the name; ".PNG" counts
        // too.
        if (native.size() < 4 || QString::fromLatin1(native.c_str() + native.size() - 4).compare(
                                     QLatin1String(".png"), Qt::CaseInsensitive) != 0)
            continue;
        struct stat status {};
        if (::lstat(native.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        // Seconds and nanoseconds become milliseconds: 5 s and 250000000 ns give 5250.
        const qint64 modified = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
        const QByteArray nativeName = QByteArray::fromStdString(native);
        if (modified <= oldest) {
            fs::remove(entry.path(), ignored);   // by its own name, whatever text it makes
            continue;
        }
        // A name that is no text of the file system's encoding would come back
        // another name: such a file could be neither found again nor removed.
        if (QFile::encodeName(QFile::decodeName(nativeName)) != nativeName)
            continue;
        // Look-ups compare text exactly, so paths are stored in the same cleaned form that
        // tileCachePath() builds.
        const QString path = QDir::cleanPath(QFile::decodeName(nativeName));
        if (!m_paths.contains(path)) {
            m_paths.insert(path);
            m_recency.emplace_back(modified, path);
            m_total += status.st_size;
        }
    }
}

bool WebMapCacheIndex::contains(const QString& path) const
{
    QMutexLocker hold(&m_lock);
    return m_paths.contains(path);
}

void WebMapCacheIndex::touch(const QString& path)
{
    const qint64 now = m_clock();
    QMutexLocker hold(&m_lock);
    if (!m_paths.contains(path))
        return;
    // The scan of a later run takes the last use from this time stamp, so the order of use
    // outlives the process.
    setModified(path, now);
    const auto found = std::find_if(m_recency.begin(), m_recency.end(), [&](const auto& p) { return p.second == path; });
    if (found != m_recency.end())
        m_recency.erase(found);
    m_recency.emplace_front(now, path);
}

// Evicts from the old end of the list. With limit 1000, total 900, held 50 and need 100 the sum is
// 1050; dropping an 80-byte tile makes it 970, which fits, and held becomes 150.
bool WebMapCacheIndex::makeSpace(qint64 need, qint64 limit)
{
    QMutexLocker hold(&m_lock);
    // Refused before the loop, so a limit of zero deletes nothing.
    if (limit <= 0)
        return false;
    while (m_total + m_held + need > limit && !m_recency.empty()) {
        const QString path = m_recency.back().second;
        m_recency.pop_back();
        // Read before the removal, since a missing file has size 0.
        const qint64 size = QFileInfo(path).size();
        QFile::remove(path);
        m_total = std::max<qint64>(0, m_total - size);
        m_paths.remove(path);
    }
    // Still true only with an empty list, when the held bytes and the need exceed the limit by
    // themselves.
    if (m_total + m_held + need > limit)
        return false;
    m_held += need;
    return true;
}

// Needed after a failed write too, or the bytes held would narrow the room for later saves. What
// is counted is the file's real size, not the amount held.
void WebMapCacheIndex::saveEnded(qint64 held, const QString& path, bool written)
{
    const qint64 now = m_clock();
    const qint64 size = written ? QFileInfo(path).size() : 0;
    QMutexLocker hold(&m_lock);
    m_held = std::max<qint64>(0, m_held - held);
    // A path already known must not get a second entry in the list.
    if (!written || m_paths.contains(path))
        return;
    m_total += size;
    m_paths.insert(path);
    m_recency.emplace_front(now, path);
}

// The caller holds m_lock, which is not recursive: locking here again would deadlock.
void WebMapCacheIndex::dropLocked(const QString& path)
{
    // A path the index does not know is left alone on the disk as well.
    if (!m_paths.remove(path))
        return;
    const qint64 size = QFileInfo(path).size();
    QFile::remove(path);
    m_total = std::max<qint64>(0, m_total - size);
    const auto found = std::find_if(m_recency.begin(), m_recency.end(), [&](const auto& p) { return p.second == path; });
    if (found != m_recency.end())
        m_recency.erase(found);
}

void WebMapCacheIndex::forget(const QString& path)
{
    QMutexLocker hold(&m_lock);
    dropLocked(path);
}

// Deletes no file itself. The held bytes stay, because saves under way still give theirs back
// through saveEnded().
void WebMapCacheIndex::clear()
{
    QMutexLocker hold(&m_lock);
    m_paths.clear();
    m_recency.clear();
    m_total = 0;   // the folder's content is gone with them
}

qint64 WebMapCacheIndex::totalBytes() const
{
    QMutexLocker hold(&m_lock);
    // Bytes held for saves under way are not included.
    return m_total;
}

std::size_t WebMapCacheIndex::fileCount() const
{
    QMutexLocker hold(&m_lock);
    return std::size_t(m_paths.size());
}

} // namespace gui
