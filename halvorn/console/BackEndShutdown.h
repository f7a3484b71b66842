#pragma once
// For the program's main: stops the back end's worker and waits for it.

namespace console {

// The worker's clean-up reaches other libraries, whose statics end after
// main returns; the program calls this before it returns.
void shutdownBackEnd();

} // namespace console
