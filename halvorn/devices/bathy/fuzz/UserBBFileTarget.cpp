// Any bytes as a ".UserBBCfg" file loaded into either generation's edit
// copy: refused or taken, the copy keeps its size and, when refused, its bytes.

#include "devices/bathy/panel/BathyUserConfigFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<int>(size));
    BatUserCfg older;
    older.bytes[0] = 0xFF;
    older.bytes[6] = 3;
    const BatUserCfg olderBefore = older;
    if (bathy::loadUserConfigFile(file, older) != mechsonar::UserConfigLoad::Replaced && older != olderBefore)
        std::abort();
    BatV7UserCfg v7;
    v7.bytes[0] = 0xFF;
    v7.bytes[6] = 15;
    v7.bytes[46] = 40;
    v7.set<std::uint32_t>(47, 7001);
    const BatV7UserCfg v7Before = v7;
    const auto result = bathy::loadUserConfigFile(file, v7);
    if (result != mechsonar::UserConfigLoad::Replaced && v7 != v7Before)
        std::abort();
    if (result == mechsonar::UserConfigLoad::Replaced && size == 250 && data[6] == 15 && v7.u32(47) != 7001)
        std::abort();
    return 0;
}
