/*
 * Checks the renderer list with recording renderers in place of real ones, so no OpenGL context is
 * needed. Most cases add renderers through the fixture, trigger one list operation and compare the
 * shared text log, which shows both who was called and in what order. Signals going out of the
 * list are counted with spies, and hit tests run on lists of their own without a log.
 */
#include "opengl/render/GLContext.h"
#include "opengl/render/GLRenderers.h"
#include "opengl/render/tests/RecordingRenderer.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace opengl {
namespace {

using test::RecordingRenderer;

struct RenderersFixture : ::testing::Test {
    // Declared before the list, so it is destroyed after the renderers that hold a pointer to it.
    QStringList log;
    GLRenderers list;
    // Wraps no context; that is enough because the recording renderers ignore the argument.
    GLContext gl;

    RecordingRenderer* add(const QString& name, uchar layer)
    {
        auto* r = new RecordingRenderer(name, layer, &log);
        list.onAddRenderer(r);
        return r;
    }
    QStringList painted()
    {
        // Drops earlier entries so that the result holds this paint pass alone.
        log.clear();
        list.paintGL(gl);
        return log;
    }
};

TEST_F(RenderersFixture, PaintsInLayerOrderAndKeepsAddOrderWithinALayer)
{
    add("a5", 5);
    add("b0", 0);
    add("c5", 5);
    add("d255", 255);
    add("e0", 0);
    EXPECT_EQ(painted(), QStringList({"b0 paint", "e0 paint", "a5 paint", "c5 paint", "d255 paint"}));
}

TEST_F(RenderersFixture, ChildOfARendererIsVisitedRightAfterItsParent)
{
    RecordingRenderer* parent = add("parent", 1);
    add("later", 2);
    // Attached straight to its parent, not through onAddRenderer. Its layer 9 does not move it
    // behind "later" on layer 2, since layers sort only the list's direct children.
    new RecordingRenderer("child", 9, &log, parent);
    EXPECT_EQ(painted(), QStringList({"parent paint", "child paint", "later paint"}));

    log.clear();
    list.propertyChanged(40, 7);
    EXPECT_TRUE(log.contains("child property 40=7"));
    EXPECT_EQ(list.renderers().size(), 3);
}

TEST_F(RenderersFixture, HitTestPrefersHigherLayerThenNearerDistance)
{
    // Renderer A is always added first, which is what decides the tie.
    struct Case {
        uchar layerA;
        double distanceA;
        uchar layerB;
        double distanceB;
        const char* winner;
    };
    const std::vector<Case> cases = {
        {3, 5.0, 3, 2.0, "B"},   // same layer: the nearer
        {3, 2.0, 3, 5.0, "A"},
        {4, 9.0, 3, 1.0, "A"},   // a higher layer beats a nearer hit
        {0, 1.0, 0, 1.0, "A"},   // a tie keeps the first
    };
    for (const Case& c : cases) {
        GLRenderers hits;
        auto* a = new RecordingRenderer("A", c.layerA, nullptr);
        auto* b = new RecordingRenderer("B", c.layerB, nullptr);
        a->hits = b->hits = true;
        a->hitDistance = c.distanceA;
        b->hitDistance = c.distanceB;
        hits.onAddRenderer(a);
        hits.onAddRenderer(b);
        GLRendererBase* found = hits.hitTest({}, {}, 1.0);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found, QString(c.winner) == "A" ? a : b) << int(c.layerA) << " " << c.distanceA;
    }
    // A renderer that reports no hit must not be returned, even when it is the only one.
    GLRenderers none;
    none.onAddRenderer(new RecordingRenderer("miss", 1, nullptr));
    EXPECT_EQ(none.hitTest({}, {}, 1.0), nullptr);
}

TEST_F(RenderersFixture, BoundingBoxIsTheUnionAndNullWhenEmpty)
{
    EXPECT_TRUE(list.boundingBox().isNull());
    add("a", 0)->box = QRectF(0, 0, 10, 5);
    add("b", 1)->box = QRectF(-5, 2, 2, 10);
    // The boxes span x from 0 to 10 and -5 to -3, and y from 0 to 5 and 2 to 12. Together that is
    // x -5 to 10 and y 0 to 12, so 15 by 12.
    EXPECT_EQ(list.boundingBox(), QRectF(-5, 0, 15, 12));
}

TEST_F(RenderersFixture, LabelsFindAndRemoveTheFirstMatchOnly)
{
    add("keeper", 0)->label = "tool";
    RecordingRenderer* second = add("second", 1);
    second->label = "tool";
    EXPECT_TRUE(list.hasRenderer("tool"));
    EXPECT_FALSE(list.hasRenderer("missing"));

    // The spy starts after both adds, so their announcements are not counted.
    QSignalSpy updated(&list, &GLRenderers::rendererListUpdated);
    log.clear();
    list.removeRenderer("tool", gl);
    // The lower layer comes first in the list, so "keeper" is the match; "second" has the same
    // label and must stay untouched.
    EXPECT_EQ(log, QStringList({"keeper cleanup"}));
    EXPECT_EQ(list.renderers().size(), 1);
    EXPECT_EQ(list.renderers().first(), second);
    ASSERT_EQ(updated.count(), 1);

    list.removeRenderer("missing", gl);
    EXPECT_EQ(updated.count(), 2);   // reported even when nothing matched
    EXPECT_EQ(list.renderers().size(), 1);
}

TEST_F(RenderersFixture, EmptyLabelIsFoundOnlyWhileARendererKeepsIt)
{
    EXPECT_FALSE(list.hasRenderer(""));
    RecordingRenderer* r = add("r", 0);
    // A recording renderer's label is empty until set, and an empty label is compared like any
    // other.
    EXPECT_TRUE(list.hasRenderer(""));
    r->label = "named";
    EXPECT_FALSE(list.hasRenderer(""));
}

TEST_F(RenderersFixture, UpdateTimeAndDeletionAreRelayed)
{
    QSignalSpy updates(&list, &GLRenderers::update);
    QSignalSpy times(&list, &GLRenderers::setTime);
    RecordingRenderer* a = add("a", 0);
    emit a->update();
    emit a->setTime(1234.5);
    EXPECT_EQ(updates.count(), 1);
    ASSERT_EQ(times.count(), 1);
    EXPECT_DOUBLE_EQ(times.first().first().toDouble(), 1234.5);

    delete a;   // not through the list
    // The second update comes from the destroyed signal, so a view can repaint without the deleted
    // renderer.
    EXPECT_EQ(updates.count(), 2);
    EXPECT_TRUE(list.renderers().isEmpty());
}

TEST_F(RenderersFixture, EveryRendererHearsTheWholeListOnEachAdd)
{
    RecordingRenderer* first = add("first", 0);
    RecordingRenderer* second = add("second", 0);
    // The first renderer hears of its own add and the next one, with sizes 1 and 2. The second
    // joins when the list already holds 2.
    EXPECT_EQ(first->listSizes, QList<int>({1, 2}));
    EXPECT_EQ(second->listSizes, QList<int>({2}));
    // A null renderer is ignored and leaves the list as it was.
    list.onAddRenderer(nullptr);
    EXPECT_EQ(list.renderers().size(), 2);
}

TEST(GLRendererBase, DefaultsMarkNoGeographicPositionAndAllowMeasuring)
{
    RecordingRenderer r("r", 0, nullptr);
    // The qualified call bypasses the recording override and reaches the base default directly.
    const QVector3D geo = r.GLRendererBase::getGeographicPointAt({1, 2, 3});
    EXPECT_EQ(geo, QVector3D(181, 91, 0));
    EXPECT_TRUE(r.measurementToolSupported());
    EXPECT_FALSE(r.mousePanEvent({}, {}));
    QSignalSpy updates(&r, &GLRendererBase::update);
    r.onUpdate();
    EXPECT_EQ(updates.count(), 1);
}

} // namespace
} // namespace opengl
