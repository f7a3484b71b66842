/*
 * Reads the archive's directory once in open, through minizip, and sorts the entries into file
 * names, folder names and sizes; the queries then answer from memory. Opening another archive
 * first closes the last one.
 */
#include "logger/archive/ZipFileReader.h"

#include <minizip/unzip.h>

namespace gui {

bool ZipFileReader::open(const std::string& path)
{
    close();
    m_zip = unzOpen64(path.c_str());
    if (!m_zip)
        return false;
    unz_global_info64 global {};
    if (unzGetGlobalInfo64(m_zip, &global) != UNZ_OK || global.number_entry == 0)
        return true;
    int status = unzGoToFirstFile(m_zip);
    for (uint64_t n = 0; n < global.number_entry && status == UNZ_OK; ++n) {
        unz_file_info64 info {};
        char name[260] = {};
        if (unzGetCurrentFileInfo64(m_zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        const std::string entry(name);
        // A trailing slash or backslash marks a folder: logs/ goes to m_folderNames, logs/a.dat to
        // m_fileNames.
        if (!entry.empty() && (entry.back() == '/' || entry.back() == '\\'))
            m_folderNames.push_back(entry);
        else
            m_fileNames.push_back(entry);
        m_sizes[entry] = info.uncompressed_size;
        status = unzGoToNextFile(m_zip);
    }
    return true;
}

// An empty entry also has size 0, so 0 does not prove that the name is missing.
uint64_t ZipFileReader::entrySize(const std::string& name) const
{
    auto found = m_sizes.find(name);
    return found == m_sizes.end() ? 0 : found->second;
}

void ZipFileReader::close()
{
    if (m_zip)
        unzClose(m_zip);
    m_zip = nullptr;
    m_fileNames.clear();
    m_folderNames.clear();
    m_sizes.clear();
}

} // namespace gui
