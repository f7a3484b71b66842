#pragma once
// The ".UserBBCfg" file of a bathymetric sensor's user block: 250 bytes, the
// older sensor's block whole or the V7 block followed by zeros, through the
// scanning sonar's file checks. Loading decides by the layout marks (byte 6)
// what replaces the edit copy.

#include "devices/bathy/records/BathyRecords.h"

#include "devices/mechanical/panel/UserConfigFile.h"

#include <QByteArray>

namespace bathy {

QByteArray encodeUserConfigFile(const BatUserCfg& block);
QByteArray encodeUserConfigFile(const BatV7UserCfg& block);

mechsonar::UserConfigLoad loadUserConfigFile(const QByteArray& file, BatUserCfg& working);
// A V7 file of the same mark into a V7 COM board's copy keeps the copy's unit
// serial number, run time and block length.
mechsonar::UserConfigLoad loadUserConfigFile(const QByteArray& file, BatV7UserCfg& working);

} // namespace bathy
