// Fuzz target: any bytes loaded as a ".vlm" model file. A model that loads
// holds exactly the arrays its header counts, every index naming a vertex.

#include "devicesettings/VellmoraModel.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The input as a file the loader opens by name, kept in memory.
class MemoryFile {
public:
    MemoryFile(const uint8_t* data, size_t size) : m_fd(memfd_create("vlm-input", MFD_CLOEXEC))
    {
        if (m_fd < 0 || (size != 0 && ::write(m_fd, data, size) != static_cast<ssize_t>(size)))
            std::abort();
    }
    ~MemoryFile() { ::close(m_fd); }
    std::string path() const { return "/proc/self/fd/" + std::to_string(m_fd); }

private:
    int m_fd;
};

std::uint32_t word(const uint8_t* data, size_t index)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | data[4 * index + i];
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryFile file(data, size);
    devset::VellmoraModel model;
    if (!model.loadFile(file.path()))
        return 0;
    if (size < 20 || word(data, 0) != 0 || !devset::modelArraysValid(model.indices, model.vertices))
        std::abort();
    if (model.indices.size() != word(data, 1) || model.vertices.size() != word(data, 3))
        std::abort();
    if (20 + 4 * (model.indices.size() + model.vertices.size()) > size)
        std::abort();
    if (!model.indices.empty() && std::memcmp(model.indices.data(), data + 20, 4 * model.indices.size()) != 0)
        std::abort();
    return 0;
}
