#include "resources/ResourceImages.h"

#include <QtGlobal>

#include <mutex>

// Resources are registered in the global namespace.
static void registerImages() { Q_INIT_RESOURCE(halvorn_images); }

namespace resources {

void ensureImages()
{
    static std::once_flag once;
    std::call_once(once, registerImages);
}

} // namespace resources
