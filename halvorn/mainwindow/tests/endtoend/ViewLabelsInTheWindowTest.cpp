// Labels the window's views draw, with real mouse and key events over the
// real back end: the chart's grid, added from the add-device table, with the
// most grid lines its panel allows in a narrow window, draws its bottom and
// left coordinate labels apart from each other, its centre line's always.
// Screenshots are kept.
#include "WindowSession.h"

#include "DeviceManagerSteps.h"

#include "framework/controller/tests/ShellWiring.h"

#include "devices/chart/views/DeviceChartWidget.h"
#include "devices/chart/views/renderers/DeviceChartGridRenderer.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "gui/RunState.h"
#include "opengl/widget/GLWidget.h"

#include "application/testsupport/TypeInto.h"

#include <gtest/gtest.h>

#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace endtoend {
namespace {

using devicestest::processUntil;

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

} // namespace
} // namespace endtoend
