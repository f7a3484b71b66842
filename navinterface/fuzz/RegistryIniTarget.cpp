// Fuzz target: any bytes as the navigation library's settings file (the INI
// that stands in for the registry), read by the store and by the globals
// node's settings load. What the store reads, saved and read again, is the
// same.

#include "settings/ConGlobals.h"
#include "settings/RegistryCtrl.h"
#include "settings/RegistryStore.h"

#include "fuzz/ScratchFile.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

bool sameValue(const zephalnav::RegValue& a, const zephalnav::RegValue& b)
{
    return a.type == b.type && a.text == b.text && a.dword == b.dword && a.bytes == b.bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = fuzzsupport::scratchFile();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    auto store = std::make_shared<zephalnav::RegistryStore>(path);
    {
        zephalnav::RegistryCtrl reg(store);
        zephalnav::ConGlobals globals;
        globals.setRegCtrl(&reg);
        globals.loadSettings();
    }
    // A value put saves the whole file: read back, it holds the same keys and values.
    if (!store->put("HKEY_CURRENT_USER\\SOFTWARE\\Kalverstone\\Fuzz", "Marker", zephalnav::RegValue{}))
        std::abort();
    const zephalnav::RegistryStore again(path);
    if (again.keys().size() != store->keys().size())
        std::abort();
    for (const auto& [key, values] : store->keys()) {
        const auto found = again.keys().find(key);
        if (found == again.keys().end() || found->second.size() != values.size())
            std::abort();
        for (const auto& [name, value] : values) {
            const auto other = found->second.find(name);
            if (other == found->second.end() || !sameValue(value, other->second))
                std::abort();
        }
    }
    return 0;
}
