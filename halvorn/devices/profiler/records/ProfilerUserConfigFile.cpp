/*
 * Converts a digital user block to its fixed-size file image and merges such an image back. A load
 * checks the size before it touches a byte, then the marker, then the node, and assembles the
 * result in a local block, so a refused file leaves the working copy as it was.
 */
#include "devices/profiler/records/ProfilerUserConfigFile.h"

#include <algorithm>

namespace sbp {

namespace {

constexpr std::size_t kNodeNumber = 6;
constexpr std::size_t kBoardType = 46;
constexpr std::uint8_t kDefaultNode = 15;
constexpr std::uint8_t kKvtBoard = 1;
// The identity fields: offset and width.
constexpr std::pair<std::size_t, std::size_t> kIdentity[] = {{4, 2}, {kNodeNumber, 1}, {202, 4}, {210, 4}};

} // namespace

QByteArray encodeUserConfigFile(const DigSonPsbpUserCfg& block)
{
    QByteArray file(kUserConfigFileSize, '\0');
    std::copy(block.bytes.begin(), block.bytes.end(), file.begin());
    return file;
}

UserConfigLoad loadUserConfigFile(const QByteArray& file, DigSonPsbpUserCfg& working, bool takeIdentity)
{
    if (file.size() != kUserConfigFileSize)
        return UserConfigLoad::WrongSize;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.constData());
    if (bytes[0] != 0xFF)
        return UserConfigLoad::WrongFormat;
    const bool otherNode = bytes[kNodeNumber] != working.bytes[kNodeNumber];
    // The board type comes from the working copy, not the file: a file for node 15 is taken by a
    // node 15 head with board type 1.
    const bool kvtDefault = !otherNode && bytes[kNodeNumber] == kDefaultNode && working.bytes[kBoardType] == kKvtBoard;
    if (!otherNode && !kvtDefault)
        return UserConfigLoad::Unchanged;
    DigSonPsbpUserCfg loaded;
    std::copy_n(bytes, DigSonPsbpUserCfg::kSize, loaded.bytes.begin());
    for (const auto& [offset, width] : kIdentity) {
        // In the default case both nodes are already 15, so the other three fields stay the head's
        // own even with takeIdentity.
        const bool keep = !takeIdentity || (kvtDefault && offset != kNodeNumber);
        if (keep)
            std::copy_n(working.bytes.begin() + offset, width, loaded.bytes.begin() + offset);
    }
    working = loaded;
    return UserConfigLoad::Replaced;
}

QString userConfigLoadText(UserConfigLoad result)
{
    switch (result) {
    case UserConfigLoad::WrongSize: return QStringLiteral("Unexpected file size");
    case UserConfigLoad::WrongFormat: return QStringLiteral("Invalid UserBBCfg format");
    default: return QString();
    }
}

} // namespace sbp
