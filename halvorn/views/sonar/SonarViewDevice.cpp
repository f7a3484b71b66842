/*
 * Recovers the model from a layout entry, giving an empty pointer for null or other entry types.
 */
#include "views/sonar/SonarViewDevice.h"

namespace views {

gui::DeviceBasePtr modelOf(const ViewDevicePtr& device)
{
    const auto entry = std::dynamic_pointer_cast<DeviceModelEntry>(device);
    return entry ? entry->model() : gui::DeviceBasePtr();
}

} // namespace views
