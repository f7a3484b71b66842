// The view names the program registers, created through the device
// framework's view factory, directly and through the family registration.
#include "views/ViewTypes.h"
#include "views/overlays/Lumora3DControls.h"
#include "views/overlays/LumoraControls.h"
#include "views/sonar/DeviceSonarWidget.h"

#include "devices/base/DeviceFactory.h"
#include "devices/controller/FrameworkFamilies.h"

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
}

} // namespace
} // namespace views
