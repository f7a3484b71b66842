/*
 * Registers the embedded Qt resources once per process, even when threads call concurrently.
 */
#include "opengl/resources/GlResources.h"

#include <QtGlobal>

#include <mutex>

// Stays outside the namespace, because Q_INIT_RESOURCE cannot be used inside one.
static void registerGlResources() { Q_INIT_RESOURCE(halvorn_gl_resources); }

namespace opengl {

void ensureResources()
{
    static std::once_flag once;
    std::call_once(once, registerGlResources);
}

} // namespace opengl
