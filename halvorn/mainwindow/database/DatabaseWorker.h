#pragma once
// One thread for a dialog's database work: connecting, reading and removing
// a database wait on a driver, a server or the disk, never on the GUI thread.
// Jobs run one at a time in the order given; each answer comes back queued to
// the GUI thread, and only while the owner still exists. Closing the owner
// drops the jobs not yet begun. With no job under way the thread is joined
// there and then; a job under way is not waited for (a driver's connect may
// take its time out): the thread ends after it and is deleted from the GUI
// thread's loop.

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

class QThread;

namespace targetdb {

class DatabaseWorker {
public:
    explicit DatabaseWorker(QObject* owner);
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;

    // Runs `job` on the worker thread, then `done` with its result on the GUI thread.
    template <typename Result>
    void run(std::function<Result()> job, std::function<void(Result)> done)
    {
        QPointer<QObject> owner(m_owner);
        post([owner, job = std::move(job), done = std::move(done)] {
            auto result = std::make_shared<Result>(job());
            // The application object lives as long as the GUI thread's loop;
            // the owner is looked at there, where it would be deleted.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [owner, done, result] {
                    if (owner)
                        done(std::move(*result));
                },
                Qt::QueuedConnection);
        });
    }

private:
    void post(std::function<void()> job);

    struct State {
        std::atomic<bool> stop{false};
        std::atomic<bool> running{false};
    };

    QObject* m_owner;
    std::shared_ptr<State> m_state;
    QThread* m_thread;
    QObject* m_receiver;   // lives on m_thread
};

} // namespace targetdb
