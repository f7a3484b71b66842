/*
 * Drives the critical alert banner through a fake device and checks which alerts it lists, where
 * it sits, how its background pulses and how long texts are wrapped. The widget tests build an
 * AlertView, add or remove numbered alerts on the device's status and read the list rows, position
 * and style back from the real widget. Time comes from a counter in the fixture, so pulse tests
 * move the counter and then call the timeout slot themselves. The wrapping function is tested
 * apart, with text measured in characters instead of pixels.
 */
#include "devices/lumora/views/widgets/LumoraCriticalAlert.h"

#include "widgets/tests/FakePropertyDevice.h"

#include "application/cmdline/RunModes.h"
#include "framework/base/tests/ScopedRunMode.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QTest>

#include <memory>

namespace gui {
namespace {

using widgets::testing::FakePropertyDevice;
using widgets::testing::waitUntil;

using ModeFlag = devicestest::ScopedRunMode;

// A shown parent view with the alert as its child. The view owns the alert, and members are
// destroyed in reverse order, so the alert goes with the view while the device and the clock value
// it reads still exist. Keep now and device declared above view.
struct AlertView {
    explicit AlertView(int viewWidth = 800)
    {
        view.resize(viewWidth, 400);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        alert = new LumoraCriticalAlert(device, &view);
        // The lambda reads now afresh on each call, so a test moves time by adding milliseconds to
        // it.
        alert->setPulseClock([this] { return now; });
    }
    DeviceAlerts& alerts() { return device->getStatus().alerts(); }
    QStringList rows() const
    {
        QStringList out;
        auto* list = alert->findChild<QListWidget*>("listWidget");
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    QString style() const { return alert->styleSheet(); }

    qint64 now = 1000;
    std::shared_ptr<FakePropertyDevice> device = std::make_shared<FakePropertyDevice>(60);
    QWidget view;
    LumoraCriticalAlert* alert = nullptr;
};

const QString kOverheated = "The device has overheated";
const QString kOutOfWater = "The device is out of water";

// Widths as character counts, so the breaks are predictable.
int characters(const QString& text)
{
    return text.size();
}

TEST(LumoraCriticalAlert, FormAndStartState)
{
    AlertView v;
    auto* list = v.alert->findChild<QListWidget*>("listWidget");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(v.alert->objectName(), "LumoraCriticalAlert");
    EXPECT_EQ(v.alert->windowTitle(), "Configuration");
    EXPECT_EQ(list->font().pointSize(), 12);
    EXPECT_EQ(list->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(v.alert->windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    EXPECT_EQ(v.alert->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(v.alert->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    // 60% is the pulse's starting strength, the same value as the -60 seen in the pulse tests.
    EXPECT_EQ(v.style(), "background-color: rgba(255, 0, 0, 60%)");
    EXPECT_EQ(list->styleSheet(), "QListView::item:selected {background:rgba(255, 0, 0, 0%);border-style: none;"
                                  "border-width:0px;border-color:rgba(255, 0, 0, 0%);}");
    EXPECT_FALSE(v.alert->isVisible());
    EXPECT_FALSE(v.alert->pulseRunning());
}

TEST(LumoraCriticalAlert, OutsideMinifiedModesOnlyOverheatingShows)
{
    // Declared before the AlertView, so the mode is set when the alert is built and outlasts it.
    ModeFlag surface(app::RunMode::surface, false);
    AlertView v;
    EXPECT_EQ(v.alert->alertIds(), std::vector<EDeviceAlertType>({6}));
    v.alerts().onAddAlert(7);
    EXPECT_FALSE(v.alert->isVisible());
    v.alerts().onAddAlert(6);
    EXPECT_TRUE(v.alert->isVisible());
    EXPECT_EQ(v.rows(), QStringList({kOverheated}));
    EXPECT_EQ(v.alert->y(), 60);
    // Centred across the view: half of 800 less half of the alert's own width, in the view's
    // coordinates.
    EXPECT_EQ(v.alert->x(), 800 / 2 - v.alert->width() / 2);
    EXPECT_TRUE(v.alert->pulseRunning());

    QDir().mkpath(HALVORN_TEST_ARTEFACTS "/lumora");
    EXPECT_TRUE(v.view.grab().save(HALVORN_TEST_ARTEFACTS "/lumora/critical-alert.png"));
}

TEST(LumoraCriticalAlert, MinifiedModeListsThreeAlertsInOrder)
{
    ModeFlag surface(app::RunMode::surface, true);
    AlertView v;
    // Added in the order 8, 7, 6 but expected as 6, 7, 8, so the rows must not follow the order of
    // arrival.
    v.alerts().onAddAlert(8);
    v.alerts().onAddAlert(7);
    v.alerts().onAddAlert(6);
    const QStringList rows = v.rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], kOverheated);
    EXPECT_EQ(rows[1], kOutOfWater);
    EXPECT_TRUE(rows[2].startsWith("The device has been out of water for too long"));
    // The long text is wrapped within the view's width less 60 pixels.
    EXPECT_TRUE(rows[2].contains('\n'));
    const QFontMetrics metrics = v.alert->findChild<QListWidget*>()->fontMetrics();
    for (const QString& line : rows[2].split('\n'))
        EXPECT_LE(metrics.horizontalAdvance(line), 800 - 60) << line.toStdString();
    // The long row has one line more than it has breaks and the two short rows add one line each,
    // hence the count plus 3.
    EXPECT_GE(v.alert->height(), metrics.height() * (rows[2].count('\n') + 3));
}

TEST(LumoraCriticalAlert, APassiveDeviceShowsNothing)
{
    AlertView v;
    // Replay mode is set before the alert arrives. Alert 6 is the one that shows in either run
    // mode, so only the passive device can keep the list empty.
    v.device->setReplayMode(true);
    v.alerts().onAddAlert(6);
    EXPECT_TRUE(v.rows().isEmpty());
    EXPECT_FALSE(v.alert->isVisible());
}

TEST(LumoraCriticalAlert, RemovingTheLastAlertHidesAndStopsThePulse)
{
    AlertView v;
    v.alerts().onAddAlert(6);
    ASSERT_TRUE(v.alert->pulseRunning());
    // 250 ms are ten steps of 25 ms, and each step takes one percent off: -60 becomes -50.
    v.now += 250;
    v.alert->onPulseTimeout();
    EXPECT_EQ(v.alert->pulse(), -50);
    v.alerts().onRemoveAlert(6);
    EXPECT_FALSE(v.alert->isVisible());
    EXPECT_FALSE(v.alert->pulseRunning());
    v.alerts().onAddAlert(6);
    EXPECT_TRUE(v.alert->pulseRunning());
    // A new showing starts the pulse again at full strength instead of going on from -50.
    EXPECT_EQ(v.alert->pulse(), -60);
}

TEST(LumoraCriticalAlert, PulseIsATriangleBetweenThirtyAndSixtyPercent)
{
    AlertView v;
    v.alerts().onAddAlert(6);
    // One millisecond short of a step, so nothing moves. This time is not saved up either: 24 + 60
    // = 84 ms would make three steps and give -57 below, not -58.
    v.now += 24;
    v.alert->onPulseTimeout();
    EXPECT_EQ(v.alert->pulse(), -60);
    v.now += 60; // two whole steps; the remainder is dropped
    v.alert->onPulseTimeout();
    EXPECT_EQ(v.alert->pulse(), -58);
    EXPECT_EQ(v.style(), "background-color: rgba(255, 0, 0, 58%)");

    std::vector<int> alphas;
    for (int step = 0; step < 62; ++step) {
        v.now += 25;
        v.alert->onPulseTimeout();
        // The pulse is negative while it fades, so only its size is compared.
        alphas.push_back(std::abs(v.alert->pulse()));
    }
    // From 58: down to 30, up to 60, then down again.
    EXPECT_EQ(alphas[0], 57);
    // Index i holds the value after i + 1 steps: 58 - 28 = 30 at index 27, then 30 steps up reach
    // 60 at index 57. The 62 steps cover both turning points.
    EXPECT_EQ(alphas[27], 30);
    EXPECT_EQ(alphas[28], 31);
    EXPECT_EQ(alphas[56], 59);
    EXPECT_EQ(alphas[57], 60);
    EXPECT_EQ(alphas[58], 59);
    EXPECT_EQ(*std::min_element(alphas.begin(), alphas.end()), 30);
    EXPECT_EQ(*std::max_element(alphas.begin(), alphas.end()), 60);
}

TEST(LumoraCriticalAlert, StaysCentredWhenTheViewChanges)
{
    AlertView v;
    v.alerts().onAddAlert(6);
    v.view.resize(1000, 500);
    // The new size may reach the alert only once events are processed, so this waits. The move
    // below must be undone by the time the call returns.
    EXPECT_TRUE(waitUntil([&] { return v.alert->x() == 1000 / 2 - v.alert->width() / 2; }));
    EXPECT_EQ(v.alert->y(), 60);
    v.alert->move(3, 3);
    EXPECT_EQ(v.alert->pos(), QPoint(1000 / 2 - v.alert->width() / 2, 60));
}

TEST(LumoraCriticalAlert, AViewOf572PixelsWrapsLikeNoView)
{
    // Alert 8 is not listed outside this mode, so without the flag both lists would be empty.
    ModeFlag surface(app::RunMode::surface, true);
    // 572 less the margin of 60 leaves 512 pixels for the text, and the alert without a parent
    // must break it at the same places.
    AlertView narrow(572);
    auto device = std::make_shared<FakePropertyDevice>(60);
    LumoraCriticalAlert alone(device, nullptr);
    narrow.alerts().onAddAlert(8);
    device->getStatus().alerts().onAddAlert(8);
    ASSERT_EQ(narrow.rows().size(), 1);
    auto* list = alone.findChild<QListWidget*>("listWidget");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(narrow.rows()[0], list->item(0)->text());
    EXPECT_TRUE(list->item(0)->text().contains('\n'));
}

TEST(WrapAlertText, Cases)
{
    struct Case {
        const char* text;
        int limit;
        const char* wrapped;
    };
    // A break at a space leaves the space at the end of the line: with limit 9, "one two " is kept
    // and "three" moves down. A word too long for a line is cut to leave room for three dots, so
    // limit 8 gives five letters and "...", while the last piece goes without dots. At limits of
    // zero or less not even one character fits, and the result also ends in a line break.
    const Case cases[] = {
        {"short text", 20, "short text"},
        {"one two three four", 9, "one two \nthree \nfour"},
        {"abcdefghijkl", 8, "abcde...\nfghijkl"},
        {"abcdefghijklmnop", 8, "abcde...\nfghij...\nklmnop"},
        {"word abcdefghij", 8, "word \nabcde...\nfghij"},
        {" abcdef", 4, " ...\na...\nb...\ncdef"},
        // Too narrow for the dots: every line still takes a character and the loop ends.
        {"abcdefgh", 3, "abc\ndef\ngh"},
        {"abcdef", 1, "a\nb\nc\nd\ne\nf"},
        {"abcdef", 0, "a\nb\nc\nd\ne\nf\n"},
        {"abcdef", -40, "a\nb\nc\nd\ne\nf\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapAlertText(c.text, c.limit, characters).toStdString(), c.wrapped) << c.text << " " << c.limit;
}

} // namespace
} // namespace gui
