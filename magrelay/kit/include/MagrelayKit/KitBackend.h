#pragma once
// Where the bridge gets its kit from. The library is built against one back
// end: the licensee's kit when it was found at configure time, otherwise the
// absent kit, whose every operation fails (a scan finds nothing). A program
// may install another back end (the tests' scripted kit) before it creates
// a bridge object; the back end must outlive every bridge object made from it.

#include "MagrelayKit/DeviceControl.h"
#include "MagrelayKit/FieldMapper.h"

#include <chrono>
#include <memory>

namespace magrelay::kit {

// How long the bridge waits for the mapper's notifications; how long they
// take is the kit's matter, so the back end says.
struct TimeLimits {
    std::chrono::milliseconds scan{10000};
    std::chrono::milliseconds processing{300000};
};

class MAGRELAY_EXPORT KitBackend {
public:
    virtual ~KitBackend() = default;
    virtual std::unique_ptr<FieldMapper> createFieldMapper() = 0;
    virtual std::unique_ptr<DeviceControl> createDeviceControl() = 0;
    virtual TimeLimits timeLimits() const { return {}; }
};

// Installs `backend` (null: the built-in one) and returns the one it replaced.
MAGRELAY_EXPORT KitBackend* installKitBackend(KitBackend* backend);
KitBackend& currentKitBackend();

} // namespace magrelay::kit
