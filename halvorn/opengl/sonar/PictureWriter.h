#pragma once
// Writes the sonar view's numbered pictures (pictures extracted from a log,
// training pictures for a model) on a thread of its own, so that encoding and
// writing never hold up the window. Pictures are written in the order handed
// in, each series numbered on by itself as writeNumberedImage names them.
// What each write came to is handed back to the owner's thread, where the
// series' count follows it and a failure is reported to the user. The
// writer finishes every picture handed in before it is destroyed.
//
// Lock order: m_mutex only; nothing is called while it is held.

#include <QImage>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace app {
class QueuedHandOff;
}

namespace opengl {

enum class PictureSeries : int { extracted = 0, training = 1 };

struct PictureWriteResult {
    PictureSeries series = PictureSeries::extracted;
    bool written = false;
    QString path;    // the file written; empty when no name was found
    QString error;   // why nothing was written
    int next = 0;    // where the series' next name search starts
};

class PictureWriter : public QObject {
    Q_OBJECT
public:
    // Pictures waiting beyond this many bytes make write() wait for room, so
    // a disk slower than the view costs time instead of unbounded memory.
    static constexpr std::size_t kMaxWaitingBytes = std::size_t(256) << 20;

    explicit PictureWriter(QObject* parent = nullptr);
    ~PictureWriter() override;

    // Owner's thread: queues the picture for the folder's next free name.
    void write(PictureSeries series, QImage picture, QString folder);
    // Owner's thread: the series' next number as the last result reported.
    int next(PictureSeries series) const { return m_next[index(series)]; }
    // Owner's thread: pictures handed in whose result has not come back.
    int pending() const { return m_pending; }

    // Runs on the writer's thread before each picture is written (tests hold
    // the writer with it).
    void setBeforeWrite(std::function<void()> hook);
    // Any thread: the writer is being destroyed and writes what is left.
    bool stopping() const;

signals:
    // Owner's thread, for every picture in the order handed in.
    void pictureWritten(opengl::PictureWriteResult result);

private:
    struct Job {
        PictureSeries series;
        QImage picture;
        QString folder;
    };
    static int index(PictureSeries series) { return static_cast<int>(series); }
    void run();
    PictureWriteResult writeOne(const Job& job, int next);
    void deliverResults(bool toOwner);
    void report(const PictureWriteResult& result);

    app::QueuedHandOff* m_handOff;   // a child: outlives the thread
    int m_next[2] = {0, 0};          // owner's thread
    int m_pending = 0;               // owner's thread
    QString m_lastFailure[2];        // owner's thread: reported once per run of failures

    mutable std::mutex m_mutex;   // guards the members below
    std::condition_variable m_wake;
    std::condition_variable m_room;
    std::deque<Job> m_jobs;
    std::deque<PictureWriteResult> m_results;
    std::size_t m_waitingBytes = 0;
    bool m_stopping = false;
    std::function<void()> m_beforeWrite;

    std::thread m_thread;   // last: started once the members exist
};

} // namespace opengl
