#include "devices/scene/SceneFamily.h"

#include "devices/scene/model/DeviceScene.h"
#include "devices/scene/views/DeviceSceneWidget.h"

#include "devices/base/DeviceFactory.h"
#include "devices/controller/DeviceController.h"

namespace gui {

void registerSceneFamily()
{
    DeviceFamily scene;
    scene.makeDevice = [](const DeviceType& record) -> DeviceBasePtr {
        DeviceController* controller = DeviceController::instance();
        return std::make_shared<DeviceScene>(record, controller ? &controller->deviceList() : nullptr);
    };
    scene.makeDefaultView = [](QWidget* parent) -> QWidget* { return new views::DeviceSceneWidget(parent); };
    registerDeviceFamily({DeviceScene::kTypeId}, scene);
    registerViewWidget(QString::fromLatin1(views::DeviceSceneWidget::kLayoutType),
                       [](QWidget* parent) -> QWidget* { return new views::DeviceSceneWidget(parent); });
}

} // namespace gui
