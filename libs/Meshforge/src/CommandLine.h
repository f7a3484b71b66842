#pragma once
// The converter's command line: -i input, -o output, -l linear deflection.

#include <string>
#include <vector>

namespace meshforge {

struct ConversionSettings {
    std::string input;
    std::string output;   // the input with ".vlm" when not given
    float deflection = 1.0f;
};

extern const char* const kUsageLine;

// True with the settings; false with the messages to write (ending in the
// usage line).
bool parseCommandLine(const std::vector<std::string>& arguments, ConversionSettings& settings, std::string& messages);

} // namespace meshforge
