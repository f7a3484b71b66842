#pragma once
// The ".UserBBCfg" file of a digital profiler head's user block: exactly 250
// bytes, the 216-byte block (byte 0 0xFF) followed by 34 zero bytes.
//
// Loading keeps the head's identity of the working copy (the fields at 4
// and 210, the node number at 6 and the CPU serial number at 202) unless the
// user asks to take the file's: a file saved from another head must not
// reprogram this head's node and lose the line to it.

#include "devices/profiler/records/ProfilerUserBlock.h"

#include <QByteArray>
#include <QString>

namespace sbp {

constexpr int kUserConfigFileSize = 250;

QByteArray encodeUserConfigFile(const DigSonPsbpUserCfg& block);

enum class UserConfigLoad {
    Replaced,     // the working copy took the file's block (without its identity unless asked)
    Unchanged,    // a file of the same node that is not the KVT line's default: nothing taken
    WrongSize,    // "Unexpected file size"
    WrongFormat,  // "Invalid UserBBCfg format"
};

// `takeIdentity`: the user asked for the file's node, serial number and identity words too.
UserConfigLoad loadUserConfigFile(const QByteArray& file, DigSonPsbpUserCfg& working, bool takeIdentity = false);
// The message of a refused load; empty for the others.
QString userConfigLoadText(UserConfigLoad result);

} // namespace sbp
