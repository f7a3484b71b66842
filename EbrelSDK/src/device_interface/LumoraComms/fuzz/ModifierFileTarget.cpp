// Fuzz target: any bytes as a beam-former modifier file read into the sets
// of a head. Whatever is read, written back in the file's own form and read
// again, gives the same sets.

#include "modifiers/ModifierFile.h"

#include "fuzz/ScratchFile.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = fuzzsupport::scratchFile();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    auto sets = std::make_unique<lmr::ModifierSets>();
    if (lmr::readModifierFile(path, *sets) != lmr::modifierfile::Written)
        return 0;
    // Written back and read again, the sets are the same.
    const std::string again = path + ".again";
    if (lmr::writeModifierFile(again, *sets) != lmr::modifierfile::Written)
        std::abort();
    auto reread = std::make_unique<lmr::ModifierSets>();
    const int code = lmr::readModifierFile(again, *reread);
    std::remove(again.c_str());
    if (code != lmr::modifierfile::Written)
        std::abort();
    // The writer stops at the first set without data.
    for (size_t i = 0; i < sets->size() && !(*sets)[i].data.empty(); ++i)
        if ((*sets)[i].address != (*reread)[i].address || (*sets)[i].data != (*reread)[i].data)
            std::abort();
    return 0;
}
