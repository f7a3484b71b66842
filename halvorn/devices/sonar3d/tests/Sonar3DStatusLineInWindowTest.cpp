// The 3-D sonar's view in the whole window: added from the device manager's
// table in developer mode, its view in the grid tells the window's status
// line where its camera is while the pointer is over it, and clears it when
// the pointer leaves.

#include "WindowSession.h"

#include "devices/sonar3d/model/Device3DSonar.h"
#include "devices/sonar3d/views/Device3DSonarWidget.h"

#include "devices/controller/tests/ShellWiring.h"

#include "devices/manager/DeviceManagerWidget.h"
#include "devices/manager/DeviceTable.h"
#include "devices/manager/DeviceTableItem.h"

#include "application/cmdline/CommandLine.h"
#include "application/cmdline/DeveloperGate.h"
#include "application/cmdline/RunModes.h"

#include "mainwindow/widget/QMLStatusWidget.h"
#include "opengl/widget/GLWidget.h"

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace endtoend {
namespace {

using devicestest::processUntil;


class Sonar3DStatusLine : public WindowSession {
protected:
    void SetUp() override
    {
        WindowSession::SetUp();
        // The 3-D sonar is offered in developer mode.
        enterDeveloperMode();
    }
    void TearDown() override
    {
        WindowSession::TearDown();
        leaveDeveloperMode();
    }

    sonar3d::Device3DSonarWidget* threeDView() const
    {
        for (auto* view : window->findChildren<sonar3d::Device3DSonarWidget*>())
            if (view->isVisible() && view->glWidget())
                return view;
        return nullptr;
    }
    void click(QWidget* widget)
    {
        ASSERT_TRUE(widget && widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
};

TEST_F(Sonar3DStatusLine, ThePointerOverTheViewShowsWhereItsCameraIs)
{
    ASSERT_TRUE(app::getDeveloperMode());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    click(toolButtonOf(window.get(), "actionDevices"));
    gui::DeviceManagerWidget* manager = nullptr;
    ASSERT_TRUE(processUntil([&] { return (manager = window->deviceManager()) && manager->isVisible(); }));
    click(manager->findChild<QToolButton*>(QStringLiteral("toolButton_AddDevice")));
    gui::DeviceTableItem* entry = nullptr;
    ASSERT_TRUE(processUntil([&] {
        for (gui::DeviceTableItem* item : manager->findChild<gui::DeviceTable*>()->items())
            if (item->deviceType().id() == gui::Device3DSonar::kTypeId && item->isVisible())
                entry = item;
        return entry != nullptr;
    }));
    click(entry->findChild<QToolButton*>(QStringLiteral("toolButton")));
    ASSERT_TRUE(entry->isChecked());
    click(manager->findChild<QPushButton*>(QStringLiteral("pushButton_DeviceAdd")));
    sonar3d::Device3DSonarWidget* view = nullptr;
    ASSERT_TRUE(processUntil([&] { return (view = threeDView()) != nullptr; })) << "the grid shows the 3-D sonar's view";

    auto* status = window->findChild<mainwindow::QMLStatusWidget*>();
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(status->isVisible());
    const auto cameraText = [&] { return status->statusText().contains(QStringLiteral("Camera @ ")); };
    EXPECT_FALSE(cameraText()) << status->statusText().toStdString();

    // The device manager is closed, as the user would, so it covers nothing;
    // the pointer itself moves, so the X server reports the crossing.
    manager->close();
    ASSERT_TRUE(processUntil([&] { return !manager->isVisible(); }));
    QCursor::setPos(view->glWidget()->mapToGlobal(view->glWidget()->rect().center()));
    ASSERT_TRUE(processUntil(cameraText)) << "status line: " << status->statusText().toStdString() << "; under the pointer "
                                          << (QApplication::widgetAt(QCursor::pos())
                                                  ? QApplication::widgetAt(QCursor::pos())->objectName().toStdString()
                                                  : std::string("none"));
    screenshot("sonar3d-status-line");

    QCursor::setPos(status->mapToGlobal(status->rect().center()));
    EXPECT_TRUE(processUntil([&] { return !cameraText(); })) << status->statusText().toStdString();
}

} // namespace
} // namespace endtoend
