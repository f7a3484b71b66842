// The view controls' single-key shortcuts in the window: a key pressed while
// an imaging sonar's view is selected reaches that sonar, and not the sonar of
// the view beside it; the sonar hands the step to its range and gain controls
// over its view; the Ctrl variants step ten.
#include "mainwindow/MainWindow.h"

#include "application/testsupport/SettingsSandbox.h"
#include "application/threading/DiskWork.h"
#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "mainwindow/startup/ProjectRecordTypes.h"
#include "mainwindow/tests/ShownWindowTest.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSlider>
#include <QTest>

#include <memory>

namespace {

using ViewKeysInTheWindow = guitest::ShownWindowTest;

struct KeyStep {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* slider;
    int change;
};

// D and C step the range up and down, A and Z the gain; one step is the
// slider's single step (0.5 m, 1 %).
const KeyStep steps[] = {
    {Qt::Key_D, Qt::NoModifier, "rangeSlider", 500},
    {Qt::Key_C, Qt::NoModifier, "rangeSlider", -500},
    {Qt::Key_D, Qt::ControlModifier, "rangeSlider", 5000},
    {Qt::Key_A, Qt::NoModifier, "gainSlider", 1},
    {Qt::Key_Z, Qt::ControlModifier, "gainSlider", -10},
};

TEST_F(ViewKeysInTheWindow, AShortcutKeyStepsTheSelectedSonarsRangeOrGainOnly)
{
    views::ViewController* grid = window->viewController();
    // Each listed sonar opens its own view with its range and gain controls.
    const auto frameOf = [&](unsigned id) -> views::ViewFrame* {
        const gui::DeviceBasePtr sonar = window->deviceController()->deviceList().addDevice(41, false);
        if (!sonar)
            return nullptr;
        sonar->setDeviceID(id);
        return grid->findFrameForDevice(sonar);
    };
    views::ViewFrame* first = frameOf(300);
    views::ViewFrame* second = frameOf(301);
    ASSERT_TRUE(first && second && first != second);
    views::ViewWidget* selected = first->findOverlayView("LumoraControls");
    views::ViewWidget* beside = second->findOverlayView("LumoraControls");
    ASSERT_TRUE(selected && beside);
    views::ViewWidget* view = first->viewWidget();

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->rect().center());
    ASSERT_EQ(grid->selectedView(), view);

    for (const KeyStep& step : steps) {
        SCOPED_TRACE(QKeySequence(int(step.modifiers) | step.key).toString().toStdString());
        auto* slider = selected->findChild<QSlider*>(step.slider);
        auto* other = beside->findChild<QSlider*>(step.slider);
        ASSERT_TRUE(slider && other);
        const int before = slider->value();
        const int otherBefore = other->value();
        QTest::keyClick(window.get(), step.key, step.modifiers);
        EXPECT_EQ(slider->value(), before + step.change);
        EXPECT_EQ(other->value(), otherBefore) << "the sonar of a view not selected";
    }
}

} // namespace
