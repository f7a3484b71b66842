// The status bar fed as the view grid feeds it: the texts each property key
// brings, the line handed to the QML scene, the clock restarted just after
// every whole second, and the colours taken from the palette.
#include "mainwindow/widget/QMLStatusWidget.h"
#include "views/StatusLineFormat.h"

#include "QuickWarmUp.h"
#include "WidgetArtefacts.h"

#include "application/units/AppUnits.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QLabel>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>
#include <QVector3D>

#include <functional>
#include <memory>
#include <vector>

namespace mainwindow {
namespace {

// Each test gets a fresh, shown status bar whose clock is the member below. A test moves the time
// by assigning to it and then calls the widget's slots directly, so nothing here waits for real
// seconds to pass.
class StatusWidgetTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the scene's one-time set-up is over before
    // any status bar is made.
    static void SetUpTestSuite() { test::warmUpQuickUntracked(); }
    void SetUp() override
    {
        // The function reads the member at each call, so a later assignment is what the widget
        // sees next.
        status = std::make_unique<QMLStatusWidget>(nullptr, [this] { return now; });
        status->resize(900, 23);
        status->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(status.get()));
    }
    // The unit system is shared by the whole process. Without this reset the feet of one test
    // would show up in the texts of those that run after it.
    void TearDown() override { gui::AppUnits::instance()->onSetUnitSystem(units::metric); }

    // Null when the QML scene could not be loaded, so callers test it before they read a property.
    QQuickItem* root() const { return status->quickWidget()->rootObject(); }

    // Declared before the widget and so destroyed after it, which keeps the clock function valid
    // for the widget's whole life.
    QDateTime now{QDate(2024, 3, 4), QTime(12, 0, 0, 250)};
    std::unique_ptr<QMLStatusWidget> status;
};

TEST_F(StatusWidgetTest, TheClockChangesJustAfterEveryWholeSecond)
{
    EXPECT_EQ(status->dateTimeText(), "Mon 04/03/2024 12:00:00");
    EXPECT_EQ(status->dateTimeInterval(), 750);
    // Three milliseconds late, as a timer may well be. The interval is worked out again from the
    // clock, 1000 - 3 = 997, so lateness doesn't add up from one second to the next.
    now = QDateTime(QDate(2024, 3, 4), QTime(12, 0, 1, 3));
    status->onUpdateDateTime();
    EXPECT_EQ(status->dateTimeText(), "Mon 04/03/2024 12:00:01");
    EXPECT_EQ(status->dateTimeInterval(), 997);
    // Information and coordinate are both empty here, so their two separators stand alone as eight
    // blanks before the clock.
    EXPECT_EQ(status->statusText(), "        Mon 04/03/2024 12:00:01");
}

TEST_F(StatusWidgetTest, EachKeyBringsItsText)
{
    struct Case {
        const char* what;
        int key;
        QVariant value;
        QString coordinate;
        QString information;
    };
    const std::vector<QString> twoTexts{"12.5", "abc"};
    // The cases run in order on one widget, and each row expects what the earlier ones left
    // behind. The three coordinate keys write to the same text, each replacing the last, while the
    // information stays until its own key brings an empty value. A list of three texts is ignored
    // and leaves the coordinate from the row before.
    const Case cases[] = {
        {"a view point", statusline::viewCoordinateKey, QVector3D(1, 2, 3), "X:      1.00m Y:      2.00m Z:      3.00m", ""},
        {"information", statusline::informationKey, QString("Range 50 m"), "X:      1.00m Y:      2.00m Z:      3.00m",
         "Range 50 m"},
        {"a geographic position", statusline::geoPositionKey, QVector3D(999.5f, 20, 0),
         "X:           999.50E Y:            20.00N Z:    0.00m", "Range 50 m"},
        {"two preformatted texts", statusline::presetCoordinateKey, QVariant::fromValue(twoTexts),
         "        12.5          abc", "Range 50 m"},
        {"three texts are no coordinate", statusline::presetCoordinateKey,
         QVariant::fromValue(std::vector<QString>{"a", "b", "c"}), "        12.5          abc", "Range 50 m"},
        {"any other key changes no text", 40, QString("ignored"), "        12.5          abc", "Range 50 m"},
        {"the cursor left the view", statusline::viewCoordinateKey, QVector3D(0, 0, 0), "", "Range 50 m"},
        {"and the information went", statusline::informationKey, QString(), "", ""},
    };
    for (const Case& c : cases) {
        status->onPropertyChanged(c.key, c.value);
        EXPECT_EQ(status->coordinateText(), c.coordinate) << c.what;
        EXPECT_EQ(status->informationText(), c.information) << c.what;
        EXPECT_EQ(status->statusText(), c.information + "    " + c.coordinate + "    " + status->dateTimeText())
            << c.what;
    }
}

// Each sonar's count in the order the sonars first reported, replaced as it
// changes, renamed with its sonar and gone with it; the rest of the line stays.
TEST_F(StatusWidgetTest, TheLostPingsOfEachSonarLeadTheLine)
{
    status->onPropertyChanged(statusline::informationKey, QString("Gain 40"));
    // The coordinate is empty, so two separators meet after the information. The clock member
    // doesn't move in this test, so this text holds for every step.
    const QString rest = "Gain 40        " + status->dateTimeText();
    struct Step {
        const char* what;
        std::function<void()> act;
        QString shown;
    };
    // The steps build on one another, and the number identifies the sonar, not its name: number 2
    // keeps its place when it becomes Stern. Lost and undrawn counts are kept apart, so number 1
    // goes from 3 to 4 lost with its 40 undrawn intact, and number 3, with only an undrawn count,
    // shows no lost count at all. Taking away an unknown number changes nothing.
    const std::vector<Step> steps {
        {"nothing reported", [] {}, ""},
        {"the first sonar", [&] { status->setPingsLost(1, "Lumora 801", 0); }, "Lumora 801 pings lost: 0"},
        {"a second sonar", [&] { status->setPingsLost(2, "Lumora 802", 5); },
         "Lumora 801 pings lost: 0    Lumora 802 pings lost: 5"},
        {"the first one's count grows", [&] { status->setPingsLost(1, "Lumora 801", 3); },
         "Lumora 801 pings lost: 3    Lumora 802 pings lost: 5"},
        {"the second one renamed", [&] { status->setPingsLost(2, "Stern", 5); },
         "Lumora 801 pings lost: 3    Stern pings lost: 5"},
        {"the first one draws fewer pings than it gets", [&] { status->setPingsNotDrawn(1, "Lumora 801", 12); },
         "Lumora 801 pings lost: 3, not drawn: 12    Stern pings lost: 5"},
        {"and more", [&] { status->setPingsNotDrawn(1, "Lumora 801", 40); },
         "Lumora 801 pings lost: 3, not drawn: 40    Stern pings lost: 5"},
        {"its lost pings change, the undrawn ones stay", [&] { status->setPingsLost(1, "Lumora 801", 4); },
         "Lumora 801 pings lost: 4, not drawn: 40    Stern pings lost: 5"},
        {"a sonar whose lost pings are not known yet", [&] { status->setPingsNotDrawn(3, "Bow", 2); },
         "Lumora 801 pings lost: 4, not drawn: 40    Stern pings lost: 5    Bow pings not drawn: 2"},
        {"that one taken away", [&] { status->removePingsLost(3); },
         "Lumora 801 pings lost: 4, not drawn: 40    Stern pings lost: 5"},
        {"the first one taken away", [&] { status->removePingsLost(1); }, "Stern pings lost: 5"},
        {"a sonar never shown taken away", [&] { status->removePingsLost(9); }, "Stern pings lost: 5"},
        {"the last one taken away", [&] { status->removePingsLost(2); }, ""},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(status->pingsLostText(), step.shown) << step.what;
        // With no sonar left the separator goes as well, and the line is again exactly the rest.
        EXPECT_EQ(status->statusText(), step.shown.isEmpty() ? rest : step.shown + "    " + rest) << step.what;
        if (root()) {
            EXPECT_EQ(root()->property("statusinfo").toString(), status->statusText()) << step.what;
        }
    }
}

TEST_F(StatusWidgetTest, ImperialUnitsShowFeet)
{
    // Set before the value arrives, since the text is made when the property comes in: 1 m is
    // shown as 3.28ft.
    gui::AppUnits::instance()->onSetUnitSystem(units::imperial);
    status->onPropertyChanged(statusline::viewCoordinateKey, QVector3D(1, 0, 0));
    EXPECT_EQ(status->coordinateText(), "X:      3.28ft Y:      0.00ft Z:      0.00ft");
}

TEST_F(StatusWidgetTest, TheNotificationAreaTakesTheNotificationWidget)
{
    // No delete is needed: the label becomes a child of the notification area, as checked below,
    // and goes with the status bar.
    auto* notification = new QLabel("Video recording failed.");
    status->addNotificationWidget(notification);
    QWidget* area = status->findChild<QWidget*>("widget_notifications");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(notification->parentWidget(), area);
    // Adding a widget only asks for a new layout. The pending events have to run before the
    // positions compared next are up to date.
    QApplication::processEvents();
    EXPECT_LT(area->geometry().center().x(), status->findChild<QWidget*>("widget_labels")->geometry().center().x())
        << "notifications on the left, the line on the right";
}

TEST_F(StatusWidgetTest, TheSceneShowsTheLineInThePalettesColours)
{
    if (!root())
        GTEST_SKIP() << "the QtQuick QML modules are not installed on this machine";
    status->onPropertyChanged(statusline::informationKey, QString("Gain 40"));
    EXPECT_EQ(root()->property("statusinfo").toString(), status->statusText());

    // Any other key hands the line to the scene again.
    root()->setProperty("statusinfo", QString("stale"));
    // The stale text makes this check count: without it the scene would still hold the right line
    // from the information key, and a missing update would go unnoticed.
    status->onPropertyChanged(40, QVariant());
    EXPECT_EQ(root()->property("statusinfo").toString(), status->statusText());

    QPalette palette;
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::Text, QColor(200, 210, 220));
    status->onAppPaletteChanged(palette);
    // The window colour is handed on slightly see-through, with alpha 250, while the text colour
    // keeps its full opacity.
    EXPECT_EQ(root()->property("backgroundCol").value<QColor>(), QColor(0, 0, 0, 250));
    EXPECT_EQ(root()->property("textCol").value<QColor>(), QColor(200, 210, 220));
    QApplication::processEvents();
    // The result is not checked, so a picture that can't be taken or written doesn't fail the
    // test.
    test::saveScreenshot(status.get(), "status-line");
}

} // namespace
} // namespace mainwindow
