/*
 * Encodes pictures as JPEG and saves them under the next free number on a worker thread. write()
 * queues a picture and blocks while too many bytes wait; run() takes it off, has it encoded and
 * saved, and puts the outcome into a second queue. A posted call to deliverResults() empties that
 * queue on the owner's thread, where the counts are updated and failures reported. Both queues,
 * the byte count, the hook and the stop flag are shared under m_mutex.
 */
#include "opengl/sonar/PictureWriter.h"

#include "application/project/Notification.h"
#include "application/threading/QueuedHandOff.h"
#include "logger/Log.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>

namespace opengl {

namespace {

// Enough to step over any earlier collection in one folder.
constexpr int kMaxNameProbes = 1000000;

QString seriesName(PictureSeries series)
{
    return series == PictureSeries::training ? QStringLiteral("training picture") : QStringLiteral("extracted picture");
}

// The picture as QImage::save(path, "JPG") encodes it.
bool encodeJpeg(const QImage& picture, QByteArray& bytes, QString& error)
{
    // Encoded in memory first, so a picture that cannot be encoded leaves no file behind.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPG");
    if (writer.write(picture))
        return true;
    error = writer.errorString();
    return false;
}

// A new file only: a name taken meanwhile is refused, not overwritten.
bool writeNewFile(const QString& path, const QByteArray& bytes, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = file.errorString();
        return false;
    }
    // flush() brings out write errors that buffering would hide until the close. On failure the
    // part-written file is removed, which frees its name again.
    const bool whole = file.write(bytes) == bytes.size() && file.flush();
    if (whole)
        file.close();
    if (!whole || file.error() != QFileDevice::NoError) {
        error = file.errorString();
        file.close();
        file.remove();
        return false;
    }
    return true;
}

} // namespace

PictureWriter::PictureWriter(QObject* parent) : QObject(parent), m_handOff(new app::QueuedHandOff(this)) {}

PictureWriter::~PictureWriter()
{
    {
        // Set under the lock so the worker cannot miss it between testing its condition and going
        // to sleep. run() empties the job queue before it returns, so the join waits for that.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // What was written after the last hand-off ran: reported here, as the
    // queued hand-off drops its tasks with it; the owner is going, so no signal.
    deliverResults(false);
}

void PictureWriter::setBeforeWrite(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_beforeWrite = std::move(hook);
}

bool PictureWriter::stopping() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopping;
}

void PictureWriter::write(PictureSeries series, QImage picture, QString folder)
{
    if (picture.isNull())
        return;
    if (!m_thread.joinable())
        m_thread = std::thread(&PictureWriter::run, this);
    // A copy of its own: the view's later paints never touch it.
    picture.detach();
    const std::size_t bytes = std::size_t(picture.sizeInBytes());
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // An empty queue admits a picture of any size; otherwise one above the limit would wait
        // forever. The picture being written still counts in the total.
        m_room.wait(lock, [&] { return m_jobs.empty() || m_waitingBytes + bytes <= kMaxWaitingBytes; });
        m_waitingBytes += bytes;
        m_jobs.push_back(Job {series, std::move(picture), std::move(folder)});
    }
    ++m_pending;
    m_wake.notify_one();
}

void PictureWriter::run()
{
    int next[2] = {0, 0};
    for (;;) {
        Job job;
        std::function<void()> beforeWrite;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            beforeWrite = m_beforeWrite;
        }
        // Called from a copy with the lock released, so a hook that blocks does not hold the mutex
        // against write().
        if (beforeWrite)
            beforeWrite();
        // Taken before the picture is released below, so that the amount subtracted is the one
        // write() added.
        const std::size_t bytes = std::size_t(job.picture.sizeInBytes());
        PictureWriteResult result = writeOne(job, next[index(job.series)]);
        next[index(job.series)] = result.next;
        job.picture = QImage();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_waitingBytes -= bytes;
            m_results.push_back(std::move(result));
        }
        m_room.notify_all();
        m_handOff->post([this] { deliverResults(true); });
    }
}

PictureWriteResult PictureWriter::writeOne(const Job& job, int next)
{
    PictureWriteResult result;
    result.series = job.series;
    result.next = next;
    const QDir dir(job.folder);
    // An empty path would mean the current directory to QDir, so it is refused by its own test.
    if (job.folder.isEmpty() || !dir.exists()) {
        result.error = QStringLiteral("the folder \"%1\" does not exist").arg(job.folder);
        return result;
    }
    QByteArray bytes;
    if (!encodeJpeg(job.picture, bytes, result.error))
        return result;
    // With image0 and image1 present and next = 0, this writes image2 and sets next to 3. A
    // failure leaves next as it was.
    for (int n = std::max(next, 0), probes = 0; probes < kMaxNameProbes; ++n, ++probes) {
        const QString path = dir.filePath(QStringLiteral("image%1.jpg").arg(n));
        if (QFileInfo::exists(path))
            continue;
        result.path = path;
        if (!writeNewFile(path, bytes, result.error))
            return result;
        result.written = true;
        result.next = n + 1;
        return result;
    }
    result.error = QStringLiteral("no free picture name in \"%1\"").arg(job.folder);
    return result;
}

void PictureWriter::deliverResults(bool toOwner)
{
    // Each result is taken under the lock but reported without it, so a slot may call write()
    // again. One call can deliver several results; a later posted call may then find none and
    // return.
    for (;;) {
        PictureWriteResult result;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_results.empty())
                return;
            result = std::move(m_results.front());
            m_results.pop_front();
        }
        --m_pending;
        m_next[index(result.series)] = result.next;
        report(result);
        if (toOwner)
            emit pictureWritten(result);
    }
}

void PictureWriter::report(const PictureWriteResult& result)
{
    QString& last = m_lastFailure[index(result.series)];
    // A success ends the run of failures, so the same message is shown again the next time.
    if (result.written) {
        last.clear();
        return;
    }
    const QString what = result.path.isEmpty() ? seriesName(result.series)
                                               : seriesName(result.series) + QLatin1Char(' ') + result.path;
    const QString message = QStringLiteral("Could not write the %1: %2").arg(what, result.error);
    SYS_LOG(warning) << message.toStdString();
    // One notice per run of failures; every one is in the log.
    if (message == last)
        return;
    last = message;
    gui::postNotification(gui::error, message);
}

} // namespace opengl
