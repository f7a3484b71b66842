#pragma once
// An altimeter reading as a sensor device publishes it in its data message
// (data kind 9): the altimeter data record.

#include "vqf/SensorDataRecords.h"

#include <cstdint>

namespace console {

using AltimeterReading = VQF::AltimeterDataRecord;

constexpr uint8_t kAltimeterReadingKind = 9;

} // namespace console
