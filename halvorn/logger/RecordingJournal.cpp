/*
 * Keeps the open recordings in memory and mirrors them to a JSON file, through tasks posted to one
 * worker. Entries holds the previous run's list and this run's apart, and a write stores both, so
 * recordings entered before the hand-over do not push out the older ones. The constructor posts
 * the read first, and the later tasks build on its result. Answers go back through the hand-off,
 * not straight from the worker.
 */
#include "logger/RecordingJournal.h"

#include "application/threading/QueuedHandOff.h"
#include "application/threading/SerialWorker.h"

#include <logger/Log.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace gui {

namespace {

const QString kOpenKey = QStringLiteral("open");
constexpr qint64 kLargestJournal = 4 << 20;   // far more than any run's recordings

QStringList readJournal(const QString& path)
{
    QFile file(path);
    // No file is the usual state after a clean end, as write() removes it once nothing is open, so
    // this gives no warning.
    if (!file.exists())
        return {};
    if (file.size() > kLargestJournal || !file.open(QIODevice::ReadOnly)) {
        SYS_LOG(warning) << "Recording journal " << path.toStdString() << " cannot be read; it is started anew";
        return {};
    }
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        SYS_LOG(warning) << "Recording journal " << path.toStdString() << " is damaged ("
                         << error.errorString().toStdString() << "); it is started anew";
        return {};
    }
    // A missing "open" or one that is not an array yields no entries. Values that are empty,
    // repeated or not strings are dropped singly, and the rest is kept.
    QStringList files;
    for (const QJsonValue& value : document.object().value(kOpenKey).toArray())
        if (value.isString() && !value.toString().isEmpty() && !files.contains(value.toString()))
            files << value.toString();
    return files;
}

} // namespace

struct RecordingJournal::Entries {
    QString path;
    QStringList leftOver;   // the previous run's, until handed on
    QStringList open;       // this run's

    void write() const
    {
        // The union of both lists, each entry once: left over a and b, open b and c, gives a, b,
        // c.
        QStringList all = leftOver;
        for (const QString& file : open)
            if (!all.contains(file))
                all << file;
        if (all.isEmpty()) {
            if (QFileInfo::exists(path) && !QFile::remove(path)) {
                SYS_LOG(warning) << "Recording journal " << path.toStdString() << " cannot be removed";
            }
            return;
        }
        QDir().mkpath(QFileInfo(path).path());
        QJsonObject object;
        object.insert(kOpenKey, QJsonArray::fromStringList(all));
        const QByteArray text = QJsonDocument(object).toJson();
        // Written whole or not at all: a crash mid-write keeps the old journal.
        // A flush that writes only part of it (a full disk) is not seen by
        // commit(), which would rename the cut file over the old one.
        QSaveFile file(path);
        // The chain stops at the first failure, and a save file that was not committed leaves the
        // old journal in place. The lists in memory are unchanged, so the next write tries the
        // same entries again.
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush() ||
            !file.commit()) {
            SYS_LOG(warning) << "Recording journal " << path.toStdString()
                             << " not written: " << file.errorString().toStdString();
        }
    }
};

RecordingJournal::RecordingJournal(QString path, QObject* parent)
    : QObject(parent),
      m_entries(std::make_unique<Entries>()),
      m_handOff(new app::QueuedHandOff(this)),
      m_worker(std::make_unique<app::SerialWorker>())
{
    // Set before the first task is posted, because that task reads it on the worker.
    m_entries->path = std::move(path);
    m_worker->post([entries = m_entries.get()] { entries->leftOver = readJournal(entries->path); });
}

// Ends the worker while the entries and the hand-off still exist, since its tasks use both through
// bare pointers.
RecordingJournal::~RecordingJournal() { m_worker.reset(); }

QString RecordingJournal::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/open-recordings.json");
}

void RecordingJournal::handOnLeftOpen()
{
    m_worker->post([this, entries = m_entries.get()] {
        const QStringList files = entries->leftOver;
        if (!files.isEmpty()) {
            // Taken out of the file before the signal is posted, so a crash while the user is
            // being told does not bring the entries up again.
            entries->leftOver.clear();
            entries->write();
        }
        // Posted for an empty list too, so the signal follows either way.
        m_handOff->post([this, files] { emit leftOpen(files); });
    });
}

QString RecordingJournal::folderEntry(const QString& folder)
{
    // cleanPath drops a trailing slash, so "/logs/7" and "/logs/7/" both give "/logs/7/". Entries
    // are found again by exact text, which needs one spelling.
    return QDir::cleanPath(folder) + QLatin1Char('/');
}

void RecordingJournal::opened(const QString& entry, const QString& replacing, std::function<void()> entered)
{
    m_worker->post([this, entries = m_entries.get(), entry, replacing, entered = std::move(entered)]() mutable {
        const bool replaced = !replacing.isEmpty() && entries->open.removeAll(replacing) > 0;
        // Checked after the removal, so an entry that replaces itself is put back.
        const bool added = !entries->open.contains(entry);
        if (added)
            entries->open << entry;
        if (added || replaced)
            entries->write();
        if (entered)
            m_handOff->post(std::move(entered));
    });
}

void RecordingJournal::closed(const QStringList& files)
{
    if (files.isEmpty())
        return;
    m_worker->post([entries = m_entries.get(), files] {
        bool changed = false;
        // The removal stands left of the "||" so that it runs for each file, even once changed is
        // true. The whole batch then costs one write.
        for (const QString& file : files)
            changed = entries->open.removeAll(file) > 0 || changed;
        if (changed)
            entries->write();
    });
}

} // namespace gui
