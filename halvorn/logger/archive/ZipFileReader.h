#pragma once
// Reads a zip archive's directory: its file and folder entry names and the
// uncompressed size of each entry.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gui {

class ZipFileReader {
public:
    ZipFileReader() = default;
    ~ZipFileReader() { close(); }
    ZipFileReader(const ZipFileReader&) = delete;
    ZipFileReader& operator=(const ZipFileReader&) = delete;

    bool open(const std::string& path);
    // 0 for an unknown name.
    uint64_t entrySize(const std::string& name) const;
    const std::vector<std::string>& fileNames() const { return m_fileNames; }
    void close();

private:
    void* m_zip = nullptr;
    std::vector<std::string> m_fileNames;
    std::vector<std::string> m_folderNames;
    std::map<std::string, uint64_t> m_sizes;
};

} // namespace gui
