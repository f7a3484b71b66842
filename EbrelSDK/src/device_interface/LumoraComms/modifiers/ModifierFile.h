#pragma once
// The modifier text file: per set its address ("%X"), its length ("%d"),
// then each byte as one character followed by a line end. The reader takes
// exactly one character per byte, so bytes that are white space or line
// ends survive the round trip.

#include "modifiers/LumoraModifiers.h"

#include <array>
#include <string>

namespace lmr {

namespace modifierfile {
constexpr int Written = 1;
constexpr int NotOpened = 2;
constexpr int WriteFailed = 3;
constexpr int FormatError = 4;
// Longest set a file may give: the largest coefficient memory of a head.
constexpr long MaxSetLength = 64L * 1024 * 1024;
} // namespace modifierfile

using ModifierSets = std::array<ModifierSet, CLumoraModifiers::MaxFlashSets>;

// Writes the sets from the first while they hold data.
int writeModifierFile(const std::string& path, const ModifierSets& sets);
// Reads into sets (those after the last one read keep their contents).
// Returns Written (1) when at least one set was read.
int readModifierFile(const std::string& path, ModifierSets& sets);

} // namespace lmr
