#include "mainwindow/widget/WidgetResources.h"

#include <QtGlobal>

#include <mutex>

// Resources are registered in the global namespace.
static void registerWidgetResources() { Q_INIT_RESOURCE(mainwindow_widget); }

namespace mainwindow {

void ensureWidgetResources()
{
    static std::once_flag once;
    std::call_once(once, registerWidgetResources);
}

} // namespace mainwindow
