#pragma once
// Process settings every fuzz target of this library starts from.

namespace lmr::fuzz {

// Turns off the logging core and FFmpeg's own log lines (a fuzzer's inputs
// would fill the output with them), and drops a frame key setting from the
// environment so that the built-in test key, which the seeds use, holds.
void quietProcess();

} // namespace lmr::fuzz
