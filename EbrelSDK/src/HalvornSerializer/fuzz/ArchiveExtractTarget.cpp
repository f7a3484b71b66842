// Fuzz target: the bytes as a log-set archive (.vqf, a zip file), extracted
// as the readers do, with or without a password as the first byte's bit 0
// chooses, into a fresh temporary folder or (bit 1) into a folder the caller
// made, as the window's replay does. Every file written must lie directly in
// the archive's numbered folder of the job, which is removed afterwards.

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
    std::string ours;
    if (data[0] & 2) {
        char name[] = "/tmp/halvorn-fuzz-into-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        ours = name;
    }
    {
        VQF::ArchiveExtractor extractor(&owner, false, (data[0] & 1) ? "fuzz-password" : "");
        extractor.addUnprotectedExtension(".cfg");
        extractor.extractInto({scratchFile()}, ours);
    }
    if (!ours.empty() && owner.folder != ours)
        std::abort();   // told of another folder than the one given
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
