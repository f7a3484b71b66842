#pragma once
// Names stored as text in settings records and offered by the panels: where a
// device takes a value from, and the serial output routing's formats, data
// modes and rates. The text of each name is part of the stored settings.

#include <cstddef>
#include <vector>

namespace app::names {

extern const char* const sourceNone;                 // "None"
extern const char* const sourceDefault;              // "Default"
extern const char* const sourceInternal;             // "Internal"
extern const char* const sourceExternal;             // "External"
extern const char* const sourceGpsHeading;           // "GPS Heading"
extern const char* const sourceEnvironmental;        // "Environmental"
extern const char* const sourceVehicleDataManager;   // "vLBV Vehicle Data Manager"
extern const char* const sourceRemoteAddress;        // "Remote IP Address"

// The source list the panels offer, in its order.
const std::vector<const char*>& sourceNames();

constexpr int outputDeviceKinds = 5;
// Formats of a device kind 0-4; kind 4 lists "$PKRVTR" only with the target
// sentence. Empty for any other kind.
std::vector<const char*> outputFormats(int deviceKind, bool offersTargetSentence = false);
// "ASCII", "Hex", "Binary", "CSV" for kinds 0-3; only "Binary" for kind 4.
std::vector<const char*> dataModes(int deviceKind);
const std::vector<const char*>& allDataModes();
const std::vector<const char*>& outputRates();

} // namespace app::names
