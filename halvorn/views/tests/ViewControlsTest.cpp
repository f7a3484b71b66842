// The view controls bar: its actions, the mode and shape it sends and follows,
// its keyboard shortcuts, and how the view grid routes what it sends.
#include "views/ViewControls.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace views {
namespace {

using Change = std::pair<int, QVariant>;
using Changes = std::vector<Change>;

// Turns each recorded emission into a key and value pair and then empties the spy, so every call
// returns only what was sent since the previous one. It reads arguments 0 and 1, so the spied
// signal must carry an int followed by a QVariant.
Changes changesOf(QSignalSpy& spy)
{
    Changes out;
    for (const QList<QVariant>& call : spy)
        out.emplace_back(call.at(0).toInt(), call.at(1));
    spy.clear();
    return out;
}

// Changes are compared as text, so a failed check prints the keys and values themselves. A mode
// change and a zoom, {30, 2} and {31, true}, come out as "30=2 31=true ". The value's type is lost
// on the way: an int 2 and a string "2" read alike.
std::string text(const Changes& changes)
{
    std::string out;
    for (const auto& [key, value] : changes)
        out += std::to_string(key) + "=" + value.toString().toStdString() + " ";
    return out;
}

// Returns the first checked mode action in the order select, camera, measurement, or an empty
// string when none is checked.
QString checkedMode(ViewControls& bar)
{
    for (const char* name : {"actionSelect", "actionCamera", "actionMeasurement"})
        if (bar.action(name)->isChecked())
            return name;
    return {};
}

// Looks at a bar that has not been told about any view: zoom and measurement start disabled, while
// select, camera and the three shapes are enabled from the beginning.
TEST(ViewControls, ActionsCarryTheirTextsShortcutsAndIcons)
{
    ViewControls bar;
    struct Row {
        const char* name;
        const char* text;
        const char* toolTip;
        const char* shortcut;
        bool checkable;
        bool autoRepeat;
        bool enabled;
    };
    const Row rows[] = {
        {"actionZoomReset", "Zoom Reset", "Reset Zoom", "", false, false, false},
        {"actionSelect", "Select", "Select", "", true, false, true},
        {"actionMeasurement", "Measurement", "Measurement", "", true, false, false},
        {"actionZoomIn", "Zoom In", "Zoom In (+)", "+", false, true, false},
        {"actionZoomOut", "Zoom Out", "Zoom Out (-)", "-", false, true, false},
        {"actionCamera", "Pan / Zoom", "Mouse Pan and Zoom", "", true, false, true},
        {"actionMeasureLine", "Line", "Measure a straight line.", "", false, false, true},
        {"actionMeasureArea", "Area", "Measure rectangular area.", "", false, false, true},
        {"actionMeasureEllipse", "Ellipse", "Measure elliptical area.", "", false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QAction* a = bar.action(row.name);
        // Stops the test here if the name is unknown, because the lines below go through the
        // pointer.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), row.text);
        EXPECT_EQ(a->toolTip(), row.toolTip);
        EXPECT_EQ(a->shortcut().toString(), row.shortcut);
        EXPECT_EQ(a->isCheckable(), row.checkable);
        EXPECT_EQ(a->autoRepeat(), row.autoRepeat);
        EXPECT_EQ(a->isEnabled(), row.enabled);
        // A QIcon can be non-null and still have no usable picture, for example when its file
        // cannot be found, so the rendered pixmap is checked rather than the icon.
        EXPECT_FALSE(a->icon().pixmap(28, 28).isNull());
    }
    EXPECT_EQ(checkedMode(bar), "actionSelect");

    // The bar's order; Measurement opens its shape menu from the arrow.
    auto* toolBar = bar.findChild<QToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    QStringList order;
    // Separators are written as a bar, so that their position counts in the comparison too. The
    // shape actions are not in this list, since they belong to the menu of the measurement button.
    for (QAction* a : toolBar->actions())
        order << (a->isSeparator() ? QString("|") : a->objectName());
    EXPECT_EQ(order.join(","), "actionSelect,actionCamera,actionZoomIn,actionZoomOut,actionZoomReset,|,"
                               "actionMeasurement");
    auto* measure = qobject_cast<QToolButton*>(toolBar->widgetForAction(bar.action("actionMeasurement")));
    ASSERT_NE(measure, nullptr);
    // With this popup mode a click on the button itself triggers the action, and only the arrow
    // beside it opens the menu.
    EXPECT_EQ(measure->popupMode(), QToolButton::MenuButtonPopup);
    auto* zoomIn = qobject_cast<QToolButton*>(toolBar->widgetForAction(bar.action("actionZoomIn")));
    ASSERT_NE(zoomIn, nullptr);
    // Auto-repeat of an action concerns a shortcut held down, that of a button concerns the mouse
    // held down. They are separate settings, so the button is checked in addition to the table
    // above.
    EXPECT_TRUE(zoomIn->autoRepeat());

    // Our own pictures, compiled in under the names the actions use.
    for (const char* name : {":/icons/appbar.magnify.reset.png", ":/icons/ruler.ellipse.selected.png",
                             ":/icons/circle-outline-selected.png", ":/icons/appbar.cursor.move.selected.png"}) {
        // An image that cannot be loaded has the size 0 by 0, so the size check also fails for a
        // missing resource.
        const QImage image(name);
        EXPECT_EQ(image.size(), QSize(48, 48)) << name;
    }
}

// The steps form one continuous sequence on a single bar: each starts from the mode the step
// before it left, so moving or removing one changes what the following steps send.
TEST(ViewControls, ModeAndShapeChangesFollowTheActionsAndTheViews)
{
    ViewControls bar;
    // Measurement starts disabled, and triggering a disabled action does nothing. Without this
    // call the first step would send nothing.
    bar.setViewActionsEnabled(true);
    QSignalSpy sent(&bar, &ViewControls::propertyChanged);
    // Both helpers only build a function, which the loop below runs later. Name, key and value are
    // captured by copy because the helper's own parameters are gone by then.
    auto trigger = [&](const char* name) { return [&bar, name] { bar.action(name)->trigger(); }; };
    // Plays the part of a view that reports a property to the bar.
    auto report = [&](int key, QVariant value) { return [&bar, key, value] { bar.onPropertyChanged(key, value); }; };
    struct Step {
        const char* what;
        std::function<void()> act;
        Changes sent;
        const char* mode;
    };
    // Key 30 carries the mode: 0 select, 1 pan, 2 measure. Key 34 carries the shape: 0 line, 2
    // area, 3 ellipse; 1 has no action. Choosing Area while selecting therefore sends {34, 2} and
    // then {30, 2}, so the views know the shape before measuring starts. Choosing Line while
    // already measuring sends {34, 0} alone.
    const Step steps[] = {
        {"Measurement enters measuring", trigger("actionMeasurement"), {{30, 2}}, "actionMeasurement"},
        {"a second click leaves it", trigger("actionMeasurement"), {{30, 0}}, "actionSelect"},
        {"Area while selecting sends the shape, then measure mode", trigger("actionMeasureArea"),
         {{34, 2}, {30, 2}}, "actionMeasurement"},
        {"Line while measuring only sends the shape", trigger("actionMeasureLine"), {{34, 0}}, "actionMeasurement"},
        {"a view reporting pan while measuring: select first, then pan", report(30, 1), {{30, 0}},
         "actionCamera"},
        {"a view reporting measure mode checks it silently", report(30, 2), {}, "actionMeasurement"},
        {"Pan / Zoom", trigger("actionCamera"), {{30, 1}}, "actionCamera"},
        {"a view reporting the ellipse enters measuring", report(34, 3), {{34, 3}, {30, 2}}, "actionMeasurement"},
        {"a view reporting select leaves measuring", report(30, 0), {{30, 0}}, "actionSelect"},
        {"an unknown shape changes nothing", report(34, 1), {}, "actionSelect"},
        {"keys passed on to every view", report(71, 5), {{71, 5}}, "actionSelect"},
        {"", report(78, true), {{78, true}}, "actionSelect"},
        {"", report(79, QString("x")), {{79, QString("x")}}, "actionSelect"},
        {"other keys are ignored", report(35, 1), {}, "actionSelect"},
        {"", report(70, 1), {}, "actionSelect"},
        {"", report(80, 1), {}, "actionSelect"},
        {"", report(29, 1), {}, "actionSelect"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Reading the changes also empties the spy, so the next step begins with nothing recorded.
        EXPECT_EQ(text(changesOf(sent)), text(step.sent));
        EXPECT_EQ(checkedMode(bar), step.mode);
    }
    // The measurement button shows the last shape chosen.
    const QImage shown = bar.action("actionMeasurement")->icon().pixmap(48, 48).toImage();
    // The ellipse was the last valid shape, and the unknown shape 1 after it left the picture
    // alone. The pixmap is requested without a state, which means the unchecked picture. Images of
    // different formats do not compare equal reliably, hence the conversion.
    EXPECT_EQ(shown, QImage(":/icons/ruler.ellipse.png").convertToFormat(shown.format()));
}

// Zoom has a signal of its own because it is meant for one view, whereas the mode goes to all of
// them. The routing tests further down show the difference.
TEST(ViewControls, ZoomActionsGoOutOnTheirOwnSignal)
{
    ViewControls bar;
    QSignalSpy zoom(&bar, &ViewControls::zoomActionTriggered);
    QSignalSpy sent(&bar, &ViewControls::propertyChanged);
    // The zoom actions ignore a trigger until they have been enabled.
    bar.setViewActionsEnabled(true);
    for (const char* name : {"actionZoomIn", "actionZoomOut", "actionZoomReset"})
        bar.action(name)->trigger();
    EXPECT_EQ(text(changesOf(zoom)), text({{31, true}, {32, true}, {33, true}}));
    // No zoom key may turn up on the general property signal as well.
    EXPECT_TRUE(changesOf(sent).empty());
    // Switches off measurement alone; the zoom actions keep their state.
    bar.setMeasurementEnabled(false);
    EXPECT_FALSE(bar.action("actionMeasurement")->isEnabled());
    EXPECT_TRUE(bar.action("actionZoomIn")->isEnabled());
}

// Qt moves the actions that do not fit into a menu behind an extension button. The test checks how
// that button looks and that an action chosen from its menu works like one in the bar.
TEST(ViewControls, ANarrowBarOverflowsIntoAChevronWhoseMenuHoldsTheRest)
{
    // Room for one button: the rest waits behind the extension button.
    QWidget window;
    auto* bar = new ViewControls(&window);
    (new QVBoxLayout(&window))->addWidget(bar);
    window.setFixedWidth(60);
    window.show();
    window.activateWindow();
    // The window has to be on screen and active before the popup menu is opened below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* toolBar = bar->findChild<QToolBar*>("toolBar");
    ASSERT_NE(toolBar, nullptr);
    auto* chevron = toolBar->findChild<QToolButton*>("qt_toolbar_ext_button_hor");
    ASSERT_NE(chevron, nullptr);
    // The extension button appears only once the tool bar has been laid out in the narrow window,
    // so its visibility is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chevron->isVisible(); }, 5000));
    EXPECT_EQ(chevron->text(), QString::fromUtf8("\u00bb"));
    EXPECT_EQ(chevron->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_TRUE(chevron->font().bold());
    EXPECT_EQ(chevron->font().pointSize(), 12);

    // The chevron's menu runs its own event loop: Pan / Zoom is chosen from there.
    QAction* camera = bar->action("actionCamera");
    QSignalSpy sent(bar, &ViewControls::propertyChanged);
    bool offered = false;
    // The timer must be set before the click, because the click does not return while the menu is
    // open. It then fires inside the menu's own event loop. Set after the click, it could not
    // reach the open menu.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        offered = menu->actions().contains(camera);
        // Either branch closes the menu. If the action is missing, closing it lets the click below
        // return, and the test fails on its assertion instead of hanging.
        if (offered)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(camera).center());
        else
            menu->close();
    });
    // Returns only when the menu has been closed, so the flag is settled by the next line.
    QTest::mouseClick(chevron, Qt::LeftButton);
    ASSERT_TRUE(offered);
    EXPECT_TRUE(camera->isChecked());
    EXPECT_EQ(text(changesOf(sent)), text({{30, 1}}));
}

// A plain key sends true, which counts as 1 when read as a number, and the same key with Ctrl
// sends 10.
TEST(ViewControls, KeyboardShortcutsSendStepsOfOneAndTen)
{
    QWidget window;
    auto* bar = new ViewControls(&window);
    (new QVBoxLayout(&window))->addWidget(bar);
    // Needed for the zoom keys at the end: the shortcut of a disabled action does not fire.
    bar->setViewActionsEnabled(true);
    window.show();
    window.activateWindow();
    // Qt matches window shortcuts only in the active window, so key clicks sent earlier could get
    // lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy keys(bar, &ViewControls::keyboardShortcutTriggered);
    QSignalSpy zoom(bar, &ViewControls::zoomActionTriggered);
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Changes sent;
    };
    // S and X have no Ctrl form, so with Ctrl they must send nothing at all. An empty list in this
    // table stands for that.
    const Key table[] = {
        {Qt::Key_A, Qt::NoModifier, {{52, true}}},  {Qt::Key_A, Qt::ControlModifier, {{52, 10}}},
        {Qt::Key_Z, Qt::NoModifier, {{53, true}}},  {Qt::Key_Z, Qt::ControlModifier, {{53, 10}}},
        {Qt::Key_D, Qt::NoModifier, {{50, true}}},  {Qt::Key_D, Qt::ControlModifier, {{50, 10}}},
        {Qt::Key_C, Qt::NoModifier, {{51, true}}},  {Qt::Key_C, Qt::ControlModifier, {{51, 10}}},
        {Qt::Key_S, Qt::NoModifier, {{54, true}}},  {Qt::Key_X, Qt::NoModifier, {{55, true}}},
        {Qt::Key_S, Qt::ControlModifier, {}},       {Qt::Key_X, Qt::ControlModifier, {}},
    };
    for (const Key& k : table) {
        // Qt packs the modifiers and the key into one int, which gives a readable name such as
        // "Ctrl+A" for the failure message.
        SCOPED_TRACE(QKeySequence(int(k.modifiers) | k.key).toString().toStdString());
        QTest::keyClick(&window, k.key, k.modifiers);
        EXPECT_EQ(text(changesOf(keys)), text(k.sent));
    }
    // The equals key zooms in as well as the plus key, so three key clicks give 31 twice and 32
    // once.
    QTest::keyClick(&window, Qt::Key_Equal);
    QTest::keyClick(&window, Qt::Key_Plus);
    QTest::keyClick(&window, Qt::Key_Minus);
    EXPECT_EQ(text(changesOf(zoom)), text({{31, true}, {31, true}, {32, true}}));
}

// A device that records what it is sent.
struct RecordingDevice : ViewDevice {
    // Every recording device has the same type and id, so the tests tell two of them apart by
    // object only.
    int deviceType() const override { return 11; }
    unsigned deviceId() const override { return 1; }
    void onSetProperty(int key, QVariant value) override { received.emplace_back(key, value); }
    Changes received;
};

// A view that records what it receives and whose support for zoom and measurement is chosen at
// construction. The bar's actions are enabled according to these two answers when the view is
// selected.
class RecordingView : public ViewWidget {
public:
    RecordingView(bool zoom, bool measure) : m_zoom(zoom), m_measure(measure) { setMinimumSize(40, 40); }
    bool acceptsDevice(const ViewDevicePtr&) override { return true; }
    void addDevice(const ViewDevicePtr& device) override { m_devices.append(device); }
    void saveSettings(boost::property_tree::ptree&) override {}
    void loadSettings(const boost::property_tree::ptree&, const ViewDeviceList&) override {}
    bool supportsZoomActions() const override { return m_zoom; }
    bool supportsMeasurement() const override { return m_measure; }
    void onPropertyChanged(int key, QVariant value) override { received.emplace_back(key, value); }
    // Emits the signal of the base class, as a view does when the user changes something in it.
    void report(int key, QVariant value) { emit propertyChanged(key, value); }
    Changes received;

private:
    bool m_zoom;
    bool m_measure;
};

// A view class that declares the property signal once more, hiding the base's.
class RedeclaringView : public RecordingView {
    Q_OBJECT
public:
    RedeclaringView() : RecordingView(true, true) {}
    // The name resolves to the signal declared below, not to the one in ViewWidget. A connection
    // made through the base class's member pointer does not hear this emission.
    void reportOwn(int key, QVariant value) { emit propertyChanged(key, value); }

signals:
    void propertyChanged(int key, QVariant value);
};

// Three views that differ in what they support: the chart has zoom, measurement and a device, the
// profiler has zoom and a device, and the gauge has measurement only. Placed last, the gauge is
// the selected view when a test starts.
class ControlsRoutingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller.resize(600, 300);
        chart = place(new RecordingView(true, true), chartDevice);
        profiler = place(new RecordingView(true, false), profilerDevice);
        gauge = place(new RecordingView(false, true), nullptr);
        controller.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller));
        bar = controller.viewControls();
        ASSERT_NE(bar, nullptr);
    }

    // The device is added before the view is handed to the controller, so the view already has it
    // when it is connected. A null device leaves the view without one.
    RecordingView* place(RecordingView* view, const std::shared_ptr<RecordingDevice>& device)
    {
        if (device)
            view->addDevice(device);
        controller.insertFrameAtEdge(controller.createFrame(view), SideRight);
        return view;
    }

    // Called after the clicks that change the selection, so that only the traffic of the step
    // under test is counted.
    void clearAll()
    {
        for (RecordingView* v : {chart, profiler, gauge})
            v->received.clear();
        chartDevice->received.clear();
        profilerDevice->received.clear();
    }

    ViewController controller;
    std::shared_ptr<RecordingDevice> chartDevice = std::make_shared<RecordingDevice>();
    std::shared_ptr<RecordingDevice> profilerDevice = std::make_shared<RecordingDevice>();
    RecordingView* chart = nullptr;
    RecordingView* profiler = nullptr;
    RecordingView* gauge = nullptr;
    ViewControls* bar = nullptr;
};

TEST_F(ControlsRoutingTest, ModeGoesToEveryViewZoomToTheSelectedOneShortcutsToItsDevice)
{
    // The last view connected is selected; it has no zoom actions.
    EXPECT_EQ(controller.selectedView(), gauge);
    EXPECT_FALSE(bar->action("actionZoomIn")->isEnabled());
    EXPECT_FALSE(bar->action("actionMeasurement")->isEnabled());

    // A click inside a view selects it, and the bar takes over what that view supports.
    QTest::mouseClick(chart, Qt::LeftButton);
    EXPECT_EQ(controller.selectedView(), chart);
    EXPECT_TRUE(bar->action("actionZoomIn")->isEnabled());
    EXPECT_TRUE(bar->action("actionMeasurement")->isEnabled());

    clearAll();
    bar->action("actionCamera")->trigger();
    bar->action("actionZoomIn")->trigger();
    // Calls the bar's slot directly, so the test depends on neither keyboard focus nor an active
    // window. The slot sends {52, 10}.
    bar->onKeyA_Large();
    for (RecordingView* v : {profiler, gauge})
        EXPECT_EQ(text(v->received), text({{30, 1}}));
    // The mode reached all three views, the zoom only the selected chart. The shortcut went to the
    // chart's device and is absent from the view's own list.
    EXPECT_EQ(text(chart->received), text({{30, 1}, {31, true}}));
    EXPECT_EQ(text(chartDevice->received), text({{52, 10}}));
    EXPECT_TRUE(profilerDevice->received.empty());

    // A view without measurement switches the measurement action off.
    QTest::mouseClick(profiler, Qt::LeftButton);
    EXPECT_TRUE(bar->action("actionZoomOut")->isEnabled());
    EXPECT_FALSE(bar->action("actionMeasurement")->isEnabled());
    clearAll();
    bar->action("actionZoomOut")->trigger();
    bar->onKeyS();
    EXPECT_EQ(text(profiler->received), text({{32, true}}));
    EXPECT_TRUE(chart->received.empty());
    EXPECT_EQ(text(profilerDevice->received), text({{54, true}}));

    // Zoom and shortcuts reach no one through a view without zoom or device.
    QTest::mouseClick(gauge, Qt::LeftButton);
    clearAll();
    // The bar's zoom actions are disabled while the gauge is selected and would send nothing.
    // Calling the controller directly shows that it holds the zoom back by itself.
    controller.onZoomActionTriggered(31, true);
    bar->onKeyD();
    for (RecordingView* v : {chart, profiler, gauge})
        EXPECT_TRUE(v->received.empty());
    EXPECT_TRUE(chartDevice->received.empty());
    EXPECT_TRUE(profilerDevice->received.empty());
}

TEST_F(ControlsRoutingTest, TheBarFollowsTheModeAViewReports)
{
    QSignalSpy relayed(&controller, &ViewController::propertyChanged);
    clearAll();
    // The bar adopts a reported pan mode without sending it on. The lists checked below therefore
    // hold key 71 alone, even though mode 30 was reported first.
    profiler->report(30, 1);
    EXPECT_TRUE(bar->action("actionCamera")->isChecked());
    profiler->report(71, 4);
    // Passed on to every view by the bar, and relayed by the grid.
    for (RecordingView* v : {chart, profiler, gauge})
        EXPECT_EQ(text(v->received), text({{71, 4}}));
    // The grid relays each report exactly once, including the mode that the bar kept to itself.
    EXPECT_EQ(text(changesOf(relayed)), text({{30, 1}, {71, 4}}));

    // Heard as well when a view class declares the signal again.
    auto* own = new RedeclaringView;
    controller.insertFrameAtEdge(controller.createFrame(own), SideBottom);
    // Goes out on the redeclared signal, so the controller must listen to the one that the view's
    // actual class declares.
    own->reportOwn(30, 2);
    EXPECT_TRUE(bar->action("actionMeasurement")->isChecked());
    EXPECT_EQ(text(changesOf(relayed)), text({{30, 2}}));
}

TEST_F(ControlsRoutingTest, RemovingTheSelectedViewSelectsTheFirstViewLeft)
{
    QTest::mouseClick(profiler, Qt::LeftButton);
    // The selection moves on as soon as the view is destroyed, while its frame still waits for
    // deferred deletion.
    delete profiler;
    EXPECT_EQ(controller.selectedView(), chart);
    // The profiler had switched measurement off; the chart supports it, so the action must come
    // back with the new selection.
    EXPECT_TRUE(bar->action("actionMeasurement")->isEnabled());
    // Its frame closes with it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Two of the three frames are left. The deferred deletion was carried out by hand above
    // because no event loop is running here.
    EXPECT_EQ(controller.frames().size(), 2u);
    controller.clearGrid();
    EXPECT_EQ(controller.selectedView(), nullptr);
    // With no view selected there is nothing to zoom, so the action is disabled again.
    EXPECT_FALSE(bar->action("actionZoomIn")->isEnabled());
}

} // namespace
} // namespace views

#include "ViewControlsTest.moc"
