#pragma once
// The positioning system's pictures, icons and sounds live in a resource
// compiled into a static library; whoever loads one calls this first so the
// resource is registered however the program was linked.

namespace positioning {

void ensureResources();

} // namespace positioning
