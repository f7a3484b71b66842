#pragma once
// The run mode the back end is started in, chosen from the command line's
// mode flags: the first set flag of surface, diver, simulator navigation,
// combined sonar test, remote slave and display broadcast wins; standard
// otherwise.

#include <cstdint>

namespace startup {

std::uint32_t chooseRunMode();

} // namespace startup
