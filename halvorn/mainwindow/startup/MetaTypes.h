#pragma once
// Registers the program's value types with Qt's meta-type system under their
// names, so queued connections and QVariant can carry them. Runs once, first
// thing in main; later calls find the types registered. Each subsystem adds the
// types it owns here as they come into the program.

namespace app {

void registerMetaTypes();

} // namespace app
