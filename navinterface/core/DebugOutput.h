#pragma once
// The single-line diagnostics of the library, through the logging facility
// (system channel, debug severity).

#include <string>

namespace zephalnav {

void debugOutput(const std::string& line);

// printf-style convenience for the fixed diagnostic texts.
void debugOutputF(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace zephalnav
