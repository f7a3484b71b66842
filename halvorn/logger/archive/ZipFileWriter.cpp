/*
 * Builds the archive one entry at a time over a minizip handle: open, then openEntry and writeFile
 * for each file, then close. closeEntry and close do nothing when there is nothing to close, so
 * open, openEntry and the destructor can call them in any state.
 */
#include "logger/archive/ZipFileWriter.h"

#include <logger/Log.h>

#include <minizip/zip.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <memory>
#include <new>

namespace gui {

std::size_t copyChunkSize(unsigned long long size)
{
    return static_cast<std::size_t>(std::min<unsigned long long>(size, 10485760ULL));
}

std::unique_ptr<char[]> allocateCopyBuffer(std::size_t& chunk)
{
    // Each failed try divides the size by ten while the result is at least 10240: 10485760,
    // 1048576, 104857, 10485, then the empty buffer is returned. chunk is updated, so the caller
    // copies in blocks of the size obtained.
    for (;;) {
        std::unique_ptr<char[]> buffer(new (std::nothrow) char[chunk]);
        if (buffer || chunk / 10 < 10240)
            return buffer;
        chunk /= 10;
    }
}

bool ZipFileWriter::open(const std::string& path, bool append)
{
    close();
    m_zip = zipOpen64(path.c_str(), append ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE);
    return m_zip != nullptr;
}

bool ZipFileWriter::openEntry(const std::string& name)
{
    if (!m_zip)
        return false;
    closeEntry();
    const std::size_t first = name.find_first_not_of("/\\");
    const std::string entry = first == std::string::npos ? std::string() : name.substr(first);
    zip_fileinfo info {};
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    info.tmz_date.tm_sec = local.tm_sec;
    info.tmz_date.tm_min = local.tm_min;
    info.tmz_date.tm_hour = local.tm_hour;
    info.tmz_date.tm_mday = local.tm_mday;
    info.tmz_date.tm_mon = local.tm_mon;
    // minizip takes the full year, while tm_year counts from 1900: 124 becomes 2024. The month is
    // zero-based in both.
    info.tmz_date.tm_year = local.tm_year + 1900;
    m_entryOpen = zipOpenNewFileInZip64(m_zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 0,
                                        1) == ZIP_OK;
    return m_entryOpen;
}

bool ZipFileWriter::writeFile(const std::string& path)
{
    if (!m_entryOpen)
        return false;
    // Opened at the end, so that tellg gives the size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    unsigned long long remaining = static_cast<unsigned long long>(in.tellg());
    in.seekg(0);
    std::unique_ptr<char[]> buffer;
    std::size_t chunk = copyChunkSize(remaining);
    // An empty file needs no buffer and succeeds with an entry of no bytes.
    if (remaining > 0 && !(buffer = allocateCopyBuffer(chunk))) {
        SYS_LOG(fatal) << "Unable to allocate " << chunk << "bytes of memory for zipping";
        return false;
    }
    bool written = true;
    while (remaining > 0 && written) {
        const std::size_t block = static_cast<std::size_t>(std::min<unsigned long long>(chunk, remaining));
        // The size was fixed at the start, so a file that has shrunk since fails here.
        if (!in.read(buffer.get(), static_cast<std::streamsize>(block)))
            return false;
        written = zipWriteInFileInZip(m_zip, buffer.get(), static_cast<unsigned>(block)) == ZIP_OK;
        remaining -= block;
    }
    return written;
}

void ZipFileWriter::closeEntry()
{
    if (m_entryOpen && m_zip)
        zipCloseFileInZip(m_zip);
    m_entryOpen = false;
}

void ZipFileWriter::close()
{
    closeEntry();
    if (m_zip)
        zipClose(m_zip, nullptr);
    m_zip = nullptr;
}

} // namespace gui
