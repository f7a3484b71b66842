#pragma once
// Loading a record never lets an error out into the program: whatever a load
// raises (a project that exhausts memory, for instance) is logged, and the
// record keeps the values it had read so far.

#include <functional>

namespace devset {

void guardedLoad(const char* what, const std::function<void()>& load) noexcept;

} // namespace devset
