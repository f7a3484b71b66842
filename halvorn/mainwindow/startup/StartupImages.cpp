/*
 * Registers the image resource once, on the first call, through a function-local static.
 */
#include "mainwindow/startup/StartupImages.h"

#include <QtGlobal>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this helper stays global.
static void registerStartupImages() { Q_INIT_RESOURCE(startup_images); }

namespace startup {

void ensureStartupImages()
{
    static const bool once = (registerStartupImages(), true);
    (void)once;
}

} // namespace startup
