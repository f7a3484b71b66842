// The suite's project as the README's suite run opens it (scripts/demo/
// suite.nrp, its chart picture in place), opened from the window's Projects
// menu in a window of the suite run's size: every device of the suite has a
// view of its own in the grid, shown, of a size to read, and no other
// device's overlay laid over it. Screenshots are kept.
#include "WindowSession.h"

#include "DeviceManagerSteps.h"
#include "QuickWarmUp.h"

#include "framework/controller/DeviceController.h"
#include "framework/controller/tests/ShellWiring.h"
#include "gui/RunState.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <set>
#include <string>

namespace endtoend {
// Named: the unity build puts these files together.
namespace suitelayout {
namespace {

using namespace std::chrono_literals;
using devicestest::processUntil;

// The smallest view a user can read a family's picture or readout in; the
// fixed-size readouts (the depth sensor's, the GPS's) are smaller.
constexpr int kSmallestSide = 40;

// A frame's place in the grid.
QRect placeOf(views::ViewFrame* frame, QWidget* grid)
{
    return QRect(frame->mapTo(grid, QPoint(0, 0)), frame->size());
}

std::string keyOf(const gui::DeviceBasePtr& device)
{
    return device->displayName(false).toStdString() + " (type " + std::to_string(device->typeId()) + ")";
}

class SuiteLayout : public WindowSession {
protected:
    void SetUp() override
    {
        warmUpQuick();
        WindowSession::SetUp();
    }
    // The devices the project lists: (type, id) of each entry of its device list.
    static std::set<std::pair<int, unsigned>> projectDevices(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        std::set<std::pair<int, unsigned>> listed;
        const QRegularExpression entry(QStringLiteral("<device>\\s*<type>(\\d+)</type>\\s*<id>(\\d+)</id>\\s*<label>"));
        for (auto match = entry.globalMatch(text); match.hasNext();) {
            const auto found = match.next();
            listed.insert({found.captured(1).toInt(), found.captured(2).toUInt()});
        }
        return listed;
    }
    // The suite's project, its chart picture written beside it as suite-folder.sh writes it.
    QString suiteProject(const QTemporaryDir& folder) const
    {
        const QString picture = folder.filePath(QStringLiteral("survey-chart.png"));
        QImage chart(256, 256, QImage::Format_RGB32);
        chart.fill(QColor(40, 120, 180));
        EXPECT_TRUE(chart.save(picture));
        QFile source(QStringLiteral(HALVORN_SUITE_PROJECT));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        QByteArray text = source.readAll();
        text.replace("@CHART@", picture.toUtf8());
        const QString path = folder.filePath(QStringLiteral("suite.nrp"));
        QFile project(path);
        EXPECT_TRUE(project.open(QIODevice::WriteOnly));
        project.write(text);
        return path;
    }
};

TEST_F(SuiteLayout, EveryDeviceOfTheSuiteHasAVisibleViewOfItsOwn)
{
    // The suite run's screen is 1600 x 1000.
    window->resize(1600, 1000);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString project = suiteProject(folder);
    const std::set<std::pair<int, unsigned>> listed = projectDevices(project);
    ASSERT_EQ(listed.size(), 15u) << "the suite's fifteen devices";
    ASSERT_TRUE(openProject(*window, project, artefacts() + "/suite-layout-01-open.png"));
    std::vector<gui::DeviceBasePtr> devices;
    ASSERT_TRUE(processUntil([&] {
        devices.clear();
        std::set<std::pair<int, unsigned>> found;
        for (const gui::DeviceBasePtr& device : window->deviceController()->deviceList().devices())
            if (device && !device->isHidden() && listed.count({device->typeId(), device->getDeviceID()}) &&
                found.insert({device->typeId(), device->getDeviceID()}).second)
                devices.push_back(device);
        return found == listed && !window->viewController()->frames().empty();
    }, 60s)) << devices.size() << " devices, " << window->viewController()->frames().size() << " views";
    ASSERT_TRUE(processUntil([&] {
        for (views::ViewFrame* frame : window->viewController()->frames())
            if (!frame->isOverlay() && !frame->isVisible())
                return false;
        return true;
    })) << "every view of the grid shows";
    screenshot(QStringLiteral("suite-layout-02-grid"));

    QWidget* gridWidget = window->viewController();
    const QRect grid = gridWidget->rect();
    for (const gui::DeviceBasePtr& device : devices) {
        SCOPED_TRACE(keyOf(device));
        views::ViewFrame* own = nullptr;
        for (views::ViewFrame* frame : window->viewController()->frames()) {
            views::ViewWidget* view = frame->isOverlay() ? nullptr : frame->viewWidget();
            // The device's own view: it leads the view's devices (a chart's view draws the GPS and the sonar on it).
            if (view && !view->devices().isEmpty() && gui::modelOf(view->devices().front()) == device)
                own = frame;
        }
        EXPECT_NE(own, nullptr) << "no view of its own";
        if (!own)
            continue;
        EXPECT_TRUE(own->isVisible());
        const QRect shown = placeOf(own, gridWidget);
        EXPECT_GE(shown.width(), kSmallestSide);
        EXPECT_GE(shown.height(), kSmallestSide);
        EXPECT_TRUE(grid.contains(shown)) << "within the grid";
        std::set<std::string> over;
        for (views::ViewWidget* overlay : own->getOverlays())
            for (const auto& shownDevice : overlay->devices())
                if (gui::modelOf(shownDevice) != device)
                    over.insert(keyOf(gui::modelOf(shownDevice)));
        EXPECT_TRUE(over.empty()) << "overlays of other devices lie over it: " << [&] {
            std::string names;
            for (const std::string& name : over)
                names += name + "; ";
            return names;
        }();
    }
    // No two views of the grid share a place.
    const std::vector<views::ViewFrame*> frames = window->viewController()->frames();
    for (std::size_t i = 0; i < frames.size(); ++i)
        for (std::size_t j = i + 1; j < frames.size(); ++j)
            if (!frames[i]->isOverlay() && !frames[j]->isOverlay()) {
                EXPECT_FALSE(placeOf(frames[i], gridWidget).intersects(placeOf(frames[j], gridWidget)))
                    << i << " and " << j << " overlap";
            }
}

} // namespace
} // namespace suitelayout
} // namespace endtoend
