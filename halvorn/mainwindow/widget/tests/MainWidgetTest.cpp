// The main widget with a real view grid bound to a real GUI device controller:
// the background's logo while no view shows, the overlay slots, the replay
// row, and the resize order.
#include "mainwindow/widget/HeaderWidget.h"
#include "mainwindow/widget/MainBackground.h"
#include "mainwindow/widget/MainOverlay.h"
#include "mainwindow/widget/MainWidget.h"
#include "mainwindow/widget/OverlayDialog.h"
#include "mainwindow/widget/QMLStatusWidget.h"
#include "views/StatusLineFormat.h"

#include "QuickWarmUp.h"
#include "WidgetArtefacts.h"

#include "application/testsupport/SettingsSandbox.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceController.h"
#include "views/ViewController.h"
#include "views/ViewControls.h"
#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVector3D>

#include <memory>

namespace mainwindow {
namespace {

// Builds a MainWidget around a small test device family, so that adding a device to the
// DeviceController opens a PlainView in the real grid. The grid then reports its number of views,
// and the logo and the tool bar follow that number. Tests watch the report with a signal spy,
// because it may come after the call that caused it. build() and TearDown() belong together, since
// the device families are registered for the whole process, and a test that needs another run mode
// calls both itself.
constexpr int cameraType = 36;   // a view of its own, never an overlay

// The camera's default view for this test: a plain panel that shows its device.
class PlainView : public views::ViewWidget {
public:
    PlainView()
    {
        setMinimumSize(60, 60);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(30, 90, 60));
        setPalette(p);
    }
    // Takes any device except null, so the grid has no reason to turn the test camera away.
    bool acceptsDevice(const views::ViewDevicePtr& device) override { return device != nullptr; }
    void addDevice(const views::ViewDevicePtr& device) override { m_devices.append(device); }
    void saveSettings(boost::property_tree::ptree& node) override
    {
        node.put("type", "plain_view");
        saveDevices(node);
    }
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override
    {
        loadDevices(node, devices);
    }
};

class MainWidgetTest : public ::testing::Test {
protected:
    // Runs once before the first build(), so the warm-up is not repeated for each test.
    static void SetUpTestSuite() { test::warmUpQuickUntracked(); }
    void SetUp() override { build(); }

    void build()
    {
        gui::DeviceFamily family;
        family.makeDevice = [](const gui::DeviceType& record) { return std::make_shared<gui::DeviceBase>(record); };
        family.makeDefaultView = [](QWidget*) { return new PlainView; };
        // Registered before the controller exists, so a device of this type finds its two factory
        // functions from the start.
        gui::registerDeviceFamily({cameraType}, family);
        controller = std::make_shared<gui::DeviceController>();
        widget = std::make_unique<MainWidget>();
        widget->resize(900, 600);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        widget->connectDeviceController(controller);
    }
    void TearDown() override
    {
        // A test may already have called TearDown() itself; the fixture's own call then finds no
        // widget and does nothing.
        if (!widget)
            return;
        // The order matters: the widget lets go of the controller while both still exist, and the
        // families are cleared after the objects that use them.
        widget->disconnectDeviceController();
        widget.reset();
        controller.reset();
        gui::clearDeviceFamilies();
    }

    QLabel* logo() const { return widget->background()->logo(); }

    apptest::SettingsSandbox settings;
    std::shared_ptr<gui::DeviceController> controller;
    std::unique_ptr<MainWidget> widget;
};

TEST_F(MainWidgetTest, TheLogoShowsOnlyWhileNoViewIsOpen)
{
    QSignalSpy showing(widget->viewController(), &views::ViewController::controllerShowingViews);
    EXPECT_FALSE(logo()->isHidden());
    test::saveScreenshot(widget.get(), "main-widget-empty");

    const gui::DeviceBasePtr camera = controller->addDevice(cameraType, false);
    // The signal may have come during addDevice() already. wait() only notices a later one, so the
    // list is looked at first to avoid a needless timeout.
    ASSERT_TRUE(!showing.isEmpty() || showing.wait(5000));
    EXPECT_EQ(showing.last().at(0).toInt(), 1);
    EXPECT_TRUE(logo()->isHidden());
    QApplication::processEvents();
    test::saveScreenshot(widget.get(), "main-widget-one-view");

    // Drops the earlier reports, or the check below would pass at once on an old one.
    showing.clear();
    // Every device goes, as when a new project starts: the grid empties.
    controller->OnClearDevices();
    ASSERT_TRUE(!showing.isEmpty() || showing.wait(5000));
    EXPECT_EQ(showing.last().at(0).toInt(), 0);
    EXPECT_FALSE(logo()->isHidden());
    EXPECT_EQ(widget->rzdToolBar(), nullptr) << "not in the minified surface mode";
}

TEST_F(MainWidgetTest, InSurfaceModeTheRZDToolBarShowsWhileNoViewShowsAndLiveDataIsOn)
{
    // SetUp() has built the widget in the ordinary run mode, where there is no tool bar. It has to
    // be made anew with the surface mode in force.
    TearDown();
    devicestest::ScopedRunMode surface(app::RunMode::surface, true);
    build();
    QWidget* toolBar = widget->rzdToolBar();
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->parentWidget(), widget->viewArea());
    EXPECT_EQ(toolBar->pos(), QPoint(0, 0));
    QSignalSpy showing(widget->viewController(), &views::ViewController::controllerShowingViews);

    struct Case {
        const char* what;
        bool liveData;
        int views;
        bool shown;
    };
    // Each row changes just one of the two inputs of the row before, so both the live data switch
    // and the view count are seen to update the tool bar on their own.
    const Case cases[] = {
        {"replaying, no view", false, 0, false},
        {"live, no view", true, 0, true},
        {"live, one view", true, 1, false},
        {"replaying, one view", false, 1, false},
    };
    for (const Case& c : cases) {
        controller->OnEnableLiveData(c.liveData);
        // Called directly with a made-up count, so no view has to be opened for the table.
        widget->onShowingViews(c.views);
        EXPECT_EQ(!toolBar->isHidden(), c.shown) << c.what;
    }

    // Through the grid: a device's view hides it, clearing the grid brings it back.
    controller->OnEnableLiveData(true);
    widget->onShowingViews(0);
    test::saveScreenshot(widget.get(), "main-widget-surface-mode");
    controller->addDevice(cameraType, false);
    ASSERT_TRUE(!showing.isEmpty() || showing.wait(5000));
    EXPECT_TRUE(toolBar->isHidden());
    showing.clear();
    controller->OnClearDevices();
    ASSERT_TRUE(!showing.isEmpty() || showing.wait(5000));
    EXPECT_FALSE(toolBar->isHidden());
    EXPECT_FALSE(logo()->isHidden());
    // The run mode object goes at the end of this body, before the fixture's TearDown(), so the
    // widget is taken down here while surface mode still holds.
    TearDown();
}

TEST_F(MainWidgetTest, TheHeaderHoldsTheViewControlsAndTheStatusBarFollowsTheViews)
{
    QWidget* toolButtons = widget->headerWidget()->findChild<QWidget*>("widget_ToolButtons");
    ASSERT_NE(toolButtons, nullptr);
    EXPECT_TRUE(toolButtons->isAncestorOf(widget->viewController()->viewControls()));
    EXPECT_TRUE(widget->mainOverlay()->isAncestorOf(widget->headerWidget()));
    EXPECT_TRUE(widget->mainOverlay()->isAncestorOf(widget->statusWidget()));

    // Stands in for a real view by emitting the view controller's own signal; the text must reach
    // the status bar through the main widget's connections.
    emit widget->viewController()->propertyChanged(statusline::informationKey, QString("Range 20 m"));
    auto* status = qobject_cast<QMLStatusWidget*>(widget->statusWidget());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->informationText(), "Range 20 m");
}

TEST_F(MainWidgetTest, OverlaysShowInTheStoredCornerWhateverAlignmentIsAsked)
{
    auto* page = new QLabel("Settings");
    page->setMinimumSize(200, 150);
    // Asks for bottom left, the opposite of the top right corner used when nothing is stored, so
    // an alignment that was obeyed would show.
    widget->onSetOverlay(page, Qt::AlignLeft, Qt::AlignBottom);
    OverlayDialog* dialog = widget->mainOverlay()->overlayDialog();
    EXPECT_EQ(dialog->widget(), page);
    EXPECT_EQ(widget->mainOverlay()->placement(), Qt::AlignRight | Qt::AlignTop);
    QApplication::processEvents();
    QWidget* area = widget->mainOverlay()->findChild<QWidget*>("widget_Overlays");
    EXPECT_GT(dialog->x(), area->width() / 2) << "right, not left";
    EXPECT_LT(dialog->y(), area->height() / 2) << "top, not bottom";
    test::saveScreenshot(widget.get(), "main-widget-overlay");

    widget->onRemoveOverlay(nullptr);
    EXPECT_EQ(dialog->widget(), page) << "null changes nothing";
    widget->onCloseOverlay();
    EXPECT_EQ(dialog->widget(), nullptr);
    EXPECT_TRUE(dialog->isHidden());
}

TEST_F(MainWidgetTest, ResizingSizesTheBackgroundFirstAndReplayControlsStackOnTop)
{
    QSize seen;
    QObject::connect(widget.get(), &MainWidget::resized, [&](QSize size) {
        // Reads the size inside the handler, as the order is the point: the background must
        // already have its new size when resized is sent. A check after the resize could not tell.
        seen = widget->background()->size();
        EXPECT_EQ(size, seen);
    });
    widget->resize(700, 500);
    QApplication::processEvents();
    EXPECT_EQ(seen, QSize(700, 500));

    auto* controls = new QLabel("replay");
    widget->onAddReplayControls(controls);
    QApplication::processEvents();
    EXPECT_EQ(controls->parentWidget(), widget->replayControls());
    EXPECT_LT(widget->replayControls()->y(), widget->viewArea()->y());
}

} // namespace
} // namespace mainwindow
