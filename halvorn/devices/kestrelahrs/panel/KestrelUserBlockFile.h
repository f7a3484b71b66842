#pragma once
// The unit's .UserBBCfg file: exactly 250 bytes, the 61 bytes of a user
// block (first byte 0xFF) followed by 189 zero bytes.

#include "devices/kestrelahrs/records/KestrelAhrsRecords.h"

#include <QByteArray>
#include <QString>

namespace gui::kestrel {

constexpr int kUserBlockFileSize = 250;

QByteArray userBlockFileBytes(const KESTRELAHRSUserCfg& block);
// The error text of a refused file ("Unexpected file size", "Invalid UserBBCfg
// format"); empty when `block` was filled. A refused file leaves `block` as it was.
QString readUserBlockFile(const QByteArray& bytes, KESTRELAHRSUserCfg& block);

} // namespace gui::kestrel
