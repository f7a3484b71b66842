#pragma once
// An IoService together with the one worker thread that runs it.

#include "rdx/IoService.h"

#include <thread>

namespace rdx {

class IosThread {
public:
    IosThread();
    virtual ~IosThread();

    IosThread(const IosThread&) = delete;
    IosThread& operator=(const IosThread&) = delete;

    IoService& service() { return *m_service; }
    boost::asio::io_context& getIoContext() { return m_service->getIoContext(); }

    template <typename Fn>
    void post(Fn&& fn) { m_service->post(std::forward<Fn>(fn)); }

    bool isWorkerThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    std::shared_ptr<IoService> m_service;
    std::thread m_thread;
};

} // namespace rdx
