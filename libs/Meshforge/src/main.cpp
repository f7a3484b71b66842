// Meshforge: converts a STEP file into a ".vlm" model file.
//   Meshforge -i input.stp [-o output.vlm] [-l linear deflection]
// Exit code 0 when the output was written, -1 otherwise.

#include "CommandLine.h"
#include "VlmFile.h"

#include "Meshforge/MeshforgeExports.h"

#include <OSD.hxx>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

void say(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

int convert(const meshforge::ConversionSettings& settings)
{
    STEPSetAllocator(&std::malloc);
    int32_t indexCount = 0;
    int32_t vertexCount = 0;
    uint32_t* indices = nullptr;
    float* vertices = nullptr;
    if (STEPImport(settings.input.c_str(), settings.deflection, &indexCount, &indices, &vertexCount, &vertices) != 0) {
        std::free(indices);
        std::free(vertices);
        return -1;
    }
    const bool written = meshforge::writeVlmFile(settings.output, indices, static_cast<uint32_t>(indexCount), vertices,
                                                 9u * static_cast<uint32_t>(vertexCount));
    std::free(indices);
    std::free(vertices);
    if (!written) {
        say("Unable to open output file '" + settings.output + "'\n" + meshforge::kUsageLine);
        return -1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Damaged files can make the toolkit's STEP translator touch memory it
    // does not hold. With its own signal handlers such a fault becomes one of
    // its exceptions, which the import reports as a failure, instead of
    // ending the process. Floating-point traps stay off, and the signals
    // that ask the program to stop keep their ordinary meaning.
    OSD::SetSignal(Standard_False);
    for (int stop : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        std::signal(stop, SIG_DFL);
    try {
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        meshforge::ConversionSettings settings;
        std::string messages;
        if (!meshforge::parseCommandLine(arguments, settings, messages)) {
            say(messages);
            return -1;
        }
        return convert(settings);
    }
    catch (const std::exception& failure) {
        std::fprintf(stdout, "Meshforge failed: %s\n", failure.what());
        return -1;
    }
}
