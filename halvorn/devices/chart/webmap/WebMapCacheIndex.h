#pragma once
// What the web-map services of the process know of one tile-cache folder:
// the tile files in it, their last use, and their total size. Every service
// object on the same folder shares one index, so one service's evictions
// and saves are seen by the others and the folder stays under its limit.
//
// The folder is used only when it is plainly a cache folder of its own (see
// application/settings/CacheFolder.h): never the root, the home folder or an
// ancestor of it, never a relative path or a link. Only files the index
// learnt of (PNG files found below the folder, or saved by a service) are
// ever deleted. Thread-safe: one lock, taken for look-ups and updates only.

#include <QMutex>
#include <QSet>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace gui {

class WebMapCacheIndex {
public:
    // Milliseconds since 1970 UTC; tests hand their own.
    using Clock = std::function<qint64()>;
    static constexpr qint64 kSixMonthsDays = 183;

    // The shared index of the folder, built (folder scanned, tiles unused for
    // six months deleted) by the first caller. Null for a refused folder.
    static std::shared_ptr<WebMapCacheIndex> forFolder(const QString& folder, const Clock& clock);
    // Whether tiles may be kept in the folder (it need not exist yet).
    static bool usableFolder(const QString& folder);

    const QString& folder() const { return m_folder; }
    bool contains(const QString& path) const;
    // Marks a read: newest use now (also the file's modification time).
    void touch(const QString& path);
    // Deletes least recently used tiles until `need` more bytes fit under
    // `limit` beside the saves still under way, and holds those bytes for the
    // save; false when they do not fit (always with a limit of 0).
    bool makeSpace(qint64 need, qint64 limit);
    // A save that made space ended: the bytes held are given back, and the
    // file counted when it was written.
    void saveEnded(qint64 held, const QString& path, bool written);
    // A tile file that could not be read: deleted and forgotten, so that it is
    // fetched again.
    void forget(const QString& path);
    // After the folder's content was removed.
    void clear();
    qint64 totalBytes() const;
    std::size_t fileCount() const;

    explicit WebMapCacheIndex(QString folder, Clock clock);

private:
    void scan(const QString& folder, qint64 oldest);
    void dropLocked(const QString& path);

    const QString m_folder;
    const Clock m_clock;
    mutable QMutex m_lock;   // guards everything below
    QSet<QString> m_paths;
    std::deque<std::pair<qint64, QString>> m_recency;   // newest first
    qint64 m_total = 0;
    qint64 m_held = 0;   // bytes kept for saves under way
};

} // namespace gui
