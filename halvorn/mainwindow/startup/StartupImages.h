#pragma once
// The splash picture and the window icon live in a resource compiled into
// the start-up library; call this before loading them so the resource is
// registered however the program was linked.

namespace startup {

void ensureStartupImages();

} // namespace startup
