// Any bytes as a trained model's archive opened with its password
// ("secret"). Every file written lies in the extraction folder under a
// plain name and holds no more than the archive's own bytes can make.

#include "tracking/model/ProtectedMembers.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Deflate's own limit on how far it expands its input.
constexpr long long kMaxExpansion = 1032;

// One folder per run, emptied after each input and removed at exit.
struct WorkFolder {
    std::string path;
    WorkFolder()
    {
        char name[] = "/tmp/model-archive-fuzz-XXXXXX";
        if (!::mkdtemp(name))
            std::abort();
        path = name;
    }
    ~WorkFolder() { ::rmdir(path.c_str()); }
};

const std::string& workFolder()
{
    static const WorkFolder folder;
    return folder.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string archive = workFolder() + "/model.zip";
    const std::string members = workFolder() + "/members";
    ::mkdir(members.c_str(), 0700);
    if (FILE* out = std::fopen(archive.c_str(), "wb")) {
        const bool whole = std::fwrite(data, 1, size, out) == size;
        if (std::fclose(out) != 0 || !whole)
            std::abort();
    } else {
        std::abort();
    }
    const auto written = tracking::extractProtectedMembers(archive, members, "secret", {".names"});
    for (const std::string& path : written) {
        if (path.compare(0, members.size() + 1, members + "/") != 0 ||
            path.find('/', members.size() + 1) != std::string::npos)
            std::abort();
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_size > static_cast<long long>(size) * kMaxExpansion + 64)
            std::abort();
        ::unlink(path.c_str());
    }
    ::unlink(archive.c_str());
    ::rmdir(members.c_str());
    return 0;
}
