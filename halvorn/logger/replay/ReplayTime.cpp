#include "logger/replay/ReplayTime.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace gui::replay {

QDateTime replayDateTime(double stamp, const std::function<QDateTime()>& now)
{
    if (!(stamp > 0.0))
        return now();
    const double msecs = stamp * 1000.0;
    // A stamp beyond what a 64-bit count of milliseconds holds is clamped rather than overflowed.
    const double limit = static_cast<double>(std::numeric_limits<std::int64_t>::max());
    const std::int64_t whole = msecs >= limit ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(msecs);
    return QDateTime::fromMSecsSinceEpoch(whole, Qt::UTC);
}

} // namespace gui::replay
