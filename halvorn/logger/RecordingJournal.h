#pragma once
// The recordings a run has open, kept in a small file of the program's own
// (open-recordings.json in the user's data folder), so that the next start
// knows which of them a crash or a power cut interrupted. A recording is
// entered by its folder before it starts, then by its files as the recorder
// names them, and taken out once they have ended whole: an .ecd recording's
// at its stop, a log set's once its archive has been written. Whatever a run
// leaves in the file is handed on at the next start, once, and taken out as it
// is handed on, so the user hears of an interrupted recording once. The
// journal never touches the recordings.
//
// All its file work runs on a worker thread of its own, in the order asked
// for; what comes back (the hand-over, a write done) comes as a queued call.
// Used on the thread that made it (the GUI thread); the destructor finishes
// the writes asked for.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace app {
class QueuedHandOff;
class SerialWorker;
} // namespace app

namespace gui {

class RecordingJournal : public QObject {
    Q_OBJECT
public:
    // Reads what the previous run left in the file at `path` (on the worker).
    explicit RecordingJournal(QString path, QObject* parent = nullptr);
    ~RecordingJournal() override;

    // open-recordings.json in the program's data folder.
    static QString defaultPath();

    // A folder's entry ends with "/"; a file's is its path.
    static QString folderEntry(const QString& folder);

    // leftOpen follows once with the entries the previous run left open (none
    // when it ended cleanly), which are then taken out of the file.
    void handOnLeftOpen();
    // Enters `entry` in place of `replacing` (when given); `entered` runs on
    // this thread once the file holds it (written or not: a journal that
    // cannot be written must not stop a recording).
    void opened(const QString& entry, const QString& replacing = {}, std::function<void()> entered = {});
    void closed(const QStringList& entries);

signals:
    void leftOpen(QStringList files);

private:
    struct Entries;                              // touched by the worker's tasks only
    std::unique_ptr<Entries> m_entries;
    app::QueuedHandOff* m_handOff = nullptr;     // a child: outlives the worker
    std::unique_ptr<app::SerialWorker> m_worker;   // declared last: joined first
};

} // namespace gui
