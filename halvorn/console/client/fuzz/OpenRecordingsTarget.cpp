// Fuzz target: any bytes as the file of open recordings (open-recordings.json)
// that a run left. The entries handed on are each named once and are then
// out of the file; entered again one by one they are handed on again the
// same, in the same order.

#include "client/OpenRecordings.h"

#include <boost/log/core/core.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string& journalPath()
{
    // Never destroyed: the removal at exit still needs it.
    static const std::string* const path = new std::string([] {
        char name[] = "/tmp/halvorn-fuzz-journal-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fs::path(journalPath()).parent_path(), ignored);
        });
        return std::string(name) + "/open-recordings.json";
    }());
    return *path;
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
    const std::string& path = journalPath();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    consoleclient::OpenRecordings journal(path);
    const std::vector<std::string> left = journal.takeLeftOpen();
    for (size_t i = 0; i < left.size(); ++i)
        if (left[i].empty() || std::count(left.begin(), left.end(), left[i]) != 1)
            std::abort();
    if (!left.empty() && fs::exists(path))
        std::abort();   // what was handed on is out of the file
    if (!journal.takeLeftOpen().empty())
        std::abort();   // and is handed on once
    for (const std::string& entry : left)
        if (!journal.opened(entry))
            std::abort();
    if (journal.takeLeftOpen() != left)
        std::abort();
    consoleclient::foldersOf(left);
    return 0;
}
