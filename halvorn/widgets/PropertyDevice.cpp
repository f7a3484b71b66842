/*
 * Cross-casts a view device to its property interface; an empty pointer gives null.
 */
#include "widgets/PropertyDevice.h"

#include "views/ViewWidget.h"

namespace widgets {

PropertyDevice* propertiesOf(const std::shared_ptr<views::ViewDevice>& device)
{
    return dynamic_cast<PropertyDevice*>(device.get());
}

} // namespace widgets
