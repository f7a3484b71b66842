#include "MagrelayKit/KitBackend.h"

#include "AbsentKit.h"

#include <atomic>

namespace magrelay::kit {

namespace {

AbsentKit g_builtIn;
std::atomic<KitBackend*> g_installed{nullptr};

} // namespace

KitBackend* installKitBackend(KitBackend* backend)
{
    KitBackend* previous = g_installed.exchange(backend);
    return previous;
}

KitBackend& currentKitBackend()
{
    KitBackend* installed = g_installed.load();
    return installed ? *installed : g_builtIn;
}

} // namespace magrelay::kit
