/*
 * Supplies devices identified by type and id, a list that finds them by that pair, and a view
 * whose answers are fixed by a ViewTraits value. A test adds devices to the list, builds a view
 * with the traits it needs, and afterwards reads the recorded calls and settings. Devices are
 * shared pointers, so a lookup returns the same object that was added.
 */
#pragma once
// Views, devices and a device list for the controller's tests: plain widgets
// that record what the controller hands them.

#include "views/ViewWidget.h"

#include <boost/property_tree/ptree.hpp>

#include <map>
#include <utility>
#include <vector>

namespace views::fakes {

struct Device : ViewDevice {
    Device(int t, unsigned i) : type(t), id(i) {}
    int deviceType() const override { return type; }
    unsigned deviceId() const override { return id; }
    int type;
    unsigned id;
};

struct DeviceList : ViewDeviceList {
    // Uses find() and not operator[], so a miss returns a null pointer and leaves the map
    // unchanged.
    ViewDevicePtr findDevice(int type, unsigned id) const override
    {
        const auto found = devices.find({type, id});
        return found == devices.end() ? ViewDevicePtr() : found->second;
    }
    // Adding a type and id that are already listed replaces the entry; the earlier device lives on
    // only while someone else holds it.
    ViewDevicePtr add(int type, unsigned id)
    {
        auto device = std::make_shared<Device>(type, id);
        devices[{type, id}] = device;
        return device;
    }
    void add(const ViewDevicePtr& device) { devices[{device->deviceType(), device->deviceId()}] = device; }
    std::map<std::pair<int, unsigned>, ViewDevicePtr> devices;
};

// The defaults describe an ordinary device view that can stand alone, keeps its frame header and
// has no zoom.
struct ViewTraits {
    bool standalone = true;
    bool deviceView = true;
    bool hidesHeader = false;
    bool zoom = false;
};

class View : public ViewWidget {
    Q_OBJECT
public:
    explicit View(ViewTraits traits = {}) : m_traits(traits) { setMinimumSize(40, 40); }
    bool acceptsDevice(const ViewDevicePtr&) override { return true; }
    void addDevice(const ViewDevicePtr& device) override { m_devices.append(device); }
    void saveSettings(boost::property_tree::ptree&) override {}
    void loadSettings(const boost::property_tree::ptree&, const ViewDeviceList&) override {}
    bool hidesFrameHeader() const override { return m_traits.hidesHeader; }
    bool isDeviceView() const override { return m_traits.deviceView; }
    bool isStandaloneView() const override { return m_traits.standalone; }
    bool supportsZoomActions() const override { return m_traits.zoom; }
    void onConnectedToController() override
    {
        // Counted before the signal goes out, so a slot that reads the counter already sees this
        // call.
        ++connectedCalls;
        // Announces itself the way real views do; heard only once connected.
        emit propertyChanged(78, QStringLiteral("announced"));
    }
    void onSetTargetTrackingSettings(tracking::TargetTrackingSettings settings) override
    {
        // Every call appends, so a test can check the order and number of deliveries as well as
        // the last value.
        receivedSettings.push_back(std::move(settings));
    }

    int connectedCalls = 0;
    std::vector<tracking::TargetTrackingSettings> receivedSettings;

private:
    ViewTraits m_traits;
};

// Of the class name the controller looks for among a frame's overlays.
class DeviceSonarWidget : public View {
    Q_OBJECT
public:
    using View::View;
};

} // namespace views::fakes
