#pragma once
// The value types the controller and its node pass through queued signals.

#include "console/CommPortMapping.h"

#include <QMetaType>

Q_DECLARE_METATYPE(rdx::CommPortMapping)

namespace gui {

// Registers them (and the client's and device types) once; any thread.
void registerControllerMetaTypes();

} // namespace gui
