#pragma once
// The views' shaders, palettes and font are compiled into a static library;
// the first user registers them, so they are found however the program links.

namespace opengl {

void ensureResources();

} // namespace opengl
