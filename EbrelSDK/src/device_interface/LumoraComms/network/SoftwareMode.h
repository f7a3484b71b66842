#pragma once
#include <cstdint>

namespace lmr {
// "Quill" 1, "Driftline" 2, "DriftlineC" 4, "Prod" 3, "QuillC" 5; anything else 1.
int32_t softwareModeFromName(const char* name);
} // namespace lmr
