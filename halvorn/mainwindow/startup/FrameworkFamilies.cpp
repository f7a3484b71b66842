/*
 * Hands each device family's factories and views to the registries at start-up, and links the
 * families to the DeviceController without their having to reach for it themselves. The link is
 * made of closures: some answer questions (which devices are listed, which node a device has,
 * which ports are taken), others connect a device to the controller's signals. In the code here
 * the controller is looked up only inside those closures, at the time they run, and each falls
 * back to a plain answer when there is none. A second group of helpers finds the vehicle that
 * carries an imaging sonar, for the follow camera and for the chart and scene drawing.
 */
#include "mainwindow/startup/FrameworkFamilies.h"

#include "devices/altimeter/model/AltimeterFamily.h"
#include "devices/kestrelahrs/model/KestrelAhrsFamily.h"
#include "devices/annotate/model/DeviceAnnotate.h"
#include "devices/annotate/node/DeviceAnnotateNode.h"
#include "devices/bathy/BathyFamily.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceTypeIds.h"
#include "devices/camera/CameraFamily.h"
#include "devices/camera/panel/DeviceCameraProps.h"
#include "gui/ClientNode.h"
#include "framework/controller/DeviceController.h"
#include "devices/global/model/DeviceGlobal.h"
#include "devices/compass/model/CompassFamily.h"
#include "devices/global/node/DeviceGlobalNode.h"
#include "devices/depth/model/DepthFamily.h"
#include "devices/gps/model/GpsFamily.h"
#include "devices/sensorhub/model/SensorHubFamily.h"
#include "devices/sonar3d/model/Sonar3DFamily.h"
#include "devices/gps/panel/DeviceGpsProps.h"
#include "devices/gps/render/DeviceGpsRenderer.h"
#include "devices/gps/views/DeviceGpsWidget.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/node/LumoraFamily.h"
#include "mainwindow/startup/ViewTypes.h"
#include "devices/annotate/views/DeviceAnnotateWidget.h"
#include "devices/chart/views/ChartFamily.h"
#include "devices/mechanical/views/MechanicalSonarGui.h"
#include "devices/positioning/views/PositioningFamily.h"
#include "devices/profiler/model/DeviceSubBottomProfiler.h"
#include "devices/profiler/model/SubBottomProfilerFamily.h"
#include "devices/profiler/panel/DeviceSubBottomProfilerProps.h"
#include "devices/profiler/views/SubBottomProfilerViews.h"
#include "views/scene/FollowCamera.h"
#include "devices/lumora/views/LumoraPlaces.h"
#include "devices/lumora/views/widgets/LumoraAcousticZoomWidget.h"
#include "devices/vehicle/model/VehicleFamily.h"
#include "devices/scene/SceneFamily.h"
#include "devices/scene/model/DeviceScene.h"
#include "devices/vehicle/views/DeviceVehicleWidget.h"

#include <utility>
#include <vector>

namespace gui {

namespace {

// Every device of the list with its client node, null where it has none.
std::vector<std::pair<DeviceBasePtr, ClientNodePtr>> listedDevicesWithNodes()
{
    std::vector<std::pair<DeviceBasePtr, ClientNodePtr>> listed;
    DeviceController* controller = DeviceController::instance();
    // With no controller the result is an empty list, so the camera and vehicle closures built on
    // this need no check of their own.
    if (!controller)
        return listed;
    for (const DeviceBasePtr& device : controller->deviceList().devices())
        listed.emplace_back(device, controller->getClientNode(device));
    return listed;
}

// Builds the closure through which cameras see the device list. It captures nothing and reads the
// controller afresh at each call, so it may outlive this function and reports the devices listed
// at that moment.
CameraSurroundings cameraSurroundings()
{
    CameraSurroundings surroundings;
    surroundings.listedDevices = [] {
        std::vector<CameraSurroundings::ListedDevice> listed;
        for (const auto& [device, node] : listedDevicesWithNodes()) {
            CameraSurroundings::ListedDevice entry;
            entry.device = device;
            // A device without a client node is still listed; its nodeId then keeps the default
            // given by ListedDevice.
            if (node)
                entry.nodeId = node->nodeID();
            listed.push_back(entry);
        }
        return listed;
    };
    return surroundings;
}

// Gives vehicles the same live device list as cameras get, plus the ports in use. Both closures
// are evaluated when called, not when the family is registered.
VehicleSurroundings vehicleSurroundings()
{
    VehicleSurroundings surroundings;
    surroundings.listedDevices = [] {
        std::vector<VehicleSurroundings::ListedDevice> listed;
        for (const auto& [device, node] : listedDevicesWithNodes()) {
            VehicleSurroundings::ListedDevice entry;
            entry.device = device;
            // hasNode is set together with nodeId, so a reader can tell a real node number from
            // the default left on a device that has no node.
            if (node) {
                entry.nodeId = node->nodeID();
                entry.hasNode = true;
            }
            listed.push_back(entry);
        }
        return listed;
    };
    // Without a controller no port counts as taken: the list is empty.
    surroundings.portsInUse = [] {
        const DeviceController* controller = DeviceController::instance();
        return controller ? controller->secondPorts() : QStringList();
    };
    return surroundings;
}

// Passes three things to the vehicle family: its surroundings, a test for live data, and a hook
// that connects a vehicle to the controller.
void registerVehicles()
{
    registerVehicleFamily(
        vehicleSurroundings(),
        [] {
            const DeviceController* controller = DeviceController::instance();
            // A missing controller counts as live; only a controller that is present and says
            // otherwise makes this false.
            return !controller || controller->liveData();
        },
        [](const std::shared_ptr<DeviceVehicle>& vehicle) {
            DeviceController* controller = DeviceController::instance();
            if (!controller)
                return;
            // The bare pointer serves as the receiver: Qt drops these connections when the vehicle
            // is destroyed. Capturing the shared pointer in a connected closure would instead keep
            // the vehicle alive.
            DeviceVehicle* v = vehicle.get();
            QObject::connect(&controller->deviceList(), &DeviceList::DeviceAdded, v, &DeviceVehicle::onDeviceAdded);
            // Vehicles follow removals as well as additions, unlike the cameras and profilers
            // connected further down.
            QObject::connect(&controller->deviceList(), &DeviceList::DeviceRemoved, v, &DeviceVehicle::deviceListChanged);
            QObject::connect(controller, &DeviceController::clientNodeAdded, v, &DeviceVehicle::onNodeAdded);
            QObject::connect(controller, &DeviceController::genericNodeConnected, v,
                             &DeviceVehicle::onGenericNodeAdded);
        });
}

// The first vehicle of the scene whose imaging-sonar source names the sonar:
// a vehicle that is not in the scene carries nothing there.
std::shared_ptr<DeviceVehicle> carrierOf(const QString& key, const DeviceBasePtr& sceneDevice)
{
    const auto* scene = dynamic_cast<const DeviceScene*>(sceneDevice.get());
    // This also covers a null scene, since a dynamic_cast of a null pointer gives null; callers
    // may pass an expired scene without checking.
    if (!scene)
        return nullptr;
    for (const DeviceBasePtr& device : scene->sceneDevices()) {
        auto vehicle = std::dynamic_pointer_cast<DeviceVehicle>(device);
        if (!vehicle)
            continue;
        const QString source = QString::fromStdString(vehicle->settings().lumoraSource);
        // The empty and "None" tests come before the comparison's verdict, so a vehicle with no
        // source chosen never matches, even if the key itself is empty or "None". For key "B7" and
        // vehicles with sources "None", "B7" and "B7" in scene order, the second one is returned.
        if (source.isEmpty() || source == QLatin1String("None") || source != key)
            continue;
        return vehicle;
    }
    return nullptr;
}

// Takes a snapshot of the carrier's position and angles at the moment of the call. No value means
// that no vehicle in the scene names this sonar, which is different from a pose of zeros.
std::optional<opengl::CarrierPose> sonarCarrier(const QString& key, const DeviceBasePtr& sceneDevice)
{
    const std::shared_ptr<DeviceVehicle> vehicle = carrierOf(key, sceneDevice);
    if (!vehicle)
        return std::nullopt;
    opengl::CarrierPose pose;
    pose.scenePosition = vehicle->getScenePosition().xyz();
    pose.heading = vehicle->heading();
    pose.pitch = vehicle->pitch();
    pose.roll = vehicle->roll();
    return pose;
}

// A sonar's follow camera orbits the vehicle that carries it, where the scene
// draws the sonar; a sonar on no vehicle is placed by its own fixes.
std::shared_ptr<views::DeviceSceneCamera> sonarFollowCamera(const DeviceBasePtr& device, const DeviceBasePtr& scene)
{
    auto* sonar = dynamic_cast<DeviceLumora*>(device.get());
    if (!sonar)
        return nullptr;
    // The pose closure holds the device and the scene weakly, so it does not by itself keep either
    // alive; each call locks them again.
    const std::weak_ptr<DeviceBase> followed = device;
    const std::weak_ptr<DeviceBase> inScene = scene;
    // The carrier is searched for at every call and not remembered, so a change of a vehicle's
    // source setting or of the scene's devices shows in the next pose.
    const auto pose = [followed, inScene]() -> std::optional<views::FollowCamera::Pose> {
        const DeviceBasePtr target = followed.lock();
        if (!target)
            return std::nullopt;
        // The key is the suffix of the sonar's display name, and it must equal the vehicle's
        // source setting exactly for the two to be paired.
        const std::shared_ptr<DeviceVehicle> vehicle =
            carrierOf(target->labelSuffix(target->displayName(false)), inScene.lock());
        if (!vehicle)
            return std::nullopt;
        return views::FollowCamera::Pose{vehicle->rotation(), vehicle->getScenePosition()};
    };
    return std::make_shared<views::FollowCamera>(device, scene, pose);
}

} // namespace

void registerFrameworkFamilies()
{
    DeviceFamily annotate;
    annotate.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceAnnotate>(record); };
    // The node is returned as a bare pointer; nothing here keeps or deletes it, so ownership
    // passes out with the return value.
    annotate.makeNode = [](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        return new DeviceAnnotateNode(device, nodeID);
    };
    annotate.makeDefaultView = [](QWidget* parent) -> QWidget* { return new views::DeviceAnnotateWidget(parent); };
    registerDeviceFamily({TypeAnnotate}, annotate);

    // No default view maker is set for this family, unlike the annotation family above.
    DeviceFamily global;
    global.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceGlobal>(record); };
    global.makeNode = [](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        return new DeviceGlobalNode(device, nodeID);
    };
    registerDeviceFamily({TypeGlobal}, global);

    registerGpsFamily(
        [] {
            DeviceController* controller = DeviceController::instance();
            return controller ? controller->deviceList().devices() : std::vector<DeviceBasePtr>();
        },
        [](const DeviceBasePtr& device) {
            const DeviceController* controller = DeviceController::instance();
            const ClientNodePtr node = controller ? controller->getClientNode(device) : ClientNodePtr();
            // kUnboundNode stands for both cases, no controller and a device without a node.
            return node ? node->nodeID() : kUnboundNode;
        },
        [](const std::shared_ptr<DeviceGps>& gps) {
            if (DeviceController* controller = DeviceController::instance())
                QObject::connect(controller, &DeviceController::clientNodeAdded, gps.get(), &DeviceGps::onNodeAdded);
        });
    views::registerGpsViews();
    gpspanel::registerGpsPanel();
    gpsrender::registerGpsChartRenderers();
    registerChartFamily();
    registerCompassFamily([](const DeviceBasePtr& sonar, bool vertical, bool clockwise) {
        // The compass passes the sonar as a base pointer; a null one or one of another type is
        // ignored.
        if (auto* lumora = dynamic_cast<DeviceLumora*>(sonar.get()))
            lumora->snapMountingAngle(vertical, clockwise);
    });
    registerAltimeterFamily();
    registerKestrelAhrsFamily();
    registerDepthFamily();
    registerSonar3DFamily();
    registerBathyFamily([] {
        std::vector<std::uint32_t> ids;
        if (DeviceController* controller = DeviceController::instance())
            for (const DeviceBasePtr& device : controller->deviceList().devices())
                if (device)
                    ids.push_back(device->getDeviceID());
        return ids;
    });
    registerCameraFamily(cameraSurroundings(), [](const std::shared_ptr<DeviceCamera>& camera) {
        DeviceController* controller = DeviceController::instance();
        if (!controller)
            return;
        DeviceCamera* c = camera.get();
        QObject::connect(&controller->deviceList(), &DeviceList::DeviceAdded, c, &DeviceCamera::onDeviceAdded);
        QObject::connect(controller, &DeviceController::clientNodeAdded, c, &DeviceCamera::onNodeAdded);
        QObject::connect(controller, &DeviceController::genericNodeConnected, c, &DeviceCamera::onGenericNodeAdded);
    });
    registerCameraPanel();

    registerSensorHubFamily([](const std::string& name, std::uint16_t& number) {
        const DeviceController* controller = DeviceController::instance();
        // Without a controller this returns false and leaves number as the caller set it, so
        // number should be read only after a true result.
        return controller && controller->findPortNumber(name, number);
    });

    registerLumoraFamily();
    registerVehicles();
    ::vehicle::registerDeviceVehicleWidget();
    views::registerMechanicalSonarGui();
    // The views are registered first: registerSubBottomProfilerViews() is an argument of this
    // call, so it has run before the family's own registration begins, and its result is passed
    // in.
    registerSubBottomProfilerFamily([](const std::shared_ptr<DeviceSubBottomProfiler>& profiler) {
        DeviceController* controller = DeviceController::instance();
        if (!controller)
            return;
        DeviceSubBottomProfiler* p = profiler.get();
        QObject::connect(&controller->deviceList(), &DeviceList::DeviceAdded, p, &DeviceSubBottomProfiler::onDeviceAdded);
        QObject::connect(controller, &DeviceController::clientNodeAdded, p, &DeviceSubBottomProfiler::onNodeAdded);
        QObject::connect(controller, &DeviceController::genericNodeConnected, p,
                         &DeviceSubBottomProfiler::onGenericNodeAdded);
    }, registerSubBottomProfilerViews());
    registerPropertiesPanel({DeviceSubBottomProfiler::kTypeId}, [](const DeviceBasePtr& device, QWidget* parent) -> QWidget* {
        auto model = std::dynamic_pointer_cast<DeviceSubBottomProfiler>(device);
        // A device of another type yields no panel, so whoever asks for one has to accept null.
        return model ? new DeviceSubBottomProfilerProps(model, parent) : nullptr;
    });
    registerPositioningFamily();
    // The scene camera that follows an imaging sonar head.
    registerFollowCamera({11, 12, 13, 14, 15, 16, 17, 18, 38, 41, 50, 56, 60, 64, 65},
                         &sonarFollowCamera);
    // Takes the plain function, which looks the carrier up by key at each call, by the same
    // carrierOf rule as the follow camera; both therefore agree on which vehicle carries a sonar.
    views::registerLumoraChartAndScene(&sonarCarrier);
    registerSceneFamily();
    views::registerViewTypes();
    widgets::registerLumoraAcousticZoomWidget();
}

} // namespace gui
