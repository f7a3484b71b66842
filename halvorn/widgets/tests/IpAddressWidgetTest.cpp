/*
 * Drives the address editor through its child widgets, which are found by object name, and
 * compares three views of one address: the packed 32-bit value, the dotted text on display and the
 * four number boxes. A test sets an address, opens the editor with a click on the edit button,
 * fills the boxes, and then reads the tip, the box colours or the result of OK or Cancel. The
 * fixture holds one shown widget for a test, while the table of typed addresses builds a new
 * widget for each row so that modes and reserved addresses do not carry over.
 */
#include "widgets/IpAddressWidget.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace widgets {
namespace {

quint32 address(int a, int b, int c, int d)
{
    return quint32(a) | quint32(b) << 8 | quint32(c) << 16 | quint32(d) << 24;
}

// The widget has to be on screen before a test asks editing(), since isVisible() is false for a
// child of a hidden parent. The test framework builds a new fixture for each test, so no address
// or mode carries over.
class IpAddressWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
    QSpinBox* box(int i) { return widget.findChild<QSpinBox*>(QString("spinBoxIP%1").arg(i)); }
    QToolButton* tool(const char* name) { return widget.findChild<QToolButton*>(name); }
    QString shown() { return widget.findChild<QLineEdit*>("lineEditIPDisplay")->text(); }
    bool editing() { return widget.findChild<QWidget*>("widgetEdit")->isVisible(); }
    // The boxes are named from 1, the array from 0. setValue clamps to a box's range, so a value
    // outside it arrives changed rather than refused.
    void enter(int a, int b, int c, int d)
    {
        const int values[] = {a, b, c, d};
        for (int i = 0; i < 4; ++i)
            box(i + 1)->setValue(values[i]);
    }

    IpAddressWidget widget;
};

TEST_F(IpAddressWidgetTest, ShowsTheLowByteFirst)
{
    widget.onSetAddress(address(10, 1, 2, 3));
    EXPECT_EQ(shown(), "10.1.2.3");
    EXPECT_FALSE(editing());
}

TEST_F(IpAddressWidgetTest, ChecksWhatIsTyped)
{
    const QString sonarMessage = "Cannot be the Lumora fixed sonar IP %1";
    const struct {
        const char* name;
        bool subnet, broadcast;
        int a, b, c, d;
        QString tip;
        const char* marked;   // boxes painted red, "1234"
    } cases[] = {
        {"plain", false, false, 10, 0, 0, 5, "", ""},
        {"loopback", false, false, 127, 0, 0, 1, "Cannot be a loopback address 127.x.x.x", "1"},
        {"multicast", false, false, 230, 1, 1, 1,
         "Cannot be a multicast address (224.x.x.x to 239.255.255.255)", "1"},
        {"network", false, false, 10, 0, 0, 0, "Cannot be a broadcast address x.x.x.0", "4"},
        {"broadcast allowed", false, true, 10, 0, 0, 255, "", ""},
        {"subnet", true, false, 10, 1, 2, 0, "", ""},
        {"subnet 255", true, true, 10, 1, 2, 255, "Subnet cannot be x.x.x.255.", "4"},
        {"reserved", false, false, 192, 168, 2, 4, "Cannot be the Lumora fixed sonar IP 192.168.2.4", "1234"},
    };
    for (const auto& c : cases) {
        IpAddressWidget w;
        w.show();
        w.setSubnetMode(c.subnet);
        // The fourth box stops at 254 without this, so the rows that end in 255 set it to get that
        // octet as far as the check.
        w.setBroadcastAllowed(c.broadcast);
        // The same address is registered twice: the tip expected below is the second text, so a
        // later message must replace the earlier one. Its %1 is filled with the dotted address.
        w.addReservedAddress(address(192, 168, 2, 4), "old %1");
        w.addReservedAddress(address(192, 168, 2, 4), sonarMessage);
        QTest::mouseClick(w.findChild<QToolButton*>("toolButtonEdit"), Qt::LeftButton);
        const int values[] = {c.a, c.b, c.c, c.d};
        // setValue also works on a disabled box, which is how the subnet rows fill the last octet
        // that subnet mode freezes.
        for (int i = 0; i < 4; ++i)
            w.findChild<QSpinBox*>(QString("spinBoxIP%1").arg(i + 1))->setValue(values[i]);
        EXPECT_EQ(w.toolTip(), c.tip) << c.name;
        EXPECT_EQ(w.findChild<QToolButton*>("toolButtonOk")->isEnabled(), c.tip.isEmpty()) << c.name;
        for (int i = 1; i <= 4; ++i) {
            const bool red =
                w.findChild<QSpinBox*>(QString("spinBoxIP%1").arg(i))->palette().color(QPalette::Base) == QColor(Qt::red);
            // Box 4 looks for the character '4' in the marked list, so "1234" expects four red
            // boxes and an empty list expects none.
            EXPECT_EQ(red, std::string(c.marked).find(char('0' + i)) != std::string::npos) << c.name << " box " << i;
        }
    }
}

TEST_F(IpAddressWidgetTest, OkStoresAndAnnouncesCancelLeavesAlone)
{
    // Attached before the address is set, so the zero count after Cancel also shows that setting
    // an address from code announces nothing.
    QSignalSpy changed(&widget, &IpAddressWidget::ipAddressChanged);
    widget.onSetAddress(address(10, 1, 2, 3));

    QTest::mouseClick(tool("toolButtonEdit"), Qt::LeftButton);
    ASSERT_TRUE(editing());
    EXPECT_EQ(box(1)->value(), 10);
    EXPECT_EQ(box(4)->value(), 3);
    enter(10, 9, 8, 7);
    QTest::mouseClick(tool("toolButtonCancel"), Qt::LeftButton);
    EXPECT_FALSE(editing());
    EXPECT_EQ(shown(), "10.1.2.3");
    EXPECT_EQ(changed.count(), 0);

    QTest::mouseClick(tool("toolButtonEdit"), Qt::LeftButton);
    enter(10, 9, 8, 7);
    QTest::mouseClick(tool("toolButtonOk"), Qt::LeftButton);
    EXPECT_FALSE(editing());
    EXPECT_EQ(shown(), "10.9.8.7");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toUInt(), address(10, 9, 8, 7));
    EXPECT_EQ(widget.address(), address(10, 9, 8, 7));
}

TEST_F(IpAddressWidgetTest, BoxesClampAndSubnetModeFreezesTheLastOctet)
{
    widget.onSetAddress(address(0, 1, 2, 255));
    widget.setSubnetMode(true);
    QTest::mouseClick(tool("toolButtonEdit"), Qt::LeftButton);
    EXPECT_EQ(box(1)->value(), 1);     // the first box starts at 1
    EXPECT_EQ(box(4)->value(), 254);   // 255 only with broadcast allowed
    EXPECT_FALSE(box(4)->isEnabled());
    EXPECT_TRUE(tool("toolButtonOk")->isEnabled());
    // The limit has to follow the setting while the editor is already open, in both directions.
    widget.setBroadcastAllowed(true);
    EXPECT_EQ(box(4)->maximum(), 255);
    widget.setBroadcastAllowed(false);
    EXPECT_EQ(box(4)->maximum(), 254);

    widget.onSetEnabled(false);
    EXPECT_FALSE(tool("toolButtonEdit")->isEnabled());
}

} // namespace
} // namespace widgets
