/*
 * Opens a data file and decodes its records in order through a boost archive laid on the stream's
 * buffer. m_counter and m_previousTime carry numbering and time from one GetNextRecord call to the
 * next. seekTo moves the reading position but leaves both as they are.
 */
#include "VqfSimpleReadFile.h"

#include "LoadLimit.h"

#include <boost/archive/binary_iarchive.hpp>

#include <stdexcept>

namespace VQF {

std::unique_ptr<std::ifstream> openDataFile(const std::string& path, uint64_t& size)
{
    auto stream = std::make_unique<std::ifstream>(path, std::ios::in | std::ios::binary);
    std::streamoff begin = stream->tellg();
    stream->seekg(0, std::ios::end);
    std::streamoff end = stream->tellg();
    // tellg gives -1 on a stream that did not open, so a missing file ends here too.
    if (!*stream || begin < 0 || end - begin <= 28)
        throw std::runtime_error("No data in the file.");
    size = static_cast<uint64_t>(end - begin);
    stream->seekg(0, std::ios::beg);
    return stream;
}

VQF_SimpleReadFile::VQF_SimpleReadFile(const std::string& fileName) : GLogFile(fileName)
{
    m_stream = openDataFile(fileName, m_fileSize);
    m_archive = std::make_unique<boost::archive::binary_iarchive>(*m_stream->rdbuf(), m_archiveFlags);
}

VQF_SimpleReadFile::~VQF_SimpleReadFile()
{
    m_archive.reset();
    m_stream.reset();
}

void VQF_SimpleReadFile::seekTo(uint64_t position)
{
    m_archive.reset();
    // seekg does nothing on a stream in a failed state, so the flags are cleared first.
    m_stream->clear();
    m_stream->seekg(static_cast<std::streamoff>(position), std::ios::beg);
    m_archive = std::make_unique<boost::archive::binary_iarchive>(*m_stream->rdbuf(), m_archiveFlags);
}

uint32_t VQF_SimpleReadFile::GetNextRecord(VqfRecord& record)
{
    record.record = nullptr;
    try {
        GCiHeader header;
        header.load(*m_archive);
        if (m_counter == 0)
            m_previousTime = header.time;
        // Counted before the body is decoded: a record whose body fails still uses up its number.
        record.recordNumber = m_counter++;
        record.intervalMs = header.time > m_previousTime ? millisecondsBetween(m_previousTime, header.time) : 0;
        m_previousTime = header.time;
        LoadLimit limit(*m_stream->rdbuf(), m_fileSize);
        record.record = m_buffers.decodeBody(header, *m_archive, limit, RecordDecoder::Upgrade::lenient);
    } catch (const std::exception&) {
        record.record = nullptr;
    }
    return record.record ? 0u : 0x1000003u;
}

} // namespace VQF
