// Mesa unloads its driver when the display connection closes at exit; the
// blocks the driver keeps for the whole process then look lost to
// LeakSanitizer. Keeping every loaded driver mapped lets it see them as still
// reachable. Linked into the tests that draw.
//
// Mesa's software renderer starts a drawing thread per core in every process;
// with many test programs side by side those threads starve each other, so
// each test program draws with two unless told otherwise.

#include <dlfcn.h>
#include <link.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

int pinDriver(dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

class KeepGlDriverLoaded : public ::testing::Environment {
public:
    void TearDown() override { dl_iterate_phdr(pinDriver, nullptr); }
};

const bool g_fewDrawingThreads = setenv("LP_NUM_THREADS", "2", 0) == 0;

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new KeepGlDriverLoaded);

} // namespace
