// The General tab's address editors: the sonar's factory address can be
// given neither to the sonar nor to the UDP output, and the subnet editors
// take a mask whose last octet is 0.

#include "devices/lumora/panel/tests/PanelDriver.h"

#include "widgets/IpAddressWidget.h"

#include <QSpinBox>
#include <QToolButton>

namespace gui {
namespace {

using namespace paneltest;

constexpr std::uint32_t address(int a, int b, int c, int d)
{
    return std::uint32_t(a) | std::uint32_t(b) << 8 | std::uint32_t(c) << 16 | std::uint32_t(d) << 24;
}

// Opens the editor with its Edit button and types the four octets.
void typeAddress(Panel& p, widgets::IpAddressWidget* editor, const std::array<int, 4>& octets)
{
    p.showTabOf(editor);
    ASSERT_TRUE(editor->isVisible()) << editor->objectName().toStdString();
    QTest::mouseClick(editor->findChild<QToolButton*>("toolButtonEdit"), Qt::LeftButton);
    for (int i = 0; i < 4; ++i) {
        auto* box = editor->findChild<QSpinBox*>(QStringLiteral("spinBoxIP%1").arg(i + 1));
        if (box->isEnabled())
            p.type(box, QString::number(octets[std::size_t(i)]));
    }
}

QToolButton* okButton(widgets::IpAddressWidget* editor)
{
    return editor->findChild<QToolButton*>("toolButtonOk");
}

TEST(DeviceLumoraPropsAddress, TheFactoryAddressIsRefusedInEveryAddressEditor)
{
    const struct {
        const char* editor;
        bool displayBroadcast;   // the programming group shows only then
    } cases[] = {{"widget_DeviceIP", false}, {"widget_HostIP", false}, {"widget_ProgramDeviceIP", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editor);
        ModeFlag broadcast(app::RunMode::displayBroadcast, c.displayBroadcast);
        auto model = modelOfType(16);
        model->onSetViewUDP(true);   // shows the UDP host
        reportLive(*model);          // the address editors open for a sonar that answers here
        model->setProgrammingLocked(false);
        Panel p(model);
        auto* editor = p.find<widgets::IpAddressWidget>(c.editor);
        const std::uint32_t before = editor->address();
        typeAddress(p, editor, {192, 168, 2, 200});
        EXPECT_FALSE(okButton(editor)->isEnabled());
        EXPECT_EQ(editor->toolTip(), "Cannot be the Lumora fixed sonar IP 192.168.2.200");
        p.screenshot(QStringLiteral("panel-general-reserved-address-%1").arg(c.editor));
        QTest::mouseClick(okButton(editor), Qt::LeftButton);
        EXPECT_EQ(editor->address(), before) << "nothing is taken";
        EXPECT_NE(p.model->sonarIpAddress(), address(192, 168, 2, 200));
        console::RemV4OutputRequest routing = p.model->remV4Config();
        EXPECT_NE(console::routingEntry(routing, 0).udpAddress, address(192, 168, 2, 200));

        // One step away is an ordinary address.
        p.type(editor->findChild<QSpinBox*>("spinBoxIP4"), "201");
        EXPECT_TRUE(okButton(editor)->isEnabled());
        EXPECT_TRUE(editor->toolTip().isEmpty());
    }
}

TEST(DeviceLumoraPropsAddress, TheSubnetEditorTakesAMaskEndingInZero)
{
    auto model = modelOfType(16);
    reportLive(*model);
    Panel p(model);
    widgets::IpAddressWidget* editor = p.panel.form().widget_SubnetIP;
    typeAddress(p, editor, {255, 255, 0, 0});
    ASSERT_TRUE(okButton(editor)->isEnabled()) << editor->toolTip().toStdString();
    QTest::mouseClick(okButton(editor), Qt::LeftButton);
    EXPECT_EQ(editor->address(), address(255, 255, 0, 0));
    EXPECT_EQ(p.model->sonarSubnetMask(), address(255, 255, 0, 0));
}

} // namespace
} // namespace gui
