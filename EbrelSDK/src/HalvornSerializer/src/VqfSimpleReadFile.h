#pragma once
// Sequential reader of one data file: GetNextRecord decodes record after
// record into one buffer per record kind.

#include "GLogFile.h"
#include "RecordDecoder.h"

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <fstream>
#include <memory>
#include <string>

namespace VQF {

class VQF_SimpleReadFile : public GLogFile {
public:
    // Throws std::runtime_error("No data in the file.") for a file that is
    // missing, unreadable or of 28 bytes or less.
    explicit VQF_SimpleReadFile(const std::string& fileName);
    ~VQF_SimpleReadFile() override;

    // 0 when a record was decoded, 0x1000003 otherwise. Never throws.
    uint32_t GetNextRecord(VqfRecord& record);

    uint64_t fileSize() const { return m_fileSize; }

protected:
    // Rebuilds the archive on the stream at byte offset position.
    void seekTo(uint64_t position);

    std::unique_ptr<std::ifstream> m_stream;
    std::unique_ptr<boost::archive::binary_iarchive> m_archive;
    RecordDecoder m_buffers;
    uint32_t m_counter = 0;
    double m_previousTime = 0.0;
    uint64_t m_fileSize = 0;
};

// Opens path for reading and measures it; throws "No data in the file."
// when it cannot be opened or holds 28 bytes or less.
std::unique_ptr<std::ifstream> openDataFile(const std::string& path, uint64_t& size);

} // namespace VQF
