/*
 * Turns the system clock into fractional seconds, cut to whole microseconds; clock adjustments can
 * move it backwards.
 */
#include "console/CommonInterfaceHeader.h"

#include <chrono>

namespace console {

double timeNowSeconds()
{
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<double>(micros) / 1e6;
}

} // namespace console
