#pragma once
// Holds the program's disk worker busy from its making until release() (or
// its end): what is handed to the worker meanwhile waits behind it, and a
// test sees what the GUI thread does without the disk.

#include "application/threading/DiskWork.h"

#include <future>

namespace apptest {

class HeldDiskWorker {
public:
    HeldDiskWorker()
    {
        app::diskwork::post([held = m_release.get_future().share()] { held.wait(); });
    }
    ~HeldDiskWorker() { release(); }
    HeldDiskWorker(const HeldDiskWorker&) = delete;
    HeldDiskWorker& operator=(const HeldDiskWorker&) = delete;

    void release()
    {
        if (m_released)
            return;
        m_released = true;
        m_release.set_value();
    }

private:
    std::promise<void> m_release;
    bool m_released = false;
};

} // namespace apptest
