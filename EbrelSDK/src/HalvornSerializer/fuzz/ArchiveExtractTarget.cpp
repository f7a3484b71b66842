// Fuzz target: the bytes as a log-set archive (.vqf, a zip file), extracted
// as the readers do, with or without a password as the first byte chooses.
// Every file written must lie directly in the job's own folder, which is
// removed afterwards.

#include "ArchiveExtractor.h"

#include <boost/filesystem.hpp>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/ScratchFile.h"

namespace {

using fuzzsupport::scratchFile;

class Owner : public VQF::IArchiver {
public:
    void onExtractionStarted(const std::string& started) override { folder = started; }
    void onExtractionFinished(Results finished, uint32_t) override { results = std::move(finished); }
    std::string folder;
    Results results;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::ofstream(scratchFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data) + 1, std::streamsize(size - 1));
    Owner owner;
    {
        VQF::ArchiveExtractor extractor(&owner, false, (data[0] & 1) ? "fuzz-password" : "");
        extractor.addUnprotectedExtension(".cfg");
        extractor.extract({scratchFile()});
    }
    if (owner.folder.empty())
        return 0;
    const std::string inside = owner.folder + "/0/";
    for (const auto& archive : owner.results)
        for (const auto& written : archive.second)
            if (written.compare(0, inside.size(), inside) != 0 ||
                written.find('/', inside.size()) != std::string::npos)
                std::abort();
    boost::system::error_code ec;
    boost::filesystem::remove_all(owner.folder, ec);
    return 0;
}
