#pragma once
// The one process-wide registry behind the HAL exports: the I/O service,
// its thread and the open connections.

#include "transport/LockOrder.h"
#include "rdx/IoService.h"

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace rdx {

class IAsynComm;
class SonarSocketInterface;

class HalIoService {
public:
    // The I/O thread's name, as tools (top -H, perf) and tests see it.
    static constexpr const char* IoThreadName = "lumorahal-io";

    HalIoService();
    ~HalIoService();
    HalIoService(const HalIoService&) = delete;
    HalIoService& operator=(const HalIoService&) = delete;

    void start();
    void stop();
    void ioThreadLoop();
    // Makes a stopped service runnable again.
    void resumeService() { m_service->resume(); }

    bool isIoThread() const { return std::this_thread::get_id() == m_ioThread.get_id(); }

    std::shared_ptr<IoService> m_service;
    std::thread m_ioThread;
    // Guards the start/stop state and the thread's decision to leave its loop,
    // so that a start racing a stopping thread neither loses nor doubles it.
    lmr::OrderedMutex m_threadMutex{lmr::LockLevel::IoThread};
    bool m_started = false;
    bool m_threadRunning = false;
    std::vector<std::shared_ptr<SonarSocketInterface>> m_sockets;
    std::vector<std::shared_ptr<IAsynComm>> m_streams;
};

} // namespace rdx
