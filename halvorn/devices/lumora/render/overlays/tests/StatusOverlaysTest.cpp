// The minified-mode status overlays: the message list and its sources, the
// diver's banner with its wrapping, and the temperature read-out.

#include "devices/lumora/render/overlays/AlertMessages.h"
#include "devices/lumora/render/overlays/DiagnosticsDisplay.h"
#include "devices/lumora/render/overlays/LumoraStatusOverlayModel.h"
#include "devices/lumora/render/overlays/LumoraStatusText.h"
#include "devices/lumora/render/overlays/PriorityAlertMessage.h"

#include "application/cmdline/RunModes.h"
#include "application/units/AppUnits.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <set>

namespace gui {
namespace {

// Tests set the public fields and then call the overlay's slots by hand, since changing a field
// notifies nobody. Messages for the diver are collected in sent, in the order they were sent.
struct FakeStatusModel : LumoraStatusOverlayModel {
    bool hasAlert(int id) const override { return alerts.count(id) > 0; }
    std::uint32_t bootStatus() const override { return boot; }
    std::uint32_t secondBootStatus() const override { return secondBoot; }
    double internalTemperature() const override { return internal; }
    double cpuTemperature() const override { return cpu; }
    void sendDiverMessage(const std::string& message) override { sent.push_back(message); }

    std::set<int> alerts;
    std::uint32_t boot = 0;
    std::uint32_t secondBoot = 0;
    // Both defaults have a second decimal, so that the one-decimal read-out has to round: 25.04
    // down to 25.0 and 61.26 up to 61.3.
    double internal = 25.04;
    double cpu = 61.26;
    std::vector<std::string> sent;
};

// Run modes are process-wide: each test sets the one it needs and clears it.
struct RunModeGuard {
    // The destructor clears the flag and does not restore an earlier value, so two guards for the
    // same mode must not be nested. Being a destructor, it also runs when an ASSERT leaves the
    // test early.
    explicit RunModeGuard(app::RunMode mode) : mode(mode) { app::runmodes_detail::setFlag(mode, true); }
    ~RunModeGuard() { app::runmodes_detail::setFlag(mode, false); }
    app::RunMode mode;
};

// Returns the rows from top to bottom, which is the order in which the messages were added.
QStringList texts(const QListWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

struct StatusOverlays : ::testing::Test {
    // The unit system belongs to a process-wide instance. Without this reset, a test that switched
    // to imperial would change the suffixes and numbers seen by the tests after it.
    void TearDown() override { AppUnits::instance()->onSetUnitSystem(units::metric); }
    // GoogleTest builds a new fixture for each test, so alerts, boot words and sent messages never
    // carry over.
    std::shared_ptr<FakeStatusModel> model = std::make_shared<FakeStatusModel>();
};

TEST_F(StatusOverlays, TemperaturesFollowTheUnitSystem)
{
    QString internal;
    QString cpu;
    AppUnits::instance()->onSetUnitSystem(units::metric);
    const QString celsius = AppUnits::unitSuffix(units::temperature);
    // The two values cover rounding on both sides of zero: 25.04 becomes 25.0 and -3.96 becomes
    // -4.0.
    formatLumoraTemperatures(25.04, -3.96, internal, cpu);
    EXPECT_EQ(internal, QStringLiteral("25.0") + celsius);
    EXPECT_EQ(cpu, QStringLiteral("-4.0") + celsius);
    AppUnits::instance()->onSetUnitSystem(units::imperial);
    const QString fahrenheit = AppUnits::unitSuffix(units::temperature);
    // If the suffixes were equal, the checks below could not show that the unit text had switched.
    EXPECT_NE(celsius, fahrenheit);
    // 100 degrees Celsius is 212 Fahrenheit, while -40 is the same number on both scales, so there
    // only the suffix may change.
    formatLumoraTemperatures(100.0, -40.0, internal, cpu);
    EXPECT_EQ(internal, QStringLiteral("212.0") + fahrenheit);
    EXPECT_EQ(cpu, QStringLiteral("-40.0") + fahrenheit);
}

TEST_F(StatusOverlays, BootStatesHaveTheirTexts)
{
    EXPECT_EQ(bootStatusText(1, 0), QStringLiteral("Bootloader booted"));
    // 0x201 masked with 0x1ff leaves 1, the same value as the line above.
    EXPECT_EQ(bootStatusText(0x201, 0), QStringLiteral("Bootloader booted")) << "only the low nine bits";
    EXPECT_EQ(bootStatusText(0x2, 0), QStringLiteral("Fallen back to Bootloader"));
    // The fallback bit 0x2 counts in either boot word.
    EXPECT_EQ(bootStatusText(0, 0x2), QStringLiteral("Fallen back to Bootloader"));
    // The value 1 means booted only in the first word; here it stands in the second, and 0x4 has
    // no text, so the result is empty.
    EXPECT_EQ(bootStatusText(0x4, 0x1), QString());
}

TEST_F(StatusOverlays, BannerTextWrapsAtSpacesAndInsideLongWords)
{
    const QFont font(QStringLiteral("DejaVu Sans"), 12);
    const QFontMetrics metrics(font);
    // Widths are measured with the same metrics that wrapText receives, so the test holds for
    // whatever font the system really supplies. The spare pixel leaves room for a line of exactly
    // this width.
    const int width = metrics.horizontalAdvance(QStringLiteral("hello world")) + 1;
    EXPECT_EQ(PriorityAlertMessage::wrapText(QStringLiteral("hello world again"), metrics, width),
              QStringLiteral("hello world\nagain"));
    // The longer second word no longer fits, so the break falls back to the space, and the newline
    // replaces that space.
    EXPECT_EQ(PriorityAlertMessage::wrapText(QStringLiteral("hello worldly"), metrics, width),
              QStringLiteral("hello\nworldly"));
    const int narrow = metrics.horizontalAdvance(QStringLiteral("abcde")) + 1;
    // With no space to break at, the word itself is cut after the last character that fits, and no
    // character is lost.
    EXPECT_EQ(PriorityAlertMessage::wrapText(QStringLiteral("abcdefghij"), metrics, narrow),
              QStringLiteral("abcde\nfghij"));
    EXPECT_EQ(PriorityAlertMessage::wrapText(QStringLiteral("short"), metrics, width), QStringLiteral("short"));
    EXPECT_EQ(PriorityAlertMessage::wrapText(QStringLiteral("xy"), metrics, 1), QStringLiteral("x\ny"))
        << "a character wider than the banner still gets a line";
}

TEST_F(StatusOverlays, TheListKeepsItsThirtyNewestMessages)
{
    AlertMessages alerts(model);
    EXPECT_EQ(texts(alerts.listWidget()), QStringList{QStringLiteral("Welcome to Halvorn...")});
    // The welcome text already takes one row, so the thirtieth message makes 31 and pushes the
    // welcome text out, leaving 1 as the oldest.
    for (int i = 1; i <= 30; ++i)
        alerts.addMessage(QString::number(i), Qt::black, Qt::white);
    const QStringList kept = texts(alerts.listWidget());
    ASSERT_EQ(kept.size(), 30);
    EXPECT_EQ(kept.first(), QStringLiteral("1"));
    EXPECT_EQ(kept.last(), QStringLiteral("30"));
    // Rows are not enabled, so the user cannot select them.
    EXPECT_FALSE(alerts.listWidget()->item(0)->flags() & Qt::ItemIsEnabled);
}

TEST_F(StatusOverlays, AlertsAreReportedOnceWhenTheyComeAndOnceWhenTheyGo)
{
    AlertMessages alerts(model);
    // Ids 6, 7 and 8 stand for overheating, out of water and hibernating. Each call is compared
    // with the set seen before: the repeated call adds nothing, going from {6, 7} to {7, 8}
    // reports 6 as gone and 8 as new while 7 stays silent, and the empty set reports 7 and 8 as
    // gone. Within one call the texts come in id order.
    model->alerts = {6, 7};
    alerts.onAlertsChanged();
    alerts.onAlertsChanged();
    model->alerts = {7, 8};
    alerts.onAlertsChanged();
    model->alerts = {};
    alerts.onAlertsChanged();
    const QStringList expected = {QStringLiteral("Welcome to Halvorn..."),     QStringLiteral("Device has overheated"),
                                  QStringLiteral("Device is out of water"),    QStringLiteral("Device at normal temperature"),
                                  QStringLiteral("Device is hibernating"),     QStringLiteral("Device is in water"),
                                  QStringLiteral("Device no longer hibernating")};
    EXPECT_EQ(texts(alerts.listWidget()), expected);
    // Row 2 is the out of water alert, as row 0 holds the welcome text.
    EXPECT_EQ(alerts.listWidget()->item(2)->background().color(), QColor(Qt::yellow));
    EXPECT_EQ(alerts.listWidget()->item(2)->foreground().color(), QColor(Qt::black));
}

TEST_F(StatusOverlays, StatusBusyAndBootStatesAddTheirTexts)
{
    AlertMessages alerts(model);
    // The two status values together add one row, the OFFLINE text; the other value has no text in
    // the list.
    alerts.onStatusChanged(1);
    alerts.onStatusChanged(5);
    alerts.onBusyChanged(true);
    alerts.onBusyChanged(false);
    model->boot = 1;
    alerts.onLumoraStatusChanged();
    // An unchanged boot word is not reported again. The later change to 0 is a real change, but
    // its text is empty, so it adds no row either.
    alerts.onLumoraStatusChanged();
    model->boot = 0;
    alerts.onLumoraStatusChanged();
    const QStringList expected = {QStringLiteral("Welcome to Halvorn..."), QStringLiteral("Device: OFFLINE"),
                                  QStringLiteral("Sonar is rebooting"), QStringLiteral("Sonar has finished rebooting"),
                                  QStringLiteral("Bootloader booted")};
    EXPECT_EQ(texts(alerts.listWidget()), expected);
}

TEST_F(StatusOverlays, InSurfaceModeTheEntrySendsToTheDiverAndTheListSitsBottomRight)
{
    // Locals are destroyed in reverse order, so the mode stays set until the overlay and the view
    // are gone.
    RunModeGuard surface(app::RunMode::surface);
    QWidget view;
    view.resize(800, 600);
    // The overlay has to be declared after the view: it is then destroyed first, whereas a QWidget
    // deletes any children it still has, which must not happen to a stack object.
    AlertMessages alerts(model, &view);
    // isHidden is used because the view is never shown, and isVisible would be false for its
    // children whatever the overlay did.
    EXPECT_FALSE(alerts.lineEdit()->isHidden());
    EXPECT_EQ(alerts.geometry().bottomRight(), view.rect().bottomRight());
    alerts.lineEdit()->setText(QStringLiteral("come up"));
    // The return key clears the entry after sending, so the click below finds it empty and sent
    // keeps a single message.
    alerts.on_lineEdit_returnPressed();
    alerts.on_pushButton_Send_clicked();   // an empty entry sends nothing
    EXPECT_EQ(model->sent, (std::vector<std::string>{"come up"}));
    EXPECT_TRUE(alerts.lineEdit()->text().isEmpty());
    // A sent message is also put in the sender's own list.
    EXPECT_EQ(texts(alerts.listWidget()).last(), QStringLiteral("come up"));
}

TEST_F(StatusOverlays, InDiverModeTheListSitsTopRightWithoutAnEntry)
{
    RunModeGuard diver(app::RunMode::diver);
    QWidget view;
    view.resize(800, 600);
    AlertMessages alerts(model, &view);
    EXPECT_TRUE(alerts.lineEdit()->isHidden());
    EXPECT_TRUE(alerts.sendButton()->isHidden());
    EXPECT_EQ(alerts.geometry().topRight(), view.rect().topRight());
    // An alpha of 100 out of 255 leaves the rows translucent in this mode.
    EXPECT_EQ(alerts.itemColour().alpha(), 100);
}

TEST_F(StatusOverlays, ADiverMessageShowsTheBannerForFifteenSeconds)
{
    QWidget view;
    view.resize(800, 600);
    AlertMessages alerts(model, &view);
    EXPECT_TRUE(alerts.priorityMessage()->isHidden());
    // One received message has three effects: the banner appears with the text, its timer starts,
    // and the text is added to the list.
    alerts.onDiverMessageReceived("low on air");
    EXPECT_FALSE(alerts.priorityMessage()->isHidden());
    EXPECT_EQ(alerts.priorityMessage()->label()->text(), QStringLiteral("low on air"));
    EXPECT_TRUE(alerts.priorityTimer()->isActive());
    EXPECT_EQ(alerts.priorityTimer()->interval(), AlertMessages::kPriorityMessageMs);
    EXPECT_EQ(texts(alerts.listWidget()).last(), QStringLiteral("low on air"));
    // The banner is centred across the view, 50 pixels down. Its own width is read back because it
    // depends on the text and font; the integer division matters when the difference is odd.
    EXPECT_EQ(alerts.priorityMessage()->pos(), QPoint((800 - alerts.priorityMessage()->width()) / 2, 50));
    // The timeout slot is called directly, so the test does not have to wait for the timer.
    alerts.onPriorityMessageTimeout();
    EXPECT_TRUE(alerts.priorityMessage()->isHidden());
}

TEST_F(StatusOverlays, TheTemperatureBoxShowsOnlyWhileDiagnosticsAreOn)
{
    DiagnosticsDisplay display(model);
    EXPECT_TRUE(display.isHidden());
    // A status that arrives while diagnostics are off leaves the labels empty, so the box is
    // filled by the first status after it is switched on.
    display.onLumoraStatusChanged();
    EXPECT_TRUE(display.internalTemperature()->text().isEmpty());
    display.onDisplayDiagnostics(true);
    display.onLumoraStatusChanged();
    // The suffix is the metric one because TearDown puts the unit system back after every test in
    // this fixture.
    const QString celsius = AppUnits::unitSuffix(units::temperature);
    EXPECT_EQ(display.internalTemperature()->text(), QStringLiteral("25.0") + celsius);
    EXPECT_EQ(display.cpuTemperature()->text(), QStringLiteral("61.3") + celsius);
    display.onDisplayDiagnostics(false);
    EXPECT_TRUE(display.isHidden());
}

} // namespace
} // namespace gui
