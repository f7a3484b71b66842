// Any bytes as a scanning sonar head's ".UserBBCfg" file loaded into the
// working copy of either design: a load that does not replace it leaves
// the copy as it was, and only a file of the full size replaces it.

#include "devices/mechanical/panel/UserConfigFile.h"

#include <cstdlib>

namespace {

template <typename Block>
void load(const QByteArray& file, std::uint8_t kind)
{
    Block working;
    working.bytes[6] = kind;
    const auto before = working.bytes;
    const mechsonar::UserConfigLoad result = mechsonar::loadUserConfigFile(file, working);
    if (result != mechsonar::UserConfigLoad::Replaced && working.bytes != before)
        std::abort();
    if (result == mechsonar::UserConfigLoad::Replaced && file.size() != mechsonar::kUserConfigFileSize)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<int>(size));
    for (const std::uint8_t kind : {std::uint8_t(0), std::uint8_t(size > 0 ? data[0] : 1)}) {
        load<mechsonar::SonUserCfg>(file, kind);
        load<mechsonar::DigSonUserCfg>(file, kind);
    }
    return 0;
}
