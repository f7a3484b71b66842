#pragma once
// Installs every back-end device family built so far into the controller's
// factory hooks. Programs call it once before the back end starts.

namespace console {

void installDeviceFamilies();

} // namespace console
