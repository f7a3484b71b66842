/*
 * Builds devices straight from a made-up type record, with no catalogue lookup, so a test picks
 * type and id itself; plainDevice and makeScene both get their record from typeRecord.
 */
#pragma once
// Plain devices of a given type and id for the scene's tests.

#include "framework/base/DeviceBase.h"
#include "framework/base/DeviceType.h"
#include "devices/scene/model/DeviceScene.h"

#include <memory>

namespace scenetest {

inline gui::DeviceType typeRecord(int typeId)
{
    return gui::DeviceType(typeId, QStringLiteral("Type %1").arg(typeId), QStringLiteral("Test"), QString(), 1, 1, 8);
}

inline gui::DeviceBasePtr plainDevice(int typeId, unsigned id)
{
    auto device = std::make_shared<gui::DeviceBase>(typeRecord(typeId));
    device->setDeviceID(id);
    return device;
}

inline std::shared_ptr<gui::DeviceScene> makeScene(gui::DeviceList* list = nullptr)
{
    auto scene = std::make_shared<gui::DeviceScene>(typeRecord(gui::DeviceScene::kTypeId), list);
    // Each scene made here has id 1, however many a test creates.
    scene->setDeviceID(1);
    return scene;
}

} // namespace scenetest
