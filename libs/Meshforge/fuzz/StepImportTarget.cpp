// Fuzz target: up to 64 KiB of any bytes imported as a STEP file. The
// library's exports run the import in a child process, out of the fuzzer's
// sight, so the target runs the same import in its own process, as the
// child does. Every result is one of the documented codes; a model that
// comes back holds whole triangles that name its vertices.

#include "ImportOutput.h"
#include "PartMesh.h"
#include "StepImport.h"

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
        // As the import's child process does: the translator's memory
        // faults become its exceptions.
        OSD::SetSignal(Standard_False);
        return true;
    }();
    (void)installed;

    const int fd = memfd_create("step-input", MFD_CLOEXEC);
    if (fd < 0 || (size != 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)))
        std::abort();
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    meshforge::ModelLists lists;
    const int result = meshforge::importStep(path.c_str(), 1.0, meshforge::weldPart,
                                             meshforge::ImportOutput(&quiet, nullptr), meshforge::Clock::now(), lists);
    ::close(fd);
    if (result == 0) {
        const std::size_t vertexCount = lists.values.size() / meshforge::kValuesPerVertex;
        if (lists.indices.size() % 3 != 0 || lists.values.size() % meshforge::kValuesPerVertex != 0)
            std::abort();
        for (const uint32_t index : lists.indices)
            if (index >= vertexCount)
                std::abort();
    }
    else if (result != -1 && result != -2) {
        std::abort();
    }
    else if (!lists.indices.empty() || !lists.values.empty()) {
        std::abort();
    }
    return 0;
}
