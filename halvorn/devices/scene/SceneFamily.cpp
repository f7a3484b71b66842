/*
 * Hands the view framework the makers for one device type, gathered in a single family record, and
 * offers the view maker a second time under its layout name. Control comes back here only when the
 * framework calls one of the lambdas.
 */
#include "devices/scene/SceneFamily.h"

#include "devices/scene/model/DeviceScene.h"
#include "devices/scene/panel/DeviceSceneProps.h"
#include "devices/scene/views/DeviceSceneWidget.h"

#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceController.h"

namespace gui {

void registerSceneFamily()
{
    DeviceFamily scene;
    scene.makeDevice = [](const DeviceType& record) -> DeviceBasePtr {
        DeviceController* controller = DeviceController::instance();
        // Without a controller the scene gets a null device list and so follows no removals.
        return std::make_shared<DeviceScene>(record, controller ? &controller->deviceList() : nullptr);
    };
    scene.makePanel = [](const DeviceBasePtr& device, QWidget* parent) -> QWidget* {
        auto model = std::dynamic_pointer_cast<DeviceScene>(device);
        // A device of another class fails the cast and gets no panel.
        return model ? new DeviceSceneProps(model, parent) : nullptr;
    };
    scene.makeDefaultView = [](QWidget* parent) -> QWidget* { return new views::DeviceSceneWidget(parent); };
    registerDeviceFamily({DeviceScene::kTypeId}, scene);
    registerViewWidget(QString::fromLatin1(views::DeviceSceneWidget::kLayoutType),
                       [](QWidget* parent) -> QWidget* { return new views::DeviceSceneWidget(parent); });
}

} // namespace gui
