#pragma once
// In a LeakSanitizer build: Mesa unloads its driver when the display
// connection closes at exit, and the blocks the driver keeps for the whole
// process then look lost. Keeping every loaded driver mapped lets the leak
// check see them as still reachable. Outside such a build it does nothing.

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace app {

inline void keepGlDriverMapped()
{
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

} // namespace app
