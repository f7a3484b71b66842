/*
 * Turns a user block into its file image and back by copying raw bytes, so the packed struct's
 * layout is the file format: moving a field changes what existing files mean.
 */
#include "devices/kestrelahrs/panel/KestrelUserBlockFile.h"

#include <QCoreApplication>

#include <cstring>

namespace gui::kestrel {

QByteArray userBlockFileBytes(const KESTRELAHRSUserCfg& block)
{
    QByteArray bytes(kUserBlockFileSize, '\0');
    std::memcpy(bytes.data(), &block, sizeof block);
    return bytes;
}

QString readUserBlockFile(const QByteArray& bytes, KESTRELAHRSUserCfg& block)
{
    // The size is tested first, so the first byte exists and the copy below stays inside the
    // array.
    if (bytes.size() != kUserBlockFileSize)
        return QCoreApplication::translate("DeviceKestrelAHRSProps", "Unexpected file size");
    if (static_cast<std::uint8_t>(bytes[0]) != 0xFF)
        return QCoreApplication::translate("DeviceKestrelAHRSProps", "Invalid UserBBCfg format");
    std::memcpy(&block, bytes.constData(), sizeof block);
    return {};
}

} // namespace gui::kestrel
