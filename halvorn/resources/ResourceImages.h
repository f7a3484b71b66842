#pragma once
// The program's pictures (icons, device pictures, the busy animation) live in
// a resource compiled into a static library; whoever loads one calls this
// first so the resource is registered however the program was linked.

namespace resources {

void ensureImages();

} // namespace resources
