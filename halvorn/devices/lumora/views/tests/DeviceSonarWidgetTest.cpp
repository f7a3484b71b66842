// The sonar device view without drawing: which devices it accepts, adopts
// and hosts, what it relays between the OpenGL view and the devices, its
// layout node, its overlays and its end with its last device.

#include "devices/lumora/views/DeviceSonarWidget.h"
#include "devices/lumora/views/tests/FakeSonars.h"

#include "views/ViewFrame.h"

#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"

#include "opengl/sonar/SonarGLWidget.h"
#include "opengl/widget/RefreshTick.h"

#include "application/cmdline/RunModes.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sstream>

namespace views {
namespace test {
namespace {

using boost::property_tree::ptree;

// Sets a run mode for one scope and puts the old value back. The flags are reached through free
// functions, so one left set would carry over into the tests that follow.
class ScopedRunMode {
public:
    // The old value is read in the initialiser list, before the body overwrites it.
    ScopedRunMode(app::RunMode mode, bool on) : m_mode(mode), m_was(app::runmodes_detail::flag(mode))
    {
        app::runmodes_detail::setFlag(mode, on);
    }
    ~ScopedRunMode() { app::runmodes_detail::setFlag(m_mode, m_was); }

private:
    app::RunMode m_mode;
    bool m_was;
};

// The list of known devices that loadSettings searches, filled by hand.
struct DeviceTable : ViewDeviceList {
    ViewDevicePtr findDevice(int type, unsigned id) const override
    {
        // Type and id must both match; a device of the right type with another id is passed over,
        // and the result is then an empty pointer.
        for (const auto& d : devices)
            if (d->deviceType() == type && d->deviceId() == id)
                return d;
        return {};
    }
    std::vector<ViewDevicePtr> devices;
};

// The view comes last among the members, so it is destroyed first, while the tick it points to and
// the renderer families still exist. It is held by a unique_ptr so that a test can release it to a
// frame or let it delete itself.
class SonarDeviceView : public ::testing::Test {
protected:
    // Members are built in the order of their declaration, so the tick is complete when the view
    // receives its address.
    SonarDeviceView() : view(std::make_unique<DeviceSonarWidget>(nullptr, &tick)) {}
    opengl::SonarGLWidget& gl() { return *view->glWidget(); }
    int rendererCount() { return gl().getRenderers().renderers().size(); }

    RendererFamilies families;
    opengl::RefreshTick tick;
    std::unique_ptr<DeviceSonarWidget> view;
};

// The sonar-view types, written out.
const std::set<int> kSonarViewTypes = {7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 26, 38, 41, 50, 56, 60, 64, 65};

// A device with a type and nothing more. It is no gui::DeviceBase, which is enough for
// acceptsDevice but not for addDevice.
struct TypeOnly : ViewDevice {
    explicit TypeOnly(int t) : type(t) {}
    int deviceType() const override { return type; }
    unsigned deviceId() const override { return 1; }
    int type;
};

TEST_F(SonarDeviceView, AcceptsTheSonarViewTypesOnly)
{
    // The sweep covers the gaps as well as the listed types: 9 and 47, for example, must be
    // refused.
    for (int type = 0; type <= 65; ++type) {
        const ViewDevicePtr device = std::make_shared<TypeOnly>(type);
        EXPECT_EQ(view->acceptsDevice(device), kSonarViewTypes.count(type) > 0) << "type " << type;
    }
    EXPECT_FALSE(view->acceptsDevice(nullptr));
}

TEST_F(SonarDeviceView, RefusesAListedDeviceAndEverythingOnceASonarKeepsItsViewToItself)
{
    const auto first = sonar(14);
    view->addDevice(first);
    EXPECT_FALSE(view->acceptsDevice(first));   // listed already
    // Being listed goes by the device itself, not by its type: a second sonar of type 14 is still
    // welcome.
    EXPECT_TRUE(view->acceptsDevice(sonar(14)));
    const auto own = sonar(64, {SonarCapabilities::kOwnViewCapability});
    view->addDevice(own);
    // Neither another type nor a second sonar of type 64 gets in beside it.
    for (int type : {7, 14, 64})
        EXPECT_FALSE(view->acceptsDevice(sonar(type))) << type;
    // Capability 20 counts only on imaging sonar types.
    DeviceSonarWidget scanning(nullptr, &tick);
    scanning.addDevice(sonar(7, {SonarCapabilities::kOwnViewCapability}));
    EXPECT_TRUE(scanning.acceptsDevice(sonar(8)));
}

// One listed device, one candidate, and whether the view should adopt it.
struct AdoptCase {
    int listed;   // -1: nothing listed
    int added;
    bool adopts;
};

class Adoption : public SonarDeviceView, public ::testing::WithParamInterface<AdoptCase> {};

// Types 47 and 50 adopt each other in either order, and their own kind too. An ordinary sonar such
// as 14 goes with neither, and an empty view adopts nothing. The cases that list a 47 also show
// that addDevice does not ask acceptsDevice, which refuses that type.
TEST_P(Adoption, OnlyTheGroupAndItsSlaveHeadGoTogether)
{
    const AdoptCase& c = GetParam();
    if (c.listed >= 0)
        view->addDevice(sonar(c.listed));
    EXPECT_EQ(view->adoptsDevice(sonar(c.added)), c.adopts);
}

INSTANTIATE_TEST_SUITE_P(Cases, Adoption,
                         ::testing::Values(AdoptCase{50, 47, true}, AdoptCase{50, 50, true}, AdoptCase{47, 50, true},
                                           AdoptCase{47, 47, true}, AdoptCase{14, 47, false},
                                           AdoptCase{50, 14, false}, AdoptCase{7, 8, false},
                                           AdoptCase{-1, 50, false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The group is asked again as it grows: empty, then with a sonar of the same type that is not
// listed, then with the listed head itself. Membership goes by the device object, so only the last
// step turns the answer.
TEST_F(SonarDeviceView, HostsTheOverlaysOfTheGroupOfAListedHead)
{
    const auto head = sonar(14);
    view->addDevice(head);
    auto group = std::make_shared<FakeGroup>();
    EXPECT_FALSE(view->hostsOverlaysOf(group));
    group->members.push_back(sonar(14));
    EXPECT_FALSE(view->hostsOverlaysOf(group));
    group->members.push_back(head);
    EXPECT_TRUE(view->hostsOverlaysOf(group));
    EXPECT_FALSE(view->hostsOverlaysOf(sonar(47)));   // not a group model
    EXPECT_FALSE(view->hostsOverlaysOf(nullptr));
}

// Three ways to end up without a renderer: the family returns null, it returns an object that is
// no renderer, or the device has no device model. In each case the device must stay out of the
// list, or the view would hold a device that it does not draw.
TEST_F(SonarDeviceView, ADeviceWithoutARendererIsNeitherShownNorListed)
{
    gui::DeviceFamily none;
    none.makeRenderer = [](const gui::DeviceBasePtr&) -> QObject* { return nullptr; };
    // This takes the place of the fixture's family for type 14, as the next one does for 15. Type
    // 7 keeps its working family for the check at the end.
    gui::registerDeviceFamily({14}, none);
    gui::DeviceFamily notARenderer;
    notARenderer.makeRenderer = [](const gui::DeviceBasePtr&) -> QObject* { return new QObject; };
    gui::registerDeviceFamily({15}, notARenderer);
    view->addDevice(sonar(14));
    view->addDevice(sonar(15));
    view->addDevice(std::make_shared<TypeOnly>(14));   // no device model
    EXPECT_TRUE(view->devices().isEmpty());
    EXPECT_EQ(rendererCount(), 0);

    view->addDevice(sonar(7));
    EXPECT_EQ(view->devices().size(), 1);
    EXPECT_EQ(rendererCount(), 1);
    EXPECT_TRUE(gl().zoomResetPending());   // the first renderer fits the view
}

// What adding one device of this type should send: 1 for true, 0 for false.
struct ZephalCase {
    int type;
    int emitted;   // -1: not emitted
};

class ZephalFlag : public SonarDeviceView, public ::testing::WithParamInterface<ZephalCase> {};

TEST_P(ZephalFlag, IsSentForImagingSonarsOnly)
{
    // The spy has to exist before the device is added, because the signal is sent during
    // addDevice.
    QSignalSpy spy(view.get(), &DeviceSonarWidget::setIsZephalLumora);
    view->addDevice(sonar(GetParam().type));
    if (GetParam().emitted < 0) {
        EXPECT_EQ(spy.count(), 0);
        return;
    }
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toBool(), GetParam().emitted == 1);
}

// The types serve as test names, which must differ within a suite, so a type may be listed once
// only.
INSTANTIATE_TEST_SUITE_P(Types, ZephalFlag,
                         ::testing::Values(ZephalCase{15, 1}, ZephalCase{56, 1}, ZephalCase{65, 1},
                                           ZephalCase{11, 0}, ZephalCase{14, 0}, ZephalCase{18, 0},
                                           ZephalCase{41, 0}, ZephalCase{50, 0},
                                           ZephalCase{60, 0}, ZephalCase{64, 0}, ZephalCase{7, -1},
                                           ZephalCase{8, -1}, ZephalCase{10, -1}, ZephalCase{26, -1}),
                         [](const auto& info) { return "Type" + std::to_string(info.param.type); });

// A report the OpenGL view can make, with the property number and the value it should reach the
// device as.
struct UpCase {
    int key;
    std::function<void(opengl::SonarGLWidget&)> report;
    QVariant value;
};

TEST_F(SonarDeviceView, CursorAndToolReportsBecomePropertyChanges)
{
    const auto device = sonar(14);
    view->addDevice(device);
    // As the view grid wires a view to its device.
    QObject::connect(view.get(), &DeviceSonarWidget::propertyChanged, device.get(), &gui::DeviceBase::onSetProperty);
    // Each vector report carries another multiple of p, so a relay that mixes up two signals shows
    // in the value: p * 3 is (4.5, -6, 0), p * 4 is (6, -8, 0).
    const QVector3D p(1.5f, -2.0f, 0.0f);
    const std::vector<UpCase> cases = {
        {35, [&](opengl::SonarGLWidget& g) { emit g.cursorCoordinateChanged(p); }, p},
        {36, [&](opengl::SonarGLWidget& g) { emit g.geographicCoordinateChanged(p * 2); }, p * 2},
        {38, [&](opengl::SonarGLWidget& g) { emit g.cursorInfoChanged("12.5 m"); }, QString("12.5 m")},
        {39, [&](opengl::SonarGLWidget& g) { emit g.toolCoordinateChanged(p * 3); }, p * 3},
        {40, [&](opengl::SonarGLWidget& g) { emit g.toolCoordinateDragged(p * 4); }, p * 4},
    };
    for (const UpCase& c : cases) {
        // Cleared for each case, so that a size of 1 means one report gave exactly one property
        // change.
        device->properties.clear();
        c.report(gl());
        ASSERT_EQ(device->properties.size(), 1u) << c.key;
        EXPECT_EQ(device->properties.front().first, c.key);
        EXPECT_EQ(device->properties.front().second, c.value) << c.key;
    }
}

TEST_F(SonarDeviceView, TheSonarsSignalsReachTheOpenGLView)
{
    const auto device = sonar(14);
    view->addDevice(device);
    EXPECT_FALSE(gl().newImagePending());
    emit device->newImageUpdate();
    EXPECT_TRUE(gl().newImagePending());
    // The toggle has two receivers: the OpenGL view switches its graphic, and the view sends the
    // signal on to whoever listens to it.
    QSignalSpy pipe(view.get(), &DeviceSonarWidget::pipeGraphicToggled);
    emit device->pipeGraphicToggled(true);
    EXPECT_TRUE(gl().pipeGraphicEnabled());
    EXPECT_EQ(pipe.count(), 1);
    emit device->pipeGraphicToggled(false);
    EXPECT_FALSE(gl().pipeGraphicEnabled());

    // The mounting mode only in the compact modes, each of them.
    QSignalSpy mounting(view.get(), &DeviceSonarWidget::setMountingMode);
    emit device->setMountingMode(2);
    EXPECT_EQ(mounting.count(), 0);
    for (const app::RunMode mode : {app::RunMode::surface, app::RunMode::diver, app::RunMode::untethered}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // The mode is on before the sonar is added and goes back at the end of the pass, so each
        // mode is tried alone.
        ScopedRunMode minified(mode, true);
        mounting.clear();
        const auto compact = sonar(16);
        view->addDevice(compact);
        emit compact->setMountingMode(2);
        ASSERT_EQ(mounting.count(), 1);
        EXPECT_EQ(mounting.at(0).at(0).toInt(), 2);
        // The first sonar stays listed throughout, so this removal does not empty the view.
        view->removeDevice(compact);
    }
}

TEST_F(SonarDeviceView, TrackerResultsReportTargetsInView)
{
    const auto a = sonar(14);
    const auto b = sonar(7);
    view->addDevice(a);
    view->addDevice(b);
    // Builds a result with one target per flag; an empty list means that the tracker found
    // nothing.
    auto status = [](std::vector<bool> tracked) {
        tracking::TargetTrackingStatus s;
        for (bool t : tracked) {
            tracking::TrackedTarget target;
            target.tracked = t;
            s.targets.push_back(target);
        }
        return s;
    };
    using Report = std::pair<bool, bool>;
    // No targets give {false, false}, two untracked ones {true, false}, and one tracked among two
    // {true, true}. Both sonars get every report, whatever their type.
    emit gl().setTargetTrackingStatus(status({}));
    emit gl().setTargetTrackingStatus(status({false, false}));
    emit gl().setTargetTrackingStatus(status({false, true}));
    const std::vector<Report> expected = {{false, false}, {true, false}, {true, true}};
    EXPECT_EQ(a->targetsInView, expected);
    EXPECT_EQ(b->targetsInView, expected);

    // Switching tracking off reports no targets at once.
    a->targetsInView.clear();
    // Switching on reports nothing by itself, since no result has come in yet. Switching off has
    // to report, because no further result would clear the last one at the devices.
    view->onPropertyChanged(71, true);
    EXPECT_TRUE(a->targetsInView.empty());
    view->onPropertyChanged(71, false);
    EXPECT_EQ(a->targetsInView, std::vector<Report>({{false, false}}));
}

TEST_F(SonarDeviceView, PropertiesAndTrackingSettingsGoDownToTheOpenGLView)
{
    view->addDevice(sonar(14));
    // Adding the first renderer left a fit pending. Zooming in clears it, so that the next check
    // really sees the effect of the property.
    gl().onZoomIn();
    EXPECT_FALSE(gl().zoomResetPending());
    view->onPropertyChanged(opengl::ePropertyZoomReset, QVariant());
    EXPECT_TRUE(gl().zoomResetPending());

    tracking::TargetTrackingSettings settings;
    settings.trackingType = 5;
    settings.trainedFrameSize = 640;
    view->onSetTargetTrackingSettings(settings);
    EXPECT_EQ(gl().trackingSettings().trackingType, 5);
    EXPECT_EQ(gl().trackingSettings().trainedFrameSize, 640);
}

// The program's controller announces every generic node that joins and lists
// the global device when the cursor output is set up; a view connects its
// cursor output to that device once, whichever comes first: a view opened
// after both still sends its cursor.
TEST_F(SonarDeviceView, CursorOutputGoesOnceToTheGlobalDevice)
{
    // In the first order everything is in place before the view exists, in the second the global
    // device is listed after the last announcement, in the third more nodes join after that.
    enum class Order { GlobalFirst, ViewFirst, ViewFirstThenNodesJoin };
    for (const Order order : {Order::GlobalFirst, Order::ViewFirst, Order::ViewFirstThenNodesJoin}) {
        SCOPED_TRACE(static_cast<int>(order));
        gui::DeviceController controller;
        auto global = sonar(59);
        // Declared after the controller and the global device, so the view goes before them at the
        // end of each pass.
        std::unique_ptr<DeviceSonarWidget> listening;
        if (order == Order::GlobalFirst) {
            controller.OnNotifyGenericNodeConnect(3);
            controller.deviceList().addDevice(global, false);
            listening = std::make_unique<DeviceSonarWidget>(nullptr, &tick);
        } else {
            listening = std::make_unique<DeviceSonarWidget>(nullptr, &tick);
            controller.OnNotifyGenericNodeConnect(3);   // no global device listed yet
            controller.deviceList().addDevice(global, false);
            if (order == Order::ViewFirstThenNodesJoin)
                for (ushort node : {3, 4, 5})
                    controller.OnNotifyGenericNodeConnect(node);
        }
        listening->addDevice(sonar(14));
        emit listening->glWidget()->cursorCoordinateOutput(QVector3D(1, 2, 0), QVector3D(3, 4, 0), QVector3D(5, 6, 0));
        ASSERT_EQ(global->cursorOutputs.size(), 1u);
        // Of the three coordinates sent out, the device receives the first.
        EXPECT_EQ(global->cursorOutputs.front(), QVector3D(1, 2, 0));
    }
}

TEST_F(SonarDeviceView, DeletesItselfWhenItsLastDeviceIsRemoved)
{
    // The view will delete itself, so the unique_ptr must let go of it first or it would be
    // deleted twice.
    auto* owned = view.release();
    // A QPointer turns null when its object is destroyed, which makes the deletion visible without
    // touching freed memory.
    QPointer<DeviceSonarWidget> alive(owned);
    const auto a = sonar(14);
    const auto b = sonar(8);
    owned->addDevice(a);
    owned->addDevice(b);
    emit a->deviceRemoved();
    // Deferred deletions wait for an event loop, and none runs here. This call carries out those
    // already posted, so a view that gave up too early, with one sonar left, would be gone by the
    // next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(alive);
    ASSERT_EQ(owned->devices().size(), 1);
    EXPECT_EQ(owned->devices().front(), b);
    emit b->deviceRemoved();
    EXPECT_TRUE(alive);   // later, not at once
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    // Cleans up if the view failed to delete itself.
    if (alive)
        delete owned;
}

// Indents by one space per level, so the expected text can be written out line by line.
std::string xmlOf(const ptree& node)
{
    std::ostringstream out;
    boost::property_tree::write_xml(out, node, boost::property_tree::xml_writer_make_settings<std::string>(' ', 1));
    return out.str();
}

// The devices are written in the order in which they were added, each by type and id, directly
// beside the other entries. "show_all" is true at first because the fit asked for by the first
// renderer still holds.
TEST_F(SonarDeviceView, WritesItsLayoutNode)
{
    const auto head = sonar(14);
    head->setDeviceID(3);
    const auto scanner = sonar(7);
    scanner->setDeviceID(12);
    view->addDevice(head);
    view->addDevice(scanner);
    ptree node;
    view->saveSettings(node);
    EXPECT_EQ(xmlOf(node), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                           "<type>gl_widget</type>\n"
                           "<show_all>true</show_all>\n"
                           "<device>\n"
                           " <type>14</type>\n"
                           " <id>3</id>\n"
                           "</device>\n"
                           "<device>\n"
                           " <type>7</type>\n"
                           " <id>12</id>\n"
                           "</device>\n");
    gl().onZoomIn();   // the user zoomed: no longer showing all
    ptree zoomed;
    view->saveSettings(zoomed);
    EXPECT_EQ(zoomed.get<std::string>("show_all"), "false");
}

// Of the three saved devices one comes back. 14 with id 3 is in the table, 7 with id 12 has no
// counterpart, and 8 is listed with id 2 while the layout asks for id 1.
TEST_F(SonarDeviceView, LoadsTheDevicesStillListed)
{
    std::istringstream in("<type>gl_widget</type><show_all>false</show_all>"
                          "<device><type>14</type><id>3</id></device>"
                          "<device><type>7</type><id>12</id></device>"
                          "<device><type>8</type><id>1</id></device>");
    ptree node;
    boost::property_tree::read_xml(in, node);
    const auto head = sonar(14);
    head->setDeviceID(3);
    const auto other = sonar(8);
    other->setDeviceID(2);
    DeviceTable table;
    table.devices = {head, other};
    view->addDevice(sonar(10));   // emptied by the load
    view->loadSettings(node, table);
    ASSERT_EQ(view->devices().size(), 1);
    EXPECT_EQ(view->devices().front(), head);
    // "show_all" is not applied: the first renderer asked for a fit.
    EXPECT_TRUE(gl().zoomResetPending());
}

// A view deletes itself when its last device is removed, but a load that finds none of its devices
// must not count as that: the frame that is loading it still needs it.
TEST_F(SonarDeviceView, LoadingNothingStillListedLeavesAnEmptyViewAlive)
{
    auto* owned = view.release();
    QPointer<DeviceSonarWidget> alive(owned);
    std::istringstream in("<type>gl_widget</type><device><type>14</type><id>9</id></device>");
    ptree node;
    boost::property_tree::read_xml(in, node);
    owned->loadSettings(node, DeviceTable());
    // Would carry out a deletion had the load posted one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(owned->devices().isEmpty());
    delete owned;
}

TEST_F(SonarDeviceView, IsBuiltAsItsFormAndMadeByItsLayoutName)
{
    EXPECT_EQ(view->objectName(), "DeviceSonarWidget");
    EXPECT_EQ(view->size(), QSize(469, 378));
    EXPECT_EQ(view->windowTitle(), "Form");
    EXPECT_EQ(gl().objectName(), "glWidget");
    EXPECT_EQ(gl().parentWidget(), view.get());
    auto* layout = qobject_cast<QHBoxLayout*>(view->layout());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->objectName(), "horizontalLayout");
    EXPECT_EQ(layout->spacing(), 0);
    EXPECT_EQ(layout->contentsMargins(), QMargins());
    EXPECT_TRUE(view->supportsZoomActions());

    // The layout name has to be registered before a view can be made by it. The cast below gives
    // null for a failed creation as well as for a widget of another class.
    registerDeviceSonarWidget();
    std::unique_ptr<QWidget> made(gui::createViewWidget("gl_widget", nullptr));
    EXPECT_TRUE(qobject_cast<DeviceSonarWidget*>(made.get()));
}

// Overlay views found by their class names.
class DepthGauge : public ViewWidget {
    Q_OBJECT
public:
    // The overlays do no work of their own here; these overrides merely make the class complete.
    bool acceptsDevice(const ViewDevicePtr&) override { return false; }
    void addDevice(const ViewDevicePtr&) override {}
    void saveSettings(ptree&) override {}
    void loadSettings(const ptree&, const ViewDeviceList&) override {}
};

// Q_OBJECT gives the subclass a class name of its own. Without it the meta-object would still say
// DepthGauge, and a search by name would find the wrong overlay.
class DeviceAnnotateWidget : public DepthGauge {
    Q_OBJECT
};

// The sonar view inside a frame with two overlays, the gauge hidden and the annotations shown. The
// frame takes the view out of the fixture, so "view" is null here and gl() must not be called; the
// tests go through sonarView.
class InFrame : public SonarDeviceView {
protected:
    InFrame()
    {
        frame.setViewWidget(view.release());
        sonarView = qobject_cast<DeviceSonarWidget*>(frame.viewWidget());
        gaugeFrame = overlay(new DepthGauge);
        annotateFrame = overlay(new DeviceAnnotateWidget);
        frame.onAddOverlay(gaugeFrame, 0, 3, 0);
        frame.onAddOverlay(annotateFrame, 0, 5, 0);
        gaugeFrame->hide();
    }
    static ViewFrame* overlay(ViewWidget* view)
    {
        auto* f = new ViewFrame;
        f->setOverlay(true);
        f->setViewWidget(view);
        return f;
    }
    // A gauge that is not among the overlays gives a default anchor.
    OverlayAnchor gaugeAnchor()
    {
        for (const auto& o : frame.overlays())
            if (o.frame == gaugeFrame)
                return o.anchor;
        return {};
    }

    ViewFrame frame;
    DeviceSonarWidget* sonarView = nullptr;
    ViewFrame* gaugeFrame = nullptr;
    ViewFrame* annotateFrame = nullptr;
};

TEST_F(InFrame, TheDepthGaugeIsShownOnRequestOfASonarWithADepthSensor)
{
    const auto plain = sonar(14);
    sonarView->addDevice(plain);
    // The gauge starts out hidden, so a request that is ignored leaves it that way.
    emit plain->showDepthGauge(true);   // only types 15, 56 and 65 ask
    EXPECT_TRUE(gaugeFrame->isHidden());

    const auto zephal = sonar(15);
    sonarView->addDevice(zephal);
    emit zephal->showDepthGauge(true);
    EXPECT_FALSE(gaugeFrame->isHidden());
    EXPECT_EQ(gaugeAnchor(), (OverlayAnchor{2, 3, 0}));   // right, top, left edge

    // Already visible: nothing changes.
    frame.onAddOverlay(gaugeFrame, 0, 5, 3);
    emit zephal->showDepthGauge(true);
    EXPECT_EQ(gaugeAnchor(), (OverlayAnchor{0, 5, 3}));
}

TEST_F(InFrame, TheDepthGaugeStaysHiddenWhileTheOverlaysAre)
{
    // With the annotations hidden too, no overlay is showing, and a request must not bring up the
    // gauge alone.
    annotateFrame->hide();
    const auto zephal = sonar(56);
    sonarView->addDevice(zephal);
    emit zephal->showDepthGauge(true);
    EXPECT_TRUE(gaugeFrame->isHidden());
}

// Each of the minified modes (surface, diver, untethered).
const app::RunMode minifiedModes[] = {app::RunMode::surface, app::RunMode::diver, app::RunMode::untethered};

TEST_F(InFrame, TheDepthGaugeGoesBottomLeftInTheCompactModes)
{
    for (const app::RunMode mode : minifiedModes) {
        SCOPED_TRACE(static_cast<int>(mode));
        ScopedRunMode minified(mode, true);
        const auto zephal = sonar(65);
        sonarView->addDevice(zephal);
        // A gauge already visible is not moved, so it has to be hidden before each request or the
        // later passes would check nothing but the anchor left by the first.
        gaugeFrame->hide();
        emit zephal->showDepthGauge(true);
        EXPECT_FALSE(gaugeFrame->isHidden());
        EXPECT_EQ(gaugeAnchor(), (OverlayAnchor{0, 5, 3}));
        sonarView->removeDevice(zephal);
    }
}

class GeoRefMarkersOverlay : public DepthGauge {
    Q_OBJECT
};

// Types 8 and 10 go through the same steps first and must create nothing, so the count of 1 after
// type 7 belongs to that sonar alone.
TEST_F(InFrame, OnlyTheScanningSonarOfType7BringsGeoReferencingMarkers)
{
    auto* markersFrame = overlay(new GeoRefMarkersOverlay);
    frame.onAddOverlay(markersFrame, 2, 5, 0);
    markersFrame->hide();
    opengl::test::MarkerLog log;
    for (int type : {8, 10}) {
        auto scanner = std::make_shared<FakeScanningSonar>(type, 2, log);
        sonarView->addDevice(scanner);
        EXPECT_EQ(sonarView->devices().size(), 1);
        sonarView->removeDevice(sonarView->devices().front());
    }
    EXPECT_EQ(log.created, 0);
    EXPECT_FALSE(sonarView->glWidget()->geoRefMarkers());

    auto scanner = std::make_shared<FakeScanningSonar>(7, 2, log);
    sonarView->addDevice(scanner);
    EXPECT_EQ(log.created, 1);
    ASSERT_TRUE(sonarView->glWidget()->geoRefMarkers());
    EXPECT_TRUE(log.enabled);
    // The markers come enabled, and their overlay, hidden above, is shown with them without a
    // further request.
    EXPECT_FALSE(markersFrame->isHidden());
    // Switching off reaches three places: the markers themselves, the overlay's frame and the
    // widget in it.
    emit scanner->enableGeoRefMarkers(false);
    EXPECT_FALSE(log.enabled);
    EXPECT_TRUE(markersFrame->isHidden());
    EXPECT_TRUE(markersFrame->viewWidget()->isHidden());
}

TEST_F(InFrame, AFrozenDisplayDisablesTheAnnotations)
{
    const auto device = sonar(14);
    sonarView->addDevice(device);
    // Checked in both directions, so that a display set going again also gets its annotations
    // back.
    emit device->setFreezeDisplay(true);
    EXPECT_FALSE(annotateFrame->viewWidget()->isEnabled());
    emit device->setFreezeDisplay(false);
    EXPECT_TRUE(annotateFrame->viewWidget()->isEnabled());
}

// The press goes to the OpenGL view and on up to this view, where the view
// grid selects it.
TEST_F(SonarDeviceView, APressOnTheOpenGLViewAlsoReachesTheView)
{
    view->addDevice(sonar(14));
    struct PressCounter : QObject {
        int presses = 0;
        // Returning false lets the event go on, so counting does not change where the press ends
        // up.
        bool eventFilter(QObject*, QEvent* event) override
        {
            presses += event->type() == QEvent::MouseButtonPress;
            return false;
        }
    } counter;
    view->installEventFilter(&counter);
    // Counts the presses that the OpenGL view acts on, while the counter has those that reach the
    // view around it.
    QSignalSpy handled(&gl(), &opengl::GLWidget::mousePressed);
    auto press = [&] {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers before it returns, so the counts can be compared straight after.
        QCoreApplication::sendEvent(&gl(), &event);
    };
    press();
    EXPECT_EQ(handled.count(), 1);
    EXPECT_EQ(counter.presses, 1);
    gl().setFixedView(true);   // a fixed view ignores the select tool's press
    press();
    EXPECT_EQ(handled.count(), 1);
    // The press is passed up whether or not the OpenGL view made use of it.
    EXPECT_EQ(counter.presses, 2);

    // Without this view's filter the OpenGL view keeps the press to itself.
    gl().setFixedView(false);
    // The press is then handled (2) but the outer count stays at 2, which shows that this filter
    // is what carries it up.
    gl().removeEventFilter(view.get());
    press();
    EXPECT_EQ(handled.count(), 2);
    EXPECT_EQ(counter.presses, 2);
}

} // namespace
} // namespace test
} // namespace views

#include "DeviceSonarWidgetTest.moc"
