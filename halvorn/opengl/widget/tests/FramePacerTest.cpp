// The window's frames as the pacer lets them through: a window holding an
// OpenGL view (the sonar's stand-in, which asks for its frames at once),
// another OpenGL view that repaints on the refresh tick (a chart's stand-in)
// and a readout painted by the raster engine, on a clock, a schedule and a
// tick the test runs by hand.

#include "opengl/widget/FramePacer.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"
#include "opengl/widget/tests/ViewTestSupport.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace opengl {
namespace {

class Readout : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

struct Step {
    qint64 due;
    std::function<void()> run;
};

class FramePacerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        now = 0;
        auto* layout = new QHBoxLayout(&window);
        view = new GLWidget(&window, &tick);
        readout = new Readout(&window);
        chart = new GLWidget(&window, &tick);
        layout->addWidget(view);
        layout->addWidget(readout);
        layout->addWidget(chart);
        window.resize(360, 120);
        sonar = new test::FillRenderer("sonar", 0, Qt::blue);
        view->addRenderer(sonar);
        chartFill = new test::FillRenderer("chart", 0, Qt::green);
        chart->addRenderer(chartFill);
        pacer = new FramePacer(
            &window, [this] { return now; },
            [this](int ms, std::function<void()> step) { steps.push_back({now + ms, std::move(step)}); });
        ASSERT_TRUE(test::showAndWait(window));
        // The renderers' first requests, painted long before the test starts.
        tick.advance(GLWidget::kRepaintIntervalMs);
        settle();
        steps.clear();
        now = 1000;
    }

    // Delivers what is posted, the window's update requests among them.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Moves the clock on and runs the steps that fall due.
    void advanceTo(qint64 ms)
    {
        now = ms;
        std::vector<Step> due;
        for (auto it = steps.begin(); it != steps.end();)
            if (it->due <= now) {
                due.push_back(std::move(*it));
                it = steps.erase(it);
            } else {
                ++it;
            }
        for (Step& step : due)
            step.run();
        settle();
    }
    // A new image for the sonar's view: painted in a frame asked for at once.
    void image()
    {
        view->update();
        pacer->showNow();
        settle();
    }
    void reading()
    {
        readout->update();
        settle();
    }
    // A second view that repaints on the tick, painted once before the images.
    GLWidget* addSecondView(test::FillRenderer*& fill)
    {
        auto* second = new GLWidget(&window, &tick);
        window.layout()->addWidget(second);
        fill = new test::FillRenderer("second", 0, Qt::red);
        second->addRenderer(fill);
        second->show();
        tick.advance(GLWidget::kRepaintIntervalMs);
        settle();
        return second;
    }
    // The chart's renderer changed: the view repaints on the refresh tick.
    void chartChanged()
    {
        chart->requestUpdate();
        tick.advance(GLWidget::kRepaintIntervalMs);
        settle();
    }

    qint64 now = 1000;
    RefreshTick tick;
    QWidget window;
    GLWidget* view = nullptr;
    Readout* readout = nullptr;
    test::FillRenderer* sonar = nullptr;
    GLWidget* chart = nullptr;
    test::FillRenderer* chartFill = nullptr;
    FramePacer* pacer = nullptr;
    std::vector<Step> steps;
};

TEST_F(FramePacerTest, AChangeRightAfterAFrameWaitsForTheScreensRefreshAndIsNotLost)
{
    const int paints = readout->paints;
    reading();   // long after the last frame: at once
    ASSERT_EQ(readout->paints, paints + 1);
    const int frames = pacer->framesLetThrough();

    advanceTo(now + 5);
    reading();
    EXPECT_EQ(readout->paints, paints + 1);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps.front().due, 1000 + FramePacer::kRefreshMs);
    reading();   // a second change joins the one held
    EXPECT_EQ(steps.size(), 1u);

    advanceTo(1000 + FramePacer::kRefreshMs);
    EXPECT_EQ(readout->paints, paints + 2);
    EXPECT_EQ(pacer->framesLetThrough(), frames + 1);
}

TEST_F(FramePacerTest, WhileImagesComeTheOtherChangesJoinTheirFrames)
{
    image();
    const int sonarPaints = sonar->paints;
    const int readoutPaints = readout->paints;
    const int frames = pacer->framesLetThrough();
    ASSERT_GE(sonarPaints, 1);

    // Readings between two images of a 20 pings/s sonar.
    for (qint64 t : {1010, 1025, 1040}) {
        advanceTo(t);
        reading();
    }
    EXPECT_EQ(readout->paints, readoutPaints);
    // One release of the held request waits (beside the views' backstop turn).
    const auto held = std::count_if(steps.begin(), steps.end(),
                                    [](const Step& step) { return step.due == 1000 + FramePacer::kGatherMs; });
    EXPECT_EQ(held, 1);
    EXPECT_EQ(steps.size(), 2u);

    // The next image's frame shows them: one frame for both.
    advanceTo(1050);
    image();
    EXPECT_EQ(sonar->paints, sonarPaints + 1);
    EXPECT_EQ(readout->paints, readoutPaints + 1);
    EXPECT_EQ(pacer->framesLetThrough(), frames + 1);

    // The held request's time comes after that frame: no frame of its own.
    advanceTo(1000 + FramePacer::kGatherMs);
    EXPECT_EQ(pacer->framesLetThrough(), frames + 1);
    EXPECT_EQ(readout->paints, readoutPaints + 1);
}

TEST_F(FramePacerTest, AnImageThatIsLateLetsTheHeldChangesThroughAtTheirTime)
{
    image();
    const int readoutPaints = readout->paints;
    advanceTo(1030);
    reading();
    advanceTo(1000 + FramePacer::kGatherMs - 1);
    EXPECT_EQ(readout->paints, readoutPaints);
    advanceTo(1000 + FramePacer::kGatherMs);
    EXPECT_EQ(readout->paints, readoutPaints + 1);
}

TEST_F(FramePacerTest, ImagesAreNeverHeld)
{
    image();
    const int frames = pacer->framesLetThrough();
    // Images closer together than the screen's refresh, readings between them.
    for (int i = 1; i <= 4; ++i) {
        advanceTo(1000 + 10 * i);
        reading();
        image();
        EXPECT_EQ(pacer->framesLetThrough(), frames + i) << "image " << i;
    }
}

TEST_F(FramePacerTest, GatheringEndsWhenTheImagesStopAndWhileTheUserWorksTheWindow)
{
    struct Case {
        const char* what;
        qint64 readingAfter;   // ms after the last image's frame
        bool input;
        qint64 heldFor;
    };
    const Case cases[] = {
        {"images flowing", 20, false, FramePacer::kGatherMs},
        {"the user's mouse on the window", 5, true, FramePacer::kRefreshMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        advanceTo(now + 1000);
        image();
        const qint64 frame = now;
        steps.clear();
        if (c.input) {
            QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window.windowHandle(), &move);
            settle();
        }
        advanceTo(frame + c.readingAfter);
        const int paints = readout->paints;
        reading();
        EXPECT_EQ(readout->paints, paints);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps.front().due, frame + c.heldFor);
        advanceTo(frame + c.heldFor);
        EXPECT_EQ(readout->paints, paints + 1);
    }
    // Long after the last image, readings are paced at the screen's refresh only.
    advanceTo(now + FramePacer::kUrgentFlowMs + FramePacer::kInputMs);
    reading();
    const int paints = readout->paints;
    advanceTo(now + FramePacer::kRefreshMs);
    reading();
    EXPECT_EQ(readout->paints, paints + 1);
}

TEST_F(FramePacerTest, WhileImagesComeTheOtherViewsPaintInATurnOfTheirOwnRightAfterTheImagesFrame)
{
    image();
    advanceTo(1001);   // the first turn, with nothing to paint
    const int frames = pacer->framesLetThrough();
    const int sonarPaints = sonar->paints;
    const int chartPaints = chartFill->paints;

    advanceTo(1020);
    chartChanged();
    EXPECT_TRUE(pacer->viewsWaitTheirTurn());
    EXPECT_EQ(chartFill->paints, chartPaints);
    EXPECT_TRUE(chart->updateRequested());

    // The next image's frame draws the sonar alone ...
    advanceTo(1050);
    image();
    EXPECT_EQ(sonar->paints, sonarPaints + 1);
    EXPECT_EQ(chartFill->paints, chartPaints);
    EXPECT_EQ(pacer->framesLetThrough(), frames + 1);

    // ... and the chart has a frame of its own just after it, without the sonar.
    const int turns = pacer->turns();
    advanceTo(1051);
    EXPECT_EQ(pacer->turns(), turns + 1);
    EXPECT_EQ(chartFill->paints, chartPaints + 1);
    EXPECT_EQ(sonar->paints, sonarPaints + 1);
    EXPECT_EQ(pacer->framesLetThrough(), frames + 2);
    EXPECT_FALSE(chart->updateRequested());
}

TEST_F(FramePacerTest, TurnsAreSpacedAndAViewWaitsForOneOnlyWhileImagesCome)
{
    image();
    advanceTo(1001);
    const int chartPaints = chartFill->paints;
    const int turns = pacer->turns();

    // An image 10 ms after the last: no turn so soon after the last one.
    advanceTo(1010);
    chartChanged();
    image();
    advanceTo(1011);
    EXPECT_EQ(pacer->turns(), turns);
    EXPECT_EQ(chartFill->paints, chartPaints);

    // No image since: the chart keeps waiting, until no turn has come for
    // kTurnBackstopMs, and then has one.
    advanceTo(1001 + FramePacer::kTurnBackstopMs - 1);
    tick.advance(GLWidget::kRepaintIntervalMs);
    settle();
    EXPECT_TRUE(pacer->viewsWaitTheirTurn());
    EXPECT_EQ(chartFill->paints, chartPaints);
    advanceTo(1001 + FramePacer::kTurnBackstopMs);
    EXPECT_EQ(pacer->turns(), turns + 1);
    EXPECT_EQ(chartFill->paints, chartPaints + 1);

    // With no image for kTurnWaitMs the chart paints on its tick, and the
    // turns end.
    advanceTo(1010 + FramePacer::kTurnWaitMs - 1);
    chartChanged();
    EXPECT_EQ(chartFill->paints, chartPaints + 1);
    const int turnsBeforeTheEnd = pacer->turns();
    advanceTo(1010 + FramePacer::kTurnWaitMs);
    tick.advance(GLWidget::kRepaintIntervalMs);
    settle();
    EXPECT_FALSE(pacer->viewsWaitTheirTurn());
    EXPECT_EQ(chartFill->paints, chartPaints + 2);
    advanceTo(1900);
    EXPECT_EQ(pacer->turns(), turnsBeforeTheEnd);

    // While the user works the window the views paint as they ask, images or not.
    advanceTo(2000);
    image();
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &move);
    settle();
    EXPECT_FALSE(pacer->viewsWaitTheirTurn());
    advanceTo(2000 + FramePacer::kRefreshMs);
    chartChanged();
    EXPECT_EQ(chartFill->paints, chartPaints + 3);
}

TEST_F(FramePacerTest, ALateImageKeepsTheViewsWaitingAndTheNextImageDrawsAlone)
{
    image();
    advanceTo(1001);
    const int chartPaints = chartFill->paints;
    const int sonarPaints = sonar->paints;

    // The image after this one is 90 ms late: the chart, changed meanwhile,
    // does not paint as it asks, nor in the late image's frame.
    advanceTo(1020);
    chartChanged();
    for (qint64 t = 1040; t < 1090; t += 16) {
        advanceTo(t);
        tick.advance(GLWidget::kRepaintIntervalMs);
        settle();
    }
    EXPECT_EQ(chartFill->paints, chartPaints);
    advanceTo(1090);
    image();
    EXPECT_EQ(sonar->paints, sonarPaints + 1);
    EXPECT_EQ(chartFill->paints, chartPaints);
    advanceTo(1091);
    EXPECT_EQ(chartFill->paints, chartPaints + 1) << "its turn, right after the image's frame";
}

TEST_F(FramePacerTest, ATurnDrawsHalfTheViewsThatWaitThoseThatWaitedLongestFirst)
{
    test::FillRenderer* secondFill = nullptr;
    GLWidget* second = addSecondView(secondFill);
    image();
    advanceTo(1001);
    const int chartPaints = chartFill->paints;
    const int secondPaints = secondFill->paints;
    // A hidden view that waits too takes no shown view's place in a turn.
    auto* hidden = new GLWidget(&window, &tick);
    window.layout()->addWidget(hidden);
    hidden->hide();

    advanceTo(1020);
    hidden->requestUpdate();
    second->requestUpdate();
    chartChanged();
    advanceTo(1050);
    image();
    advanceTo(1051);
    EXPECT_EQ(chartFill->paints, chartPaints + 1) << "the first of two that waited alike";
    EXPECT_EQ(secondFill->paints, secondPaints);
    EXPECT_FALSE(hidden->keepsRepaint()) << "the hidden view's request is let go";

    // The chart asks again: the view passed over goes first.
    advanceTo(1060);
    chartChanged();
    advanceTo(1100);
    image();
    advanceTo(1101);
    EXPECT_EQ(secondFill->paints, secondPaints + 1);
    EXPECT_EQ(chartFill->paints, chartPaints + 1);
    advanceTo(1150);
    image();
    advanceTo(1151);
    EXPECT_EQ(chartFill->paints, chartPaints + 2);
}

TEST_F(FramePacerTest, WithASlowSonarEveryWaitingViewHasATurnWhenNoneCameForTheBackstop)
{
    test::FillRenderer* secondFill = nullptr;
    GLWidget* second = addSecondView(secondFill);
    image();   // 5 images a second
    advanceTo(1001);
    const int chartPaints = chartFill->paints;
    const int secondPaints = secondFill->paints;

    advanceTo(1020);
    second->requestUpdate();
    chartChanged();
    advanceTo(1001 + FramePacer::kTurnBackstopMs - 1);
    EXPECT_EQ(chartFill->paints, chartPaints);
    EXPECT_EQ(secondFill->paints, secondPaints);
    advanceTo(1001 + FramePacer::kTurnBackstopMs);
    EXPECT_EQ(chartFill->paints, chartPaints + 1);
    EXPECT_EQ(secondFill->paints, secondPaints + 1);

    // The next image's turn is half of them again.
    advanceTo(1150);
    second->requestUpdate();
    chartChanged();
    advanceTo(1200);
    image();
    advanceTo(1201);
    EXPECT_EQ(chartFill->paints + secondFill->paints, chartPaints + secondPaints + 3);
}

TEST_F(FramePacerTest, ViewsFindTheirWindowsPacer)
{
    EXPECT_EQ(FramePacer::of(view), pacer);
    EXPECT_EQ(FramePacer::of(&window), pacer);
    QWidget other;
    EXPECT_EQ(FramePacer::of(&other), nullptr);
    EXPECT_EQ(FramePacer::of(nullptr), nullptr);
}

} // namespace
} // namespace opengl
