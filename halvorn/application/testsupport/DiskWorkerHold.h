#pragma once
// Keeps the disk worker busy from construction until release() (or the end of
// the object): what a test posts meanwhile waits behind it, so the test sees
// that the GUI thread's call returned without the disk having been touched.

#include "application/threading/DiskWork.h"

#include <future>

namespace apptest {

class DiskWorkerHold {
public:
    DiskWorkerHold()
    {
        app::diskwork::post([held = m_release.get_future().share()] { held.wait(); });
    }
    ~DiskWorkerHold() { release(); }
    DiskWorkerHold(const DiskWorkerHold&) = delete;
    DiskWorkerHold& operator=(const DiskWorkerHold&) = delete;

    void release()
    {
        if (!m_released)
            m_release.set_value();
        m_released = true;
    }

private:
    std::promise<void> m_release;
    bool m_released = false;
};

} // namespace apptest
