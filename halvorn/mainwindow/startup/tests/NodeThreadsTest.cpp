// Every family's client node lives on the console thread and ends there,
// while its model on the GUI thread goes on asking it for things (the
// imaging sonar's has a test of its own). The client removes the node as the
// device controller asks it to, and the node's links with its model are cut
// on the model's thread before the node ends: nothing of them is left behind
// (the test build's leak check fails the program otherwise).

#include "gui/tests/ClientFixture.h"

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceStatus.h"
#include "framework/base/DeviceTypeIds.h"
#include "devices/bathy/model/DeviceBathy.h"
#include "devices/camera/model/DeviceCamera.h"
#include "framework/generic/DeviceGeneric.h"
#include "devices/global/model/DeviceGlobal.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/modem/DeviceZephalModem.h"
#include "devices/profiler/model/DeviceSubBottomProfiler.h"
#include "devices/sensorhub/model/DeviceTidewell.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "mainwindow/startup/MetaTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace gui;

namespace {

class FamilyNodeThreads : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // What the program's models send their nodes, queued as the program queues it.
        app::registerMetaTypes();
        registerFrameworkFamilies();
    }
    void TearDown() override
    {
        clearDeviceFamilies();
        ClientFixture::TearDown();
    }
};

template <typename Model>
Model& as(DeviceBase& device)
{
    auto* model = dynamic_cast<Model*>(&device);
    if (!model)
        throw std::logic_error("the family's model is not of the class its row names");
    return *model;
}

} // namespace

TEST_F(FamilyNodeThreads, ANodeRemovedWhileItsModelAsksEndsWithoutLeavingItsLinksBehind)
{
    struct Case {
        const char* family;
        int typeId;
        // Emits one of the model's requests that its node takes.
        std::function<void(DeviceBase&, int round)> ask;
    };
    const auto closeGeneric = [](DeviceBase& d, int) { emit as<DeviceGeneric>(d).closeDevice(); };
    const Case cases[] = {
        {"altimeter", TypeAltimeter, [](DeviceBase& d, int round) { emit as<DeviceAltimeter>(d).setOnline(round % 2); }},
        {"compass", TypeCompass, closeGeneric},
        {"depth", TypeDepth, closeGeneric},
        {"gps", TypeGps, closeGeneric},
        {"attitude sensor", TypeKestrelAhrs, closeGeneric},
        {"vehicle", TypeVehicle, closeGeneric},
        {"global", TypeGlobal, [](DeviceBase& d, int) { emit as<DeviceGlobal>(d).sendCursorCoordinateOutput({}); }},
        {"bathy", TypeDuskfinBathy, [](DeviceBase& d, int) { emit as<DeviceBathy>(d).closeDevice(); }},
        {"camera", TypeCamera, [](DeviceBase& d, int) { emit as<DeviceCamera>(d).setCurrentImage(cv::Mat()); }},
        {"mechanical sonar", TypeSuperDuskfin, [](DeviceBase& d, int) { emit as<DeviceMechanicalSonar>(d).zoomOff(); }},
        {"profiler", TypeSubBottomProfiler,
         [](DeviceBase& d, int) { emit as<DeviceSubBottomProfiler>(d).queryUserCfg(0); }},
        {"positioning system", TypeZephalNav, [](DeviceBase& d, int) { emit as<DeviceZephalNav>(d).closeDevice(); }},
        {"modem", TypeZephalModem, [](DeviceBase& d, int) { emit as<DeviceZephalModem>(d).reboot(); }},
        {"sensor hub", TypeTidewell, [](DeviceBase& d, int) { emit as<DeviceTidewell>(d).closeDevice(); }},
        {"3-D sonar", TypeLumora3D,
         [](DeviceBase& d, int round) { emit d.getStatus().transmitChanged(round % 2 == 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        const DeviceBasePtr model = createDevice(c.typeId);
        ASSERT_TRUE(model);
        model->setDeviceID(300);
        removeWhileModelAsks([&] { return createClientNode(model, 7); }, [&](int round) { c.ask(*model, round); });
        if (HasFatalFailure())
            return;
    }
}
