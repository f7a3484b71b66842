// Fuzz target: an S-57 exchange set of two files in a folder of its own:
// the catalogue (CATALOG.031, the bytes after a little-endian u16 giving its
// length) and one cell (CELL.000, the rest). The catalogue is read, its
// cells decoded for the set's area; every cell it names lies inside the
// folder, whatever its entries say.

#include "charts/s57/S57Catalogue.h"

#include <boost/log/core/core.hpp>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// One folder for the whole run, removed at exit.
const std::string& setFolder()
{
    // Never destroyed: the removal at exit still needs it.
    static const std::string* const folder = new std::string([] {
        char name[] = "/tmp/halvorn-fuzz-s57-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(setFolder(), ignored);
        });
        return std::string(name);
    }());
    return *folder;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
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
    if (size < 2)
        return 0;
    const size_t catalogueSize = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
    const std::string& folder = setFolder();
    writeFile(folder + "/CATALOG.031", data + 2, catalogueSize);
    writeFile(folder + "/CELL.000", data + 2 + catalogueSize, size - 2 - catalogueSize);
    S57Catalogue catalogue(folder + "/CATALOG.031");
    const std::string inside = fs::weakly_canonical(folder).string() + "/";
    for (const S57Cell* cell : catalogue.getCells()) {
        const std::string real = fs::weakly_canonical(cell->fileName()).string();
        if (real.compare(0, inside.size(), inside) != 0)
            std::abort();
    }
    catalogue.computeArea();
    return 0;
}
