// Labels the window's views draw, with real mouse and key events over the
// real back end: the chart's grid, added from the add-device table, with the
// most grid lines its panel allows in a narrow window, draws its bottom and
// left coordinate labels apart from each other, its centre line's always;
// and the scanning sonar's icon dropped on the imaging sonar's view (the
// simulated sonar on loopback) puts both sonars in one view, at one place,
// with both their names in sight, one below the other. Screenshots are kept.
#include "WindowSession.h"

#include "DeviceManagerSteps.h"

#include "framework/controller/tests/ShellWiring.h"

#include "devices/chart/views/DeviceChartWidget.h"
#include "devices/chart/views/renderers/DeviceChartGridRenderer.h"
#include "devices/lumora/render/DeviceLumoraGridRenderer.h"
#include "devices/lumora/render/DeviceLumoraRenderer.h"
#include "devices/lumora/views/DeviceSonarWidget.h"
#include "devices/mechanical/render/DeviceMechanicalSonarGridRenderer.h"
#include "devices/mechanical/render/DeviceMechanicalSonarRenderer.h"
#include "framework/controller/DeviceController.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "gui/RunState.h"
#include "opengl/sonar/SonarGLWidget.h"
#include "opengl/widget/GLWidget.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include "application/testsupport/TypeInto.h"

#include <gtest/gtest.h>

#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace endtoend {
namespace {

using devicestest::processUntil;

constexpr int kScanningSonarType = 8;

class ViewLabelsInTheWindow : public WindowSession {
protected:
    void SetUp() override
    {
        WindowSession::SetUp();
        window->resize(1600, 1000);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        client->setRunMode(gui::runstate::Standard);
    }
    void clickDevices()
    {
        QToolButton* devices = toolButtonOf(window.get(), "actionDevices");
        ASSERT_NE(devices, nullptr);
        QTest::mouseClick(devices, Qt::LeftButton);
    }
    views::DeviceChartWidget* chartView() const
    {
        for (auto* view : window->findChildren<views::DeviceChartWidget*>())
            if (view->isVisible())
                return view;
        return nullptr;
    }
    static views::DeviceChartGridRenderer* gridOf(views::DeviceChartWidget* view)
    {
        for (opengl::GLRendererBase* r : view->glWidget()->getRenderers().renderers())
            if (auto* grid = qobject_cast<views::DeviceChartGridRenderer*>(r))
                return grid;
        return nullptr;
    }
};

// The labels of one kind as the grid's last frame placed them.
std::vector<views::GridLabel> labelsOf(const views::DeviceChartGridRenderer& grid, views::GridLabelSlot::Kind kind)
{
    std::vector<views::GridLabel> out;
    for (const views::GridLabel& label : grid.labels())
        if (label.kind == kind)
            out.push_back(label);
    return out;
}

std::string describe(const std::vector<views::GridLabel>& labels)
{
    std::string out;
    for (const views::GridLabel& l : labels)
        out += "\"" + l.text.toStdString() + "\" at " + std::to_string(int(l.box.x())) + "," +
               std::to_string(int(l.box.y())) + " " + std::to_string(int(l.box.width())) + "x" +
               std::to_string(int(l.box.height())) + (l.drawn ? " drawn; " : " left out; ");
    return out;
}

TEST_F(ViewLabelsInTheWindow, TheChartGridsLabelsNeverRunTogetherInANarrowView)
{
    clickDevices();
    ASSERT_TRUE(processUntil([&] { return window->deviceManager() && window->deviceManager()->isVisible(); }));
    gui::DeviceBasePtr chart;
    ASSERT_TRUE(addFromTable(*window, 48, chart, {}));
    ASSERT_TRUE(showTab(*window, QStringLiteral("Display")));
    QSpinBox* lines = nullptr;
    for (QSpinBox* box : window->deviceManager()->findChildren<QSpinBox*>(QStringLiteral("spinBox_GridLines")))
        if (box->isVisible())
            lines = box;
    ASSERT_NE(lines, nullptr);
    const int most = lines->maximum();
    while (lines->value() < lines->maximum())
        ASSERT_TRUE(apptest::pressKey(lines, Qt::Key_Up));
    screenshot(QStringLiteral("chart-grid-lines"));
    clickDevices();
    ASSERT_TRUE(processUntil([&] { return !window->deviceManager()->isVisible(); }));

    views::DeviceChartWidget* view = nullptr;
    ASSERT_TRUE(processUntil([&] { return (view = chartView()) != nullptr; })) << "the chart's view opens";
    views::DeviceChartGridRenderer* grid = gridOf(view);
    ASSERT_NE(grid, nullptr);
    // As narrow as the window goes.
    window->resize(window->minimumSizeHint().width(), 900);
    QWidget* gl = view->glWidget();
    const int narrow = gl->width();
    ASSERT_TRUE(processUntil([&] {
        gl->update();
        const auto bottom = labelsOf(*grid, views::GridLabelSlot::Bottom);
        // An odd line count: a label for every vertical line.
        return int(bottom.size()) == most && gl->width() <= narrow &&
               std::all_of(bottom.begin(), bottom.end(),
                           [&](const views::GridLabel& l) { return l.box.right() > 0 && l.box.x() < gl->width(); });
    })) << "the grid draws its labels in the narrow view; " << describe(grid->labels());
    screenshot(QStringLiteral("chart-grid-labels-narrow"));

    for (const auto kind : {views::GridLabelSlot::Bottom, views::GridLabelSlot::Left}) {
        const std::vector<views::GridLabel> row = labelsOf(*grid, kind);
        SCOPED_TRACE(describe(row));
        ASSERT_FALSE(row.empty());
        EXPECT_TRUE(row.front().drawn) << "the centre line's label is drawn";
        bool crowded = false;
        for (std::size_t i = 0; i < row.size(); ++i)
            for (std::size_t j = i + 1; j < row.size(); ++j) {
                crowded = crowded || row[i].box.intersects(row[j].box);
                EXPECT_FALSE(row[i].drawn && row[j].drawn && row[i].box.intersects(row[j].box))
                    << "\"" << row[i].text.toStdString() << "\" runs into \"" << row[j].text.toStdString() << "\"";
            }
        if (kind == views::GridLabelSlot::Bottom) {
            EXPECT_TRUE(crowded) << "the view is narrow enough that not every bottom label fits (" << gl->width()
                                 << " px)";
        }
    }
}

std::string describe(const QRectF& box)
{
    return "(" + std::to_string(box.left()) + ", " + std::to_string(box.top()) + ") " +
           std::to_string(box.width()) + " x " + std::to_string(box.height());
}

TEST_F(ViewLabelsInTheWindow, TwoSonarsInOneViewShowBothTheirNames)
{
    startSimulatedSonar();
    gui::DeviceBasePtr imaging;
    ASSERT_TRUE(processUntil([&] {
        imaging = window->deviceController()->findDevice(kSonarType, kSonarId);
        return imaging && sonarView(imaging);
    })) << "the simulated sonar's view opens";
    clickDevices();
    ASSERT_TRUE(processUntil([&] { return window->deviceManager() && window->deviceManager()->isVisible(); }));
    gui::DeviceBasePtr scanning;
    ASSERT_TRUE(addFromTable(*window, kScanningSonarType, scanning, {}));
    clickDevices();
    ASSERT_TRUE(processUntil([&] { return !window->deviceManager()->isVisible(); }));

    views::ViewFrame* shared = nullptr;
    for (views::ViewFrame* frame : window->viewController()->frames())
        if (frame->viewWidget() == sonarView(imaging))
            shared = frame;
    ASSERT_NE(shared, nullptr) << "the imaging sonar's view has a frame in the grid";
    ASSERT_TRUE(dropIconOn(shared, kScanningSonarType, int(scanning->getDeviceID())))
        << "the imaging sonar's view takes the scanning sonar";

    views::DeviceSonarWidget* view = sonarView(imaging);
    opengl::DeviceLumoraRenderer* fan = nullptr;
    opengl::DeviceMechanicalSonarRenderer* scan = nullptr;
    ASSERT_TRUE(processUntil([&] {
        for (opengl::GLRendererBase* r : view->glWidget()->getRenderers().renderers()) {
            if (auto* found = qobject_cast<opengl::DeviceLumoraRenderer*>(r))
                fan = found;
            if (auto* found = qobject_cast<opengl::DeviceMechanicalSonarRenderer*>(r))
                scan = found;
        }
        return fan && scan;
    })) << "both sonars are drawn in the imaging sonar's view";
    opengl::DeviceLumoraGridRenderer* fanGrid = fan->gridRenderer();
    opengl::DeviceMechanicalSonarGridRenderer* scanGrid = scan->grid();
    ASSERT_TRUE(fanGrid && scanGrid);
    // Both names from one frame: a frame both grids drew their names in.
    ASSERT_TRUE(processUntil([&] {
        view->glWidget()->update();
        return !fanGrid->nameBox().isNull() && !scanGrid->nameBox().isNull();
    })) << "both sonars draw their names in the view";
    screenshot(QStringLiteral("two-sonars-one-view"));

    const QRectF first = fanGrid->nameBox();
    const QRectF second = scanGrid->nameBox();
    SCOPED_TRACE("imaging sonar's name " + describe(first) + " row " + std::to_string(fanGrid->nameRow()) +
                 ", scanning sonar's " + describe(second) + " row " + std::to_string(scanGrid->nameRow()));
    // One place: the names would lie on each other, so one has gone down a row.
    EXPECT_TRUE(first.intersects(second.translated(0.0, (scanGrid->nameRow() - fanGrid->nameRow()) * second.height())))
        << "the two sonars stand at one place in the view";
    EXPECT_NE(fanGrid->nameRow(), scanGrid->nameRow());
    EXPECT_FALSE(first.adjusted(0.0, 0.01 * first.height(), 0.0, -0.01 * first.height()).intersects(second))
        << "the names are drawn over each other";
    const QRectF inView(-1.0, -1.0, 2.0, 2.0);
    EXPECT_TRUE(inView.contains(first) && inView.contains(second)) << "both names lie within the view";

    // The imaging sonar's name, drawn before the scanning sonar's image,
    // lies on that image: around its letters the image shows, not blocks
    // of the window's light background (the glyphs' empty quads once kept
    // the later image from being drawn there).
    // The window as it shows the view (a view's own grab draws a fresh frame apart).
    QWidget* gl = view->glWidget();
    const QImage frame = window->grab(QRect(gl->mapTo(window.get(), QPoint(0, 0)), gl->size())).toImage();
    ASSERT_FALSE(frame.isNull());
    const QRectF named = fanGrid->nameBox();
    const QRect pixels(QPoint(int((named.left() + 1.0) / 2.0 * frame.width()),
                              int((1.0 - named.bottom()) / 2.0 * frame.height())),
                       QPoint(int((named.right() + 1.0) / 2.0 * frame.width()),
                              int((1.0 - named.top()) / 2.0 * frame.height())));
    ASSERT_TRUE(frame.rect().contains(pixels));
    int light = 0, all = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x, ++all)
            light += qGray(frame.pixel(x, y)) > 240 ? 1 : 0;
    frame.copy(pixels.adjusted(-20, -20, 20, 20)).save(artefacts() + QStringLiteral("/two-sonars-one-view-name.png"));
    EXPECT_LT(light, all / 8) << light << " of " << all << " pixels of the imaging sonar's name are light";
}

} // namespace
} // namespace endtoend
