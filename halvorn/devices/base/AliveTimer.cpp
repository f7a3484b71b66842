#include "devices/base/AliveTimer.h"

#include <QTimer>

namespace gui {

namespace {

class QtAliveTimer : public AliveTimer {
public:
    explicit QtAliveTimer(std::function<void()> expiry)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [expiry = std::move(expiry)] { expiry(); });
    }
    void start(int milliseconds) override { m_timer.start(milliseconds); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

AliveTimerFactory& installedFactory()
{
    static AliveTimerFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<AliveTimer> makeAliveTimer(std::function<void()> expiry)
{
    if (installedFactory())
        return installedFactory()(std::move(expiry));
    return std::make_unique<QtAliveTimer>(std::move(expiry));
}

void setAliveTimerFactory(AliveTimerFactory factory) { installedFactory() = std::move(factory); }

} // namespace gui
