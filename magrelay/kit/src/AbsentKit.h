#pragma once
// The back end of a library built without the licensee's kit: nothing is
// found, nothing opens, nothing is written. Scans report their empty result
// at once on the calling thread, so a run ends in a reported failure.

#include "MagrelayKit/KitBackend.h"

namespace magrelay::kit {

class AbsentKit : public KitBackend {
public:
    std::unique_ptr<FieldMapper> createFieldMapper() override;
    std::unique_ptr<DeviceControl> createDeviceControl() override;
};

} // namespace magrelay::kit
