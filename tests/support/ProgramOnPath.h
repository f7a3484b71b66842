#pragma once
// Where a program of that name is on PATH, for a test that runs an outside
// tool; empty when it is not there. Empty entries of PATH are skipped: a
// test never runs a program from whatever folder it was started in.

#include <string>

namespace testsupport {

std::string programOnPath(const std::string& name);

} // namespace testsupport
