#include "devices/chart/views/ChartResources.h"

#include <QtGlobal>

#include <mutex>

// Resources are registered in the global namespace.
static void registerChartPictures() { Q_INIT_RESOURCE(views_chart); }

namespace views {

void ensureChartPictures()
{
    static std::once_flag once;
    std::call_once(once, registerChartPictures);
}

} // namespace views
