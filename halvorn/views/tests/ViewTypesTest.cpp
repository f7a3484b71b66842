// The view names the program registers, created through the device
// framework's view factory, directly and through the family registration.
#include "mainwindow/startup/ViewTypes.h"
#include "devices/annotate/views/DeviceAnnotateWidget.h"
#include "views/overlays/Lumora3DControls.h"
#include "views/overlays/LumoraControls.h"
#include "devices/lumora/views/DeviceSonarWidget.h"

#include "framework/base/DeviceFactory.h"
#include "mainwindow/startup/FrameworkFamilies.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <functional>
#include <memory>

namespace views {
namespace {

struct NamedView {
    const char* name;
    const char* className;
};

const NamedView namedViews[] = {
    {DeviceSonarWidget::kLayoutType, "views::DeviceSonarWidget"},
    {LumoraControls::typeName, "views::LumoraControls"},
    {Lumora3DControls::typeName, "views::Lumora3DControls"},
    {DeviceAnnotateWidget::kLayoutType, "views::DeviceAnnotateWidget"},
};

class ViewTypes : public ::testing::Test {
protected:
    void SetUp() override { gui::clearDeviceFamilies(); }
    void TearDown() override { gui::clearDeviceFamilies(); }

    static void expectEveryNameCreatesItsClass()
    {
        QWidget parent;
        for (const NamedView& named : namedViews) {
            std::unique_ptr<QWidget> made(gui::createViewWidget(QString::fromLatin1(named.name), nullptr));
            ASSERT_NE(made, nullptr) << named.name;
            EXPECT_STREQ(made->metaObject()->className(), named.className) << named.name;
        }
        QWidget* child = gui::createViewWidget(QString::fromLatin1(DeviceSonarWidget::kLayoutType), &parent);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->parent(), &parent);
    }
};

TEST_F(ViewTypes, NamesAreUnknownUntilRegistered)
{
    for (const NamedView& named : namedViews)
        EXPECT_EQ(gui::createViewWidget(QString::fromLatin1(named.name), nullptr), nullptr) << named.name;
}

TEST_F(ViewTypes, RegisteredNamesCreateTheirClasses)
{
    registerViewTypes();
    expectEveryNameCreatesItsClass();
    EXPECT_EQ(gui::createViewWidget(QStringLiteral("no_such_view"), nullptr), nullptr);
}

TEST_F(ViewTypes, FamilyRegistrationRegistersTheViews)
{
    gui::registerFrameworkFamilies();
    expectEveryNameCreatesItsClass();
    // The annotation device's default view is the annotation view.
    std::unique_ptr<QWidget> annotation(gui::createDeviceWidget(51, nullptr));
    ASSERT_NE(annotation, nullptr);
    EXPECT_STREQ(annotation->metaObject()->className(), "views::DeviceAnnotateWidget");
}

} // namespace
} // namespace views
