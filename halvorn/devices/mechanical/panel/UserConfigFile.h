#pragma once
// The ".UserBBCfg" file of a scanning-sonar head's user configuration: 250
// bytes, the record (186 bytes of an older-design head's, 238 of a digital
// head's) followed by zeros. Loading checks the file's size and first byte
// and decides by the record kinds (byte 6) what replaces the working copy.

#include "devices/mechanical/records/UserBlocks.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace mechsonar {

constexpr int kUserConfigFileSize = 250;

QByteArray encodeUserConfigFile(const SonUserCfg& record);
QByteArray encodeUserConfigFile(const DigSonUserCfg& record);

enum class UserConfigLoad {
    Replaced,         // the working copy took the file's record (or all of it but the kept fields)
    Unchanged,        // the file is of the working copy's own kind: nothing replaced
    WrongSize,        // "Unexpected file size"
    WrongFormat,      // "Invalid UserBBCfg format"
    OlderDesignFile,  // a digital load of an older-design head's file: refused
};

// The file's bytes into the working copy by the replacement rules.
UserConfigLoad loadUserConfigFile(const QByteArray& file, SonUserCfg& working);
UserConfigLoad loadUserConfigFile(const QByteArray& file, DigSonUserCfg& working);

} // namespace mechsonar
