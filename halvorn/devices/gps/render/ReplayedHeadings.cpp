/*
 * Builds the one relay on first use and returns that same object afterwards.
 */
#include "devices/gps/render/ReplayedHeadings.h"

namespace gpsrender {

ReplayedHeadings& ReplayedHeadings::instance()
{
    static ReplayedHeadings relay;
    return relay;
}

} // namespace gpsrender
