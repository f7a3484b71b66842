// Files of any content offered as the unit's .UserBBCfg: only a 250-byte
// file starting with 0xFF fills the block, and a refused one leaves it.

#include "devices/kestrelahrs/panel/KestrelUserBlockFile.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    gui::KESTRELAHRSUserCfg block;
    block.ahrsPeriodMs = 4321;
    const gui::KESTRELAHRSUserCfg before = block;
    const QString error = gui::kestrel::readUserBlockFile(bytes, block);
    const bool acceptable = size == 250 && data[0] == 0xFF;
    if (error.isEmpty() != acceptable)
        std::abort();
    if (!acceptable && block != before)
        std::abort();
    if (acceptable && std::memcmp(&block, data, sizeof block) != 0)
        std::abort();
    if (acceptable && gui::kestrel::userBlockFileBytes(block).left(61) != bytes.left(61))
        std::abort();
    return 0;
}
