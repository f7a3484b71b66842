#include "devices/chart/model/ChartResources.h"

#include <QtGlobal>

#include <mutex>

// Resources are registered in the global namespace.
static void registerChartResources() { Q_INIT_RESOURCE(device_chart); }

namespace gui {

void ensureChartResources()
{
    static std::once_flag once;
    std::call_once(once, registerChartResources);
}

} // namespace gui
