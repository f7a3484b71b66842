// The main overlay with real mouse drags of its dialog on the X server: the
// corner the dialog lands in, the threshold that starts a drag, the widgets it
// shows one at a time, its masks and the corner kept in the settings store.
#include "mainwindow/widget/MainOverlay.h"
#include "mainwindow/widget/OverlayDialog.h"

#include "WidgetArtefacts.h"

#include "application/testsupport/SettingsSandbox.h"
#include "application/threading/DiskWork.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QChildEvent>
#include <QDrag>
#include <QLayout>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace mainwindow {
namespace {

// Calls back when the dialog makes its QDrag, right before running it.
class DragWatch : public QObject {
public:
    // The callback must not be empty, as it is called without a check, once for each non-widget
    // child that is added.
    explicit DragWatch(std::function<void()> started) : m_started(std::move(started)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A QDrag is a QObject but not a widget, which tells it from child widgets. ChildAdded is
        // sent while the QObject part of the child is being constructed, so a cast to QDrag would
        // still fail here and the callback can't use the drag yet.
        if (event->type() == QEvent::ChildAdded && !static_cast<QChildEvent*>(event)->child()->isWidgetType())
            m_started();
        return false;
    }

private:
    std::function<void()> m_started;
};

// Counts close events.
class Closes : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            ++count;
        // False passes the event on, so the watched widget still closes as usual.
        return false;
    }
    int count = 0;
};

// Gives each test a shown and exposed overlay of 600 by 400, since the mouse input is sent to its
// window. The helpers turn a wish such as "centre of the dialog to this point" into presses, moves
// and a release.
class MainOverlayTest : public ::testing::Test {
protected:
    void SetUp() override { makeOverlay(); }

    // Tests call this again after a reset to act out a new start. The overlays area is looked up
    // each time, because the old pointer dies with the overlay it came from.
    void makeOverlay()
    {
        overlay = std::make_unique<MainOverlay>();
        overlay->resize(600, 400);
        overlay->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(overlay.get()));
        overlaysArea = overlay->findChild<QWidget*>("widget_Overlays");
        ASSERT_NE(overlaysArea, nullptr);
    }

    // Made without a parent. The minimum of 120 by 90 gives the dialog a definite extent, so that
    // its corners can be told apart.
    QWidget* page(bool deleteOnClose = false)
    {
        auto* w = new QWidget;
        w->setMinimumSize(120, 90);
        w->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
        return w;
    }

    OverlayDialog* dialog() const { return overlay->overlayDialog(); }

    // The dialog's place in the overlays area once the layout has run.
    QRect dialogRect()
    {
        QApplication::processEvents();
        // Forces a layout that is still pending; without it geometry() could give the place from
        // before the last change.
        overlaysArea->layout()->activate();
        return dialog()->geometry();
    }

    // Presses at `start` in the dialog, moves to `end` (in the overlay) and lets
    // go there, inside the drag's own loop. True when a drag ran.
    bool dragDialog(const QPoint& start, const QPoint& end)
    {
        // Input goes to the top-level window, so the start is mapped from the dialog to the
        // overlay, while the end is already in the overlay's coordinates.
        QWindow* window = overlay->windowHandle();
        const QPoint startInWindow = dialog()->mapTo(overlay.get(), start);
        bool released = false;
        QTimer during;
        during.setSingleShot(true);
        // The drag runs an event loop of its own and holds up the code below until it ends, so the
        // moves and the release have to come from a timer that fires inside that loop. If there is
        // no QDrag by then, released stays false.
        QObject::connect(&during, &QTimer::timeout, [&] {
            if (!dialog()->findChild<QDrag*>())
                return;
            // Stops 3 pixels short first, so that the step onto the target is a real movement.
            QTest::mouseMove(window, end - QPoint(3, 3));
            QTest::mouseMove(window, end);
            QTest::mouseRelease(window, Qt::LeftButton, {}, end);
            released = true;
        });
        // A delay of 0 only queues the timer. The drag is not running yet at this moment, so
        // acting directly in the callback would be too early.
        DragWatch watch([&] { during.start(0); });
        dialog()->installEventFilter(&watch);
        QTest::mousePress(window, Qt::LeftButton, {}, startInWindow);
        // Goes past the threshold of twice the start distance: with a distance of 10 this is 24
        // pixels against 20. A drag runs inside this call, so released is settled when it returns.
        QTest::mouseMove(window, startInWindow + QPoint(2 * QApplication::startDragDistance() + 4, 0));
        dialog()->removeEventFilter(&watch);
        // Without a drag the button is still down and would spoil the next press.
        if (!released)
            QTest::mouseRelease(window, Qt::LeftButton, {}, startInWindow);
        QApplication::processEvents();
        return released;
    }

    // Drags the dialog by a point near its corner so that its centre lands on
    // the target (in the overlay).
    bool dragCentreTo(const QPoint& target)
    {
        const QRect before = dialogRect();
        const QPoint grab(10, 10);
        // The pointer keeps its offset from the dialog's centre during the drag. For a dialog of
        // 120 by 90 the centre lies (59, 44) from the corner, so the pointer at (10, 10) is (49,
        // 34) short of it, and a target of (100, 300) means letting go at (51, 266).
        return dragDialog(grab, target - (before.center() - before.topLeft() - grab));
    }

    // Declared before the overlay and so destroyed after it: the overlay never outlives the
    // sandboxed settings.
    apptest::SettingsSandbox settings;
    std::unique_ptr<MainOverlay> overlay;
    QWidget* overlaysArea = nullptr;
};

TEST_F(MainOverlayTest, WithNothingStoredTheFirstOverlayShowsTopRight)
{
    EXPECT_TRUE(dialog()->isHidden()) << "hidden until the first overlay";
    overlay->setOverlay(page());
    const QRect r = dialogRect();
    EXPECT_FALSE(dialog()->isHidden());
    EXPECT_EQ(r.top(), 0);
    // QRect::right() is the last column inside the rectangle, hence the extra 1: an area 600 wide
    // gives 597.
    EXPECT_EQ(r.right(), overlaysArea->width() - 1 - 2) << "the area's right margin is 2";
    EXPECT_EQ(overlay->placement(), Qt::AlignRight | Qt::AlignTop);
}

TEST_F(MainOverlayTest, DraggingTheDialogPutsItInTheCornerWhereItsCentreLands)
{
    overlay->setOverlay(page());
    const QRect area = overlaysArea->geometry();
    struct Case {
        const char* what;
        QPoint target;   // where the dialog's centre should land, in the overlay
        Qt::Alignment corner;
    };
    // The dialog starts top right and each row asks for another corner than the row before, so a
    // drop that did nothing would fail.
    const Case cases[] = {
        {"bottom-left", area.center() + QPoint(-150, 100), Qt::AlignLeft | Qt::AlignBottom},
        {"top-left", area.center() + QPoint(-150, -100), Qt::AlignLeft | Qt::AlignTop},
        {"bottom-right", area.center() + QPoint(150, 100), Qt::AlignRight | Qt::AlignBottom},
        {"top-right", area.center() + QPoint(150, -100), Qt::AlignRight | Qt::AlignTop},
    };
    int shot = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(dragCentreTo(c.target)) << c.what;
        EXPECT_EQ(overlay->placement(), c.corner) << c.what;
        const QRect after = dialogRect();
        const bool left = c.corner & Qt::AlignLeft;
        const bool top = c.corner & Qt::AlignTop;
        // Comparing two truth values checks both directions: the left edge is at 2 for a left
        // corner and must not be there for a right one.
        EXPECT_EQ(after.left() == 2, left) << c.what;
        EXPECT_EQ(after.top() == 0, top) << c.what;
        EXPECT_EQ(after.bottom() == overlaysArea->height() - 1, !top) << c.what;
        test::saveScreenshot(overlay.get(), QStringLiteral("overlay-corner-%1").arg(++shot));
        EXPECT_FALSE(overlay->mask().isEmpty()) << c.what << ": the mask is back after the drop";
    }
}

TEST_F(MainOverlayTest, TheChosenCornerIsKeptForTheNextStartAndOverlaysKeepIt)
{
    overlay->setOverlay(page());
    ASSERT_TRUE(dragCentreTo(overlaysArea->geometry().bottomLeft() + QPoint(60, -60)));
    ASSERT_EQ(overlay->placement(), Qt::AlignLeft | Qt::AlignBottom);
    // The next overlay has to learn the corner from the store, not from the object that was
    // dragged.
    overlay.reset();
    app::diskwork::finish();   // the store is written by the disk worker
    {
        QSettings stored;
        // The corner is stored as the integer values of Qt's flags, 1 for left and 64 for bottom.
        EXPECT_EQ(stored.value("main_overlay/horizontal").toInt(), int(Qt::AlignLeft));
        EXPECT_EQ(stored.value("main_overlay/vertical").toInt(), int(Qt::AlignBottom));
    }
    makeOverlay();
    EXPECT_EQ(overlay->placement(), Qt::AlignLeft | Qt::AlignBottom);
    overlay->setOverlay(page());
    const QRect r = dialogRect();
    EXPECT_EQ(r.left(), 2);
    EXPECT_EQ(r.bottom(), overlaysArea->height() - 1);
}

TEST_F(MainOverlayTest, StoredValuesOutsideTheFourCornersFallBackToTopRight)
{
    overlay.reset();
    app::diskwork::finish();   // the overlay's own values are on the disk before the test's
    {
        // The inner scope matters: QSettings writes pending values out when it is destroyed,
        // before the new overlay reads them.
        QSettings stored;
        // 7 sets the left, right and centre flags at once and -3 is no single vertical flag, so
        // neither names a corner.
        stored.setValue("main_overlay/horizontal", 7);
        stored.setValue("main_overlay/vertical", -3);
    }
    makeOverlay();
    EXPECT_EQ(overlay->placement(), Qt::AlignRight | Qt::AlignTop);
}

TEST_F(MainOverlayTest, ADragLetGoOutsideEveryTargetGivesTheViewsTheMouseBack)
{
    overlay->setOverlay(page());
    const QRect before = dialogRect();
    // Let go outside the window: no drop event reaches the overlay.
    ASSERT_TRUE(dragDialog(QPoint(10, 10), QPoint(-200, -200)));
    // Without a drop there is no new corner, but the masks taken off for the drag must still
    // return, or the overlay would go on catching the mouse over the views.
    EXPECT_EQ(overlay->placement(), Qt::AlignRight | Qt::AlignTop);
    EXPECT_EQ(dialogRect(), before);
    EXPECT_FALSE(overlaysArea->mask().isEmpty()) << "the overlays area has its mask again";
    EXPECT_FALSE(overlay->mask().isEmpty());
}

TEST_F(MainOverlayTest, AMoveOfTwiceTheStartDistanceStartsNoDragAndOnePixelMoreDoes)
{
    overlay->setOverlay(page());
    QSignalSpy starts(dialog(), &OverlayDialog::dragStart);
    QSignalSpy ends(dialog(), &OverlayDialog::dragEnd);
    QWindow* window = overlay->windowHandle();
    const QPoint press = dialog()->mapTo(overlay.get(), QPoint(20, 20));
    // The comparison with this limit is strict: with a start distance of 10, a move of 20 starts
    // nothing and 21 starts a drag.
    const int limit = 2 * QApplication::startDragDistance();

    // A press and release without movement.
    QTest::mousePress(window, Qt::LeftButton, {}, press);
    QTest::mouseRelease(window, Qt::LeftButton, {}, press);
    EXPECT_EQ(starts.size(), 0);
    // dragEnd comes after a plain click too, so it does not prove that a drag took place.
    EXPECT_EQ(ends.size(), 1);

    QTest::mousePress(window, Qt::LeftButton, {}, press);
    QTest::mouseMove(window, press + QPoint(limit, 0));
    EXPECT_EQ(starts.size(), 0) << "exactly twice the distance";
    QTest::mouseRelease(window, Qt::LeftButton, {}, press + QPoint(limit, 0));

    // One pixel more: the drag starts (and ends at once at the release).
    bool dragging = false;
    QTimer during;
    during.setSingleShot(true);
    // Lets go from inside the drag's loop, as dragDialog() does. Finding the QDrag here shows that
    // the drag is really running, beyond the signal having been sent.
    QObject::connect(&during, &QTimer::timeout, [&] {
        dragging = dialog()->findChild<QDrag*>() != nullptr;
        QTest::mouseRelease(window, Qt::LeftButton, {}, press + QPoint(limit + 1, 0));
    });
    DragWatch watch([&] { during.start(0); });
    dialog()->installEventFilter(&watch);
    QTest::mousePress(window, Qt::LeftButton, {}, press);
    QTest::mouseMove(window, press + QPoint(limit + 1, 0));
    dialog()->removeEventFilter(&watch);
    EXPECT_EQ(starts.size(), 1);
    EXPECT_TRUE(dragging);
}

TEST_F(MainOverlayTest, ANewOverlayClosesThePreviousOneInTheSameCorner)
{
    QPointer<QWidget> first = page(true);
    overlay->setOverlay(first);
    const QRect firstPlace = dialogRect();
    QWidget* second = page();
    overlay->setOverlay(second);
    // WA_DeleteOnClose only posts a deferred delete, which a plain processEvents() may leave
    // waiting, so it is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "deleted on close";
    EXPECT_EQ(dialog()->widget(), second);
    EXPECT_FALSE(second->isHidden());
    EXPECT_EQ(dialogRect().topRight(), firstPlace.topRight());
}

TEST_F(MainOverlayTest, TheSameWidgetAgainIsClosedAndShownAgainInPlace)
{
    QWidget* shown = page();
    Closes closes;
    shown->installEventFilter(&closes);
    overlay->setOverlay(shown);
    const QRect place = dialogRect();
    overlay->setOverlay(shown);
    // Exactly one close: the first call must not close the widget it is about to show.
    EXPECT_EQ(closes.count, 1);
    EXPECT_EQ(dialog()->widget(), shown);
    EXPECT_FALSE(shown->isHidden());
    EXPECT_EQ(dialogRect(), place);
}

TEST_F(MainOverlayTest, RemovingAnotherWidgetOnlyHidesIt)
{
    QWidget* shown = page();
    overlay->setOverlay(shown);
    QWidget other;
    other.show();
    overlay->removeOverlay(&other);
    EXPECT_TRUE(other.isHidden());
    EXPECT_EQ(dialog()->widget(), shown);
    EXPECT_FALSE(dialog()->isHidden());

    overlay->removeOverlay(shown);
    EXPECT_TRUE(shown->isHidden());
    EXPECT_EQ(dialog()->widget(), nullptr);
    EXPECT_TRUE(dialog()->isHidden());
    // Removal only hid the widget, which was made without WA_DeleteOnClose, so it is still there
    // to be deleted.
    delete shown;
}

TEST_F(MainOverlayTest, OnlyTheChildWidgetsTakeTheMouseExceptWhileDragging)
{
    QApplication::processEvents();
    // To Qt an empty mask means no mask, which would let the whole area take the mouse. One pixel
    // is the nearest thing to nothing.
    EXPECT_EQ(overlaysArea->mask(), QRegion(0, 0, 1, 1)) << "an empty overlays area";
    overlay->setOverlay(page());
    const QRect r = dialogRect();
    QApplication::processEvents();
    EXPECT_EQ(overlaysArea->mask(), QRegion(r));
    EXPECT_TRUE(overlay->mask().contains(overlaysArea->mapTo(overlay.get(), r.center())));
    EXPECT_FALSE(overlay->mask().contains(overlaysArea->mapTo(overlay.get(), QPoint(r.left() - 20, r.bottom() + 20))))
        << "beside the dialog the views get the mouse";

    overlay->onOverlayDialogDragStart();
    // Empty means unmasked here: the whole area can then receive the drop, not just the part under
    // the dialog.
    EXPECT_TRUE(overlaysArea->mask().isEmpty());
    EXPECT_TRUE(overlay->mask().isEmpty());
    overlay->onOverlayDialogDragEnd();
    EXPECT_EQ(overlaysArea->mask(), QRegion(r));
}

TEST_F(MainOverlayTest, TheMarginsTellWhereTheOverlaysAreaLies)
{
    auto* header = new QWidget;
    header->setFixedHeight(40);
    auto* status = new QWidget;
    status->setFixedHeight(20);
    overlay->addHeaderWidget(header);
    overlay->addStatusBarWidget(status);
    QMargins last;
    int announced = 0;
    // Connected after the header and status bar are in, so the values recorded come from layouts
    // that include both.
    QObject::connect(overlay.get(), &MainOverlay::overlayMarginsChanged, [&](QMargins m) {
        last = m;
        ++announced;
    });
    overlay->resize(640, 480);
    QApplication::processEvents();
    ASSERT_GT(announced, 0);
    const QRect r = overlaysArea->frameGeometry();
    EXPECT_EQ(r.top(), 40);
    EXPECT_EQ(last, QMargins(r.left(), r.top(), 640 - r.right(), 480 - r.bottom()));
    EXPECT_EQ(last.top(), 40);
    // bottom() is the last row inside, so each right and bottom margin is one more than the gap.
    // The area covers rows 40 to 459 of 480, which makes this 21 for a status bar of 20.
    EXPECT_EQ(last.bottom(), 480 - (480 - 20 - 1));
}

} // namespace
} // namespace mainwindow
