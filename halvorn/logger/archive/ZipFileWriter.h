#pragma once
// Writes a zip archive entry by entry: deflate entries at level 0, each
// stamped with the local time it was opened, without extra fields or comments.

#include <cstddef>
#include <memory>
#include <string>

namespace gui {

class ZipFileWriter {
public:
    ZipFileWriter() = default;
    ~ZipFileWriter() { close(); }
    ZipFileWriter(const ZipFileWriter&) = delete;
    ZipFileWriter& operator=(const ZipFileWriter&) = delete;

    // Creates the archive, or adds to an existing one when append is set.
    bool open(const std::string& path, bool append);
    bool isOpen() const { return m_zip != nullptr; }
    // Leading "/" and "\" are left out of the entry's name.
    bool openEntry(const std::string& name);
    // Copies the file into the open entry through a buffer of at most 10 MiB.
    bool writeFile(const std::string& path);
    void close();

private:
    void closeEntry();

    void* m_zip = nullptr;
    bool m_entryOpen = false;
};

// The copy buffer of a file: min(size, 10 MiB) bytes, shrunk tenfold while it
// cannot be had, down to 10240 bytes; empty when none could be had (chunk
// then holds the last size tried).
std::size_t copyChunkSize(unsigned long long size);
std::unique_ptr<char[]> allocateCopyBuffer(std::size_t& chunk);

} // namespace gui
