// Fuzz target: any bytes as a log set's data file, opened by the indexed
// reader (VQF_ReadFile) as a replay opens it: the file is walked and
// indexed, then every indexed record read by number, last first and then in
// order, and the numbers past the index refused; the same bytes read front
// to back by the single-file reader. A damaged record may throw, as the
// readers' callers expect; nothing else may go wrong.

#include "VqfReadFile.h"

#include "fuzz/ScratchFile.h"

#include <boost/log/core/core.hpp>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

bool readRecord(VQF::VQF_ReadFile& reader, uint32_t number, VQF::VqfRecord& record)
{
    try {
        return reader.GetRecord(number, record);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// Every input would otherwise leave its lines in the log.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    boost::log::core::get()->set_logging_enabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = fuzzsupport::scratchFile();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        VQF::VQF_ReadFile reader(path, nullptr, {});
        const std::atomic<bool> cancel{false};
        reader.waitIndexed(cancel);
        const VQF::VQF_ReadFile::SInputFileInfo info = reader.GetFileInfo();
        if (info.progress != 100)
            std::abort();   // the walk ended
        VQF::VqfRecord record;
        for (uint32_t n = info.recordCount; n > 0; --n)
            readRecord(reader, n - 1, record);
        for (uint32_t n = 0; n < info.recordCount; ++n)
            readRecord(reader, n, record);
        for (uint32_t n : {info.recordCount, info.recordCount + 1, 0xFFFFFFFFu})
            if (readRecord(reader, n, record))
                std::abort();   // no record beyond the index
    } catch (const std::runtime_error&) {
        // "No data in the file.": too short to be one
    }
    try {
        VQF::VQF_SimpleReadFile reader(path);
        VQF::VqfRecord record;
        for (int n = 0; n < 4096 && reader.GetNextRecord(record) == 0; ++n) {
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
