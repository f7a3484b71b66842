/*
 * Writes a sensor's user block out as file bytes and loads such a file into the edit copy. Both
 * loaders run the shared file check first, then compare byte 6 of the file and of the copy. A
 * refused file leaves the copy untouched.
 */
#include "devices/bathy/panel/BathyUserConfigFile.h"

#include <algorithm>

namespace bathy {

using mechsonar::UserConfigLoad;

QByteArray encodeUserConfigFile(const BatUserCfg& block)
{
    return mechsonar::encodeUserConfigBytes(block.bytes.data(), block.bytes.size());
}

QByteArray encodeUserConfigFile(const BatV7UserCfg& block)
{
    return mechsonar::encodeUserConfigBytes(block.bytes.data(), block.bytes.size());
}

UserConfigLoad loadUserConfigFile(const QByteArray& file, BatUserCfg& working)
{
    if (const auto refused = mechsonar::checkUserConfigFile(file))
        return *refused;
    const auto mark = static_cast<std::uint8_t>(file[6]);
    // Equal marks still load when they are 2 or 4, and differing marks always load: 4 over 3
    // replaces the copy, 3 over 3 does not.
    if (mark == working.bytes[6] && mark != 2 && mark != 4)
        return UserConfigLoad::Unchanged;
    std::copy_n(file.begin(), BatUserCfg::kSize, working.bytes.begin());
    return UserConfigLoad::Replaced;
}

UserConfigLoad loadUserConfigFile(const QByteArray& file, BatV7UserCfg& working)
{
    if (const auto refused = mechsonar::checkUserConfigFile(file))
        return *refused;
    const auto mark = static_cast<std::uint8_t>(file[6]);
    if (mark != working.bytes[6]) {
        std::copy_n(file.begin(), BatV7UserCfg::kSize, working.bytes.begin());
        return UserConfigLoad::Replaced;
    }
    if (mark == kV7LayoutMark && working.u8(BatV7UserCfg::kComBoard) == kV7ComBoard) {
        // Saved before the overwrite, because the keep calls below put these fields back from it.
        // A file with another mark has already returned above, with these fields taken from the
        // file.
        const BatV7UserCfg kept = working;
        std::copy_n(file.begin(), BatV7UserCfg::kSize, working.bytes.begin());
        const auto keep = [&](std::size_t at, std::size_t count) {
            std::copy_n(kept.bytes.begin() + at, count, working.bytes.begin() + at);
        };
        keep(BatV7UserCfg::kUnitSerial, 4);
        keep(BatV7UserCfg::kRunTime, 4);
        keep(BatV7UserCfg::kBlockLength, 2);
        return UserConfigLoad::Replaced;
    }
    return UserConfigLoad::Unchanged;
}

} // namespace bathy
