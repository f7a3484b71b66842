#pragma once
// Owner of one asynchronous I/O context, its strand and its work guard.
// The class starts no thread: whoever needs a worker calls run() on a
// thread of its own (see IosThread).

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/io_context_strand.hpp>
#include <boost/asio/executor_work_guard.hpp>

#include <memory>
#include <mutex>

namespace rdx {

class IoService : public std::enable_shared_from_this<IoService> {
public:
    IoService();
    virtual ~IoService();

    IoService(const IoService&) = delete;
    IoService& operator=(const IoService&) = delete;

    boost::asio::io_context& getIoContext() { return m_context; }
    boost::asio::io_context::strand& getStrand() { return m_strand; }

    // Runs the event loop on the calling thread until the context is
    // stopped or runs out of work. Errors of the loop reach the caller.
    void run();
    // Drops the work guard and stops the context; a stopped context is left alone.
    void stop();
    // Drops the work guard and clears the stopped state.
    void restart();
    // Clears the stopped state and holds a work guard again, so that run()
    // waits for work instead of returning when idle.
    void resume();

    // Queues fn; it runs later on the thread in run(), never on the caller's.
    template <typename Fn>
    void post(Fn&& fn) { boost::asio::post(m_context, std::forward<Fn>(fn)); }

private:
    using WorkGuard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;

    void dropWorkGuard();

    boost::asio::io_context m_context;
    boost::asio::io_context::strand m_strand;
    std::mutex m_guardMutex;
    std::shared_ptr<WorkGuard> m_work;
};

} // namespace rdx
