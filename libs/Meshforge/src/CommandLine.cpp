#include "CommandLine.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace meshforge {

const char* const kUsageLine = "Meshforge -i {input filename} -o {output filename} -l {linear deflection}\n";

namespace {

bool refuse(std::string& messages, const std::string& message)
{
    messages = message + kUsageLine;
    return false;
}

// The leading decimal number of the text; 0 when it starts with none.
double leadingNumber(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

} // namespace

bool parseCommandLine(const std::vector<std::string>& arguments, ConversionSettings& settings, std::string& messages)
{
    if (arguments.size() < 2)
        return refuse(messages, "");
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        const std::string& option = arguments[i];
        if (option != "-i" && option != "-o" && option != "-l")
            return refuse(messages, "Invalid parameter '" + option + "'\n");
        if (i + 1 == arguments.size())
            break;   // an option given last without its value has no effect
        const std::string& value = arguments[i + 1];
        if (option == "-i") {
            struct stat status;
            if (::stat(value.c_str(), &status) != 0)
                return refuse(messages, "Cannot access input file '" + value + "'\n");
            settings.input = value;
        }
        else if (option == "-o") {
            settings.output = value;
        }
        else {
            // A tessellation needs a positive, finite deflection: zero, text
            // that is no number, negative values and values that vanish in
            // single precision are all refused.
            const float deflection = static_cast<float>(leadingNumber(value));
            if (!(deflection > 0.0f) || !std::isfinite(deflection))
                return refuse(messages, "Invalid linear deflection '" + value + "'\n");
            settings.deflection = deflection;
        }
    }
    if (settings.input.empty())
        return refuse(messages, "");
    if (settings.output.empty())
        settings.output = std::filesystem::path(settings.input).replace_extension(".vlm").string();
    return true;
}

} // namespace meshforge
