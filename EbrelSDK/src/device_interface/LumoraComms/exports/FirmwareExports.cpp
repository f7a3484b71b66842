// LMRX_* functions of firmware programming and the beam-former modifiers.
#include "LumoraComms/LmrFirmwareExports.h"

#include "exports/NetworkInstance.h"
#include "sonar/SonarFirmware.h"

#include <string>

using lmr::CLmrSonar;
using lmr::theNetwork;
using lmr::withSonar;

namespace {

// Runs firmware programming and the beam-former modifier work through the sonar's firmware object.
// Programming, checking and aborting need software mode 3, which is looked up on each call; in
// other modes they do nothing and still return 1. Calculating modifiers and reading or writing
// their files are not tied to the mode.
bool productionMode() { return theNetwork().softwareMode() == 3; }

} // namespace

LMR_EXPORT uint32_t LMRX_ProgramFPGA(uint32_t id, const char* path, const char* blockName, uint32_t destination)
{
    return withSonar(id, [=](CLmrSonar& s) {
        // A missing path or block name skips the programming. The result is 1 either way, so it
        // does not report how the programming went.
        if (productionMode() && path && blockName)
            s.firmware().programmer().ProgramFPGA(path, blockName, destination);
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_CalculateModifiers(uint32_t id)
{
    return withSonar(id, [](CLmrSonar& s) { return s.firmware().modifiers().CalculateModifiers(); });
}

// Beam weights and channel factors from files for the next modifier
// calculations; 0 for an unknown sonar.
LMR_EXPORT uint32_t LMRX_InitCalibrationValues(uint32_t id, int32_t useFiles, const char* beamWeightsFile,
                                               const char* channelFactorFile)
{
    // Null names become empty strings, because building a std::string from a null pointer is
    // undefined.
    const std::string weights = beamWeightsFile ? beamWeightsFile : "";
    const std::string factors = channelFactorFile ? channelFactorFile : "";
    return withSonar(id, [&](CLmrSonar& s) {
        s.firmware().modifiers().SetFiles(useFiles != 0, weights, factors);
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_CheckModifiers(uint32_t id)
{
    return withSonar(id, [](CLmrSonar& s) {
        // In mode 3 the check decides between 1 and 0. In other modes 1 only means that a sonar
        // was found.
        return productionMode() ? (s.firmware().modifiers().CheckModifiers() ? 1 : 0) : 1;
    });
}

LMR_EXPORT uint32_t LMRX_ProgramModifiers(uint32_t id)
{
    return withSonar(id, [](CLmrSonar& s) {
        return productionMode() ? (s.firmware().modifiers().ProgramModifiers() ? 1 : 0) : 1;
    });
}

LMR_EXPORT uint32_t LMRX_AbortModifierProgramming(uint32_t id)
{
    return withSonar(id, [](CLmrSonar& s) {
        if (productionMode())
            s.firmware().modifiers().AbortModifierProgramming();
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_ReadModifiersFromFile(uint32_t id, const char* path)
{
    return withSonar(id, [=](CLmrSonar& s) {
        // A null path gives 2, which keeps it apart from the 0 of a missing sonar.
        return path ? s.firmware().modifiers().ReadModifiersFromFile(path) : 2;
    });
}

LMR_EXPORT uint32_t LMRX_WriteModifiersToFile(uint32_t id, const char* path)
{
    return withSonar(id, [=](CLmrSonar& s) {
        return path ? s.firmware().modifiers().WriteModifiersToFile(path) : 2;
    });
}
