#pragma once
// The single-shot timer behind a device's alive timeout, replaceable so that
// tests drive it on their own clock.

#include <functional>
#include <memory>

namespace gui {

class AliveTimer {
public:
    virtual ~AliveTimer() = default;
    // (Re)starts the timer; `expiry` runs once, on the owner's thread, after `milliseconds`.
    virtual void start(int milliseconds) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

using AliveTimerFactory = std::function<std::unique_ptr<AliveTimer>(std::function<void()> expiry)>;

// A Qt timer unless a factory is installed.
std::unique_ptr<AliveTimer> makeAliveTimer(std::function<void()> expiry);
// Installs a factory for timers created from now on; an empty one restores Qt timers. GUI thread.
void setAliveTimerFactory(AliveTimerFactory factory);

} // namespace gui
