#include "devices/lumora/node/LumoraFamily.h"

#include "framework/base/DeviceFactory.h"
#include "devices/lumora/model/DeviceLumoraFanSource.h"
#include "devices/lumora/model/DeviceLumoraGroup.h"
#include "devices/lumora/model/DeviceLumoraLinks.h"
#include "devices/lumora/node/DeviceLumoraNode.h"
#include "devices/lumora/node/LumoraNodeHookup.h"
#include "devices/lumora/node/LumoraReplayHook.h"

namespace gui {

void registerLumoraFamily()
{
    const auto node = [](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        return new DeviceLumoraNode(device, nodeID);
    };
    // Shown in the sonar view, made by its layout name so that the models do not build on the views.
    const auto sonarView = [](QWidget* parent) { return createViewWidget(QStringLiteral("gl_widget"), parent); };

    DeviceFamily heads;
    heads.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceLumora>(record); };
    heads.makeNode = node;
    heads.makeDefaultView = sonarView;
    heads.makeRenderer = makeDeviceLumoraRenderer;
    registerDeviceFamily({11, 12, 13, 14, 15, 16, 17, 18, 38, 41, 56, 60, 64, 65}, heads);

    DeviceFamily slave;
    slave.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceLumoraSlave>(record); };
    slave.makeNode = node;
    slave.makeDefaultView = sonarView;
    slave.makeRenderer = makeDeviceLumoraRenderer;
    registerDeviceFamily({50}, slave);

    DeviceFamily group;
    group.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceLumoraGroup>(record); };
    group.makeDefaultView = sonarView;
    registerDeviceFamily({47}, group);

    registerLumoraNodeHookup();
    registerLumoraReplayHook();
}

} // namespace gui
