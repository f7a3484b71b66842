#pragma once
// Shared by the facility's own sources and its tests; not part of the SDK's headers.

#include "logger/Log.h"
#include "logger/Logger.h"

namespace logger::detail {

inline severity_level toSeverityLevel(Severity severity) { return static_cast<severity_level>(severity); }

// What every initialisation call sets up before it looks at the initialised
// flag: the exception handler, the global attributes and the settings-file
// formatter and filter factories.
void prepareCore();

// Returns the logging core and the facility to their state before any
// initialisation: no sinks, no global attributes, not initialised.
void resetForTests();

// Lets withholdDefaultOutput add its sink again after the core lost it.
void forgetWithheldOutput();

} // namespace logger::detail
