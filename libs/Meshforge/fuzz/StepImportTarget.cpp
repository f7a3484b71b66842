// Fuzz target: up to 64 KiB of any bytes imported as a STEP file through
// STEPImport. Every result is one of the documented codes; a model that
// comes back holds whole triangles that name its vertices.

#include "Meshforge/MeshforgeExports.h"

#include <OSD.hxx>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr size_t kMaxInput = 64 * 1024;

void quiet(const char*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    static const bool installed = [] {
        // As the Meshforge program does: the translator's memory faults
        // become its exceptions.
        OSD::SetSignal(Standard_False);
        STEPSetAllocator(&std::malloc);
        STEPSetDebugOutput(&quiet);
        return true;
    }();
    (void)installed;

    const int fd = memfd_create("step-input", MFD_CLOEXEC);
    if (fd < 0 || (size != 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)))
        std::abort();
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    int32_t indexCount = 0, vertexCount = 0;
    uint32_t* indices = nullptr;
    float* vertices = nullptr;
    const int32_t result = STEPImport(path.c_str(), 1.0f, &indexCount, &indices, &vertexCount, &vertices);
    ::close(fd);
    if (result == 0) {
        if (indexCount < 0 || vertexCount < 0 || indexCount % 3 != 0)
            std::abort();
        for (int32_t i = 0; i < indexCount; ++i)
            if (indices[i] >= static_cast<uint32_t>(vertexCount))
                std::abort();
    }
    else if (result != -1 && result != -2) {
        std::abort();
    }
    else if (indices || vertices || indexCount || vertexCount) {
        std::abort();
    }
    std::free(indices);
    std::free(vertices);
    return 0;
}
