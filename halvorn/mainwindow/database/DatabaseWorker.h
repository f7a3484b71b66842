#pragma once
// One thread for a dialog's database work: connecting, reading and removing
// a database wait on a driver, a server or the disk, never on the GUI thread.
// Jobs run one at a time in the order given; each answer comes back queued to
// the owner's thread. The owner keeps the worker as a member, so the thread
// is joined while the owner still exists and no answer outlives it.

#include <QObject>
#include <QThread>

#include <functional>
#include <memory>
#include <utility>

namespace targetdb {

class DatabaseWorker {
public:
    explicit DatabaseWorker(QObject* owner);
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;

    // Runs `job` on the worker thread, then `done` with its result on the owner's thread.
    template <typename Result>
    void run(std::function<Result()> job, std::function<void(Result)> done)
    {
        QObject* owner = m_owner;
        post([owner, job = std::move(job), done = std::move(done)] {
            auto result = std::make_shared<Result>(job());
            QMetaObject::invokeMethod(owner, [done, result] { done(std::move(*result)); }, Qt::QueuedConnection);
        });
    }

private:
    void post(std::function<void()> job);

    QObject* m_owner;
    QThread m_thread;
    QObject* m_receiver;   // lives on m_thread
};

} // namespace targetdb
