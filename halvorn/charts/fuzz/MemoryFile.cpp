/*
 * Copies the input into an anonymous in-memory file and names it through /proc/self/fd, so the
 * path works only while this object holds the descriptor open.
 */
#include "MemoryFile.h"

#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

MemoryFile::MemoryFile(const uint8_t* data, size_t size)
{
    m_fd = memfd_create("fuzz-input", MFD_CLOEXEC);
    if (m_fd < 0)
        std::abort();
    size_t written = 0;
    while (written < size) {
        // write may take only part of the buffer, so each pass resumes at the first byte not yet
        // written.
        const ssize_t n = ::write(m_fd, data + written, size - written);
        if (n <= 0)
            std::abort();
        written += static_cast<size_t>(n);
    }
    m_path = "/proc/self/fd/" + std::to_string(m_fd);
}

MemoryFile::~MemoryFile()
{
    ::close(m_fd);
}
