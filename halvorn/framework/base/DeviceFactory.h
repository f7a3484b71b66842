#pragma once
// The one place where a device type id or a view name becomes an object of a
// concrete class. Each device family registers what it builds for its type
// ids (device, client node, properties panel, main renderer, default view)
// and its view names; a type or name nobody registered gives nothing, with a
// logged message for devices. GUI thread only.

#include "framework/base/DeviceBase.h"

#include "gui/ClientTypes.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

class QWidget;

namespace views {
class DeviceSceneCamera;
class DeviceSceneRendererBase;
}

namespace gui {

class ClientNode;

struct DeviceFamily {
    std::function<DeviceBasePtr(const DeviceType& record)> makeDevice;
    // A new node owned by the caller; may be empty when the family has no node.
    std::function<ClientNode*(const DeviceBasePtr& device, rdx::UInt16 nodeID)> makeNode;
    std::function<QWidget*(const DeviceBasePtr& device, QWidget* parent)> makePanel;
    std::function<QObject*(const DeviceBasePtr& device)> makeRenderer;
    // The device's sub-renderer in the 3-D scene; may give an empty pointer.
    std::function<std::shared_ptr<views::DeviceSceneRendererBase>(const DeviceBasePtr& device)> makeSceneRenderer;
    // A scene camera that follows the device; may give an empty pointer.
    std::function<std::shared_ptr<views::DeviceSceneCamera>(const DeviceBasePtr& device, const DeviceBasePtr& scene)>
        makeFollowCamera;
    std::function<QWidget*(QWidget* parent)> makeDefaultView;
    // Appended to the name device pickers show (the GPS name of a GPS).
    std::function<QString(const DeviceBasePtr& device)> pickerSuffix;
    // Whether the unit has identified itself as an AHRS unit (a compass that
    // delivers raw attitude data); such an auxiliary compass is not removed.
    std::function<bool(const DeviceBasePtr& device)> identifiedAsAhrs;
};

// Replaces what is registered for each of the type ids.
void registerDeviceFamily(std::initializer_list<int> typeIds, const DeviceFamily& family);
// Sets the follow-camera maker of each of the type ids, keeping the rest of
// what is registered for them (the cameras build on the models, not the reverse).
void registerFollowCamera(std::initializer_list<int> typeIds, decltype(DeviceFamily::makeFollowCamera) make);
// The same for the 3-D scene renderer.
void registerSceneRenderer(std::initializer_list<int> typeIds, decltype(DeviceFamily::makeSceneRenderer) make);
// Sets the properties-panel maker of each of the type ids, keeping the rest
// of what is registered for them (the panels build on the models).
void registerPropertiesPanel(std::initializer_list<int> typeIds, decltype(DeviceFamily::makePanel) make);
// The same for the view the grid opens for a new device (the views build on the models).
void registerDefaultView(std::initializer_list<int> typeIds, decltype(DeviceFamily::makeDefaultView) make);
void registerViewWidget(const QString& name, std::function<QWidget*(QWidget* parent)> make);
// Forgets every registration (tests).
void clearDeviceFamilies();

// A new model of the type, let go on its own thread wherever its last holder is (see ReleasedAtHome.h).
DeviceBasePtr createDevice(int typeId);
ClientNode* createClientNode(const DeviceBasePtr& device, rdx::UInt16 nodeID);
QWidget* createPropertiesPanel(const DeviceBasePtr& device, QWidget* parent);
QObject* createDeviceRenderer(const DeviceBasePtr& device);
std::shared_ptr<views::DeviceSceneRendererBase> createSceneRenderer(const DeviceBasePtr& device);
std::shared_ptr<views::DeviceSceneCamera> createFollowCamera(const DeviceBasePtr& device, const DeviceBasePtr& scene);
QWidget* createViewWidget(const QString& name, QWidget* parent);
QWidget* createDeviceWidget(int typeId, QWidget* parent);
QString deviceDisplayName(const DeviceBasePtr& device);
bool identifiedAsAhrs(const DeviceBasePtr& device);

bool canShowInScene(int typeId);
bool canShowOnChart(int typeId);
bool isSonarViewType(int typeId);
bool hasDeviceViews(int typeId);
bool isLumora360Pair(int a, int b);
// Qt anchor points: left 0, right 2, top 3, bottom 5.
bool defaultOverlayPlacement(int typeId, int& horizontal, int& vertical, int& edge);

} // namespace gui
