#include "devices/positioning/resources/PositioningResources.h"

#include <QtGlobal>

#include <mutex>

// Resources are registered in the global namespace.
static void registerPositioningResources() { Q_INIT_RESOURCE(halvorn_positioning); }

namespace positioning {

void ensureResources()
{
    static std::once_flag once;
    std::call_once(once, registerPositioningResources);
}

} // namespace positioning
