#pragma once
// Qt's network set-up held back until the test lets it end (or the hold
// goes); a minute at most, so that a caller wrongly waiting for it is seen to
// have. It notes the thread it ran on.

#include "devices/chart/webmap/NetworkPreparation.h"

#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <memory>

namespace webmaptest {

struct HeldNetworkSetUp {
    struct State {
        std::atomic<QThread*> ranOn{nullptr};
        std::atomic<bool> ended{false};
        QSemaphore release;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    ~HeldNetworkSetUp() { letGo(); }
    void letGo()
    {
        if (state->release.available() == 0)
            state->release.release();
    }
    gui::NetworkPreparation prepare() const
    {
        return [state = state] {
            state->ranOn = QThread::currentThread();
            state->release.tryAcquire(1, 60000);
            state->ended = true;
        };
    }
};

} // namespace webmaptest
