// The sonar model's zoom switch and zoom area as its views read them, and its
// area-definition tool following the area the tracking application edits.

#include "framework/base/DeviceCatalogue.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraFanSource.h"
#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/render/overlays/AcousticZoomOverlayRenderer.h"
#include "opengl/tools/AreaDefinitionTool.h"

#include <boost/property_tree/ptree.hpp>

#include <QMatrix4x4>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace gui {
namespace {

// The key is passed as the property type and compared with the first argument of propertyChanged.
constexpr int kZoomEnabled = 13;

// Each call builds a new model from the catalogue entry, so no settings carry over between cases.
std::shared_ptr<DeviceLumora> sonarOfType(int type)
{
    return std::make_shared<DeviceLumora>(DeviceCatalogue().findType(type));
}

// Keeps the values announced for one key, in the order they were emitted. Other properties may
// announce too without upsetting the comparison, and an empty list means this key was never
// announced.
QList<QVariant> announced(const QSignalSpy& spy, int key)
{
    QList<QVariant> values;
    for (const QList<QVariant>& call : spy)
        if (call.at(0).toInt() == key)
            values.append(call.at(1));
    return values;
}

// A sonar without the zoom ignores the switch without announcing anything, and reading the
// property gives an invalid QVariant, which differs from a valid false. Callers can thus tell a
// zoom that is absent from one that is off.
TEST(LumoraModelZoom, TheZoomSwitchIsAKeyedPropertyOfTheSonarsThatHaveTheZoom)
{
    struct Case {
        int type;
        bool hasZoom;
    };
    for (const Case c : {Case{14, true}, Case{16, true}, Case{11, false}, Case{15, false}}) {
        SCOPED_TRACE(c.type);
        auto model = sonarOfType(c.type);
        QSignalSpy spy(model.get(), &DeviceBase::propertyChanged);
        model->onSetProperty(EPropertyType(kZoomEnabled), true);
        model->onSetProperty(EPropertyType(kZoomEnabled), true);   // no change: no announcement
        if (c.hasZoom) {
            EXPECT_EQ(announced(spy, kZoomEnabled), QList<QVariant>{QVariant(true)});
            EXPECT_TRUE(model->acousticZoomEnabled());
            EXPECT_EQ(model->onGetProperty(EPropertyType(kZoomEnabled)), QVariant(true));
            model->onSetProperty(EPropertyType(kZoomEnabled), false);
            EXPECT_EQ(announced(spy, kZoomEnabled), (QList<QVariant>{QVariant(true), QVariant(false)}));
        } else {
            EXPECT_TRUE(announced(spy, kZoomEnabled).isEmpty());
            EXPECT_FALSE(model->acousticZoomEnabled());
            EXPECT_FALSE(model->onGetProperty(EPropertyType(kZoomEnabled)).isValid());
        }
    }
}

// The source and the outline read the model as it is now: both are obtained once, before the zoom
// is switched on and the area set, and both must show the later values. For type 14 at range 10
// the widest fan runs from about -8.66 to 8.66 across and from 0 to 10 ahead.
TEST(LumoraModelZoom, TheFanSourceGivesTheOutlineAndTheWidestFanOnlyForSonarsWithTheZoom)
{
    auto plain = sonarOfType(11);
    EXPECT_EQ(DeviceLumoraFanSource(plain).zoomOverlayModel(), nullptr);

    auto model = sonarOfType(14);
    model->changeRange(10.0);
    DeviceLumoraFanSource source(model);
    // Type 14 sees +-60 degrees: the widest fan spans R cos 30 either side and R ahead.
    const QRectF widest = source.zoomRect();
    EXPECT_NEAR(widest.left(), -10.0 * std::cos(M_PI / 6), 1e-9);
    EXPECT_NEAR(widest.right(), 10.0 * std::cos(M_PI / 6), 1e-9);
    EXPECT_NEAR(widest.top(), 0.0, 1e-9);
    EXPECT_NEAR(widest.bottom(), 10.0, 1e-9);

    const std::shared_ptr<AcousticZoomOverlayModel> outline = source.zoomOverlayModel();
    ASSERT_NE(outline, nullptr);
    EXPECT_FALSE(outline->acousticZoomEnabled());
    model->changeAcousticZoomEnabled(true);
    EXPECT_TRUE(outline->acousticZoomEnabled());
    EXPECT_TRUE(source.acousticZoomEnabled());
    EXPECT_TRUE(source.zoomArea().isNull());
    const QRectF area(-1.0, 3.0, 2.0, 1.5);
    model->onSetAcousticZoomArea(area);
    EXPECT_EQ(outline->zoomArea(), area);
    EXPECT_EQ(source.zoomArea(), area);

    // A drag of the outline and a wheel turn over it reach the zoom view through the model.
    QSignalSpy pans(model.get(), &DeviceLumora::zoomPan);
    QSignalSpy scrolls(model.get(), &DeviceLumora::zoomScroll);
    // The outline does not move the area itself; the model repeats the pan vector and the wheel
    // step as its own signals, with the step as the second argument of zoomScroll.
    outline->onZoomPan(QVector3D(0.5f, -0.25f, 0.0f));
    outline->onZoomScroll(QVector3D(0.0f, 3.5f, 0.0f), 120);
    ASSERT_EQ(pans.size(), 1);
    EXPECT_EQ(pans.at(0).at(0).value<QVector3D>(), QVector3D(0.5f, -0.25f, 0.0f));
    ASSERT_EQ(scrolls.size(), 1);
    EXPECT_EQ(scrolls.at(0).at(1).toInt(), 120);

    // The source hands out the model's own tool, so edits made through either reach the same
    // object.
    EXPECT_EQ(source.areaDefinitionTool(), model->areaDefinitionTool());
    EXPECT_NE(source.areaDefinitionTool(), nullptr);
}

// With the default mounting a view point on the plane is already a sonar point, so the mirror
// alone decides the result: (2, 5) stays, or becomes (-2, 5) when inverted.
TEST(LumoraModelZoom, ViewPointsReachTheSonarPlaneMirroredWhileTheImageIsInverted)
{
    boost::property_tree::ptree tree;
    auto saved = sonarOfType(14);
    // A full set of saved settings is the base, and only the mirror key is overwritten, so the
    // cases differ in nothing else.
    saved->saveSettings(tree);
    for (const bool inverted : {false, true}) {
        SCOPED_TRACE(inverted);
        tree.put("draw_invert_x", inverted);
        auto model = sonarOfType(14);
        model->loadSettings(tree);
        const QVector3D p = DeviceLumoraFanSource(model).zoomOverlayModel()->viewToSonarPoint(
            QVector3D(2.0f, 5.0f, 0.0f), QVector3D(0.0f, 0.0f, 20.0f));
        EXPECT_EQ(p, QVector3D(inverted ? -2.0f : 2.0f, 5.0f, 0.0f));
    }
}

// A point of the sonar's own plane, drawn where the mounting puts it and
// seen from the camera, comes back to the same sonar point: whatever the
// mounting origin, heading, depth and mirror.
TEST(LumoraModelZoom, ViewPointsComeBackToTheSonarPlaneThroughTheMounting)
{
    // The cases vary one or more of origin, heading and mirror. The two with a nonzero origin
    // depth matter most, since there the drawn point and the point seen on the view's plane
    // differ.
    struct Case {
        QVector3D origin;
        double heading;
        bool inverted;
    };
    // The camera is off centre, so a ray to a point above or below the view's plane shifts
    // sideways as well. It must also stay away from the height of the drawn points, or the
    // division below would fail.
    const QVector3D camera(3.0f, -4.0f, 40.0f);
    const std::vector<QVector3D> sonarPoints{{0.0f, 5.0f, 0.0f}, {-3.0f, 8.0f, 0.0f}, {6.5f, 2.0f, 0.0f}};
    for (const Case c : {Case{{0.0f, 0.0f, 0.0f}, 90.0, false}, Case{{10.0f, -2.0f, 0.0f}, 0.0, false},
                         Case{{10.0f, -2.0f, 0.0f}, 180.0, true}, Case{{-4.0f, 7.0f, 0.0f}, -90.0, false},
                         Case{{2.0f, 1.0f, -5.0f}, 30.0, false}, Case{{0.0f, 0.0f, 6.0f}, 0.0, true}}) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin.x() << "," << c.origin.y() << "," << c.origin.z()
                                        << " heading " << c.heading << " inverted " << c.inverted);
        boost::property_tree::ptree tree;
        sonarOfType(14)->saveSettings(tree);
        tree.put("draw_invert_x", c.inverted);
        auto model = sonarOfType(14);
        model->loadSettings(tree);
        model->devicePosition().OnSetPosition(c.origin);
        model->devicePosition().OnSetHeading(c.heading);
        // How the fan view places the sonar's plane.
        QMatrix4x4 placed = model->devicePosition().getTransform();
        // Scaling after the transform is fetched multiplies on the right, so x is mirrored in the
        // sonar's plane before the mounting applies. The other order would mirror the mounting
        // origin too, moving a sonar at x = 10 to -10.
        if (c.inverted)
            placed.scale(-1.0f, 1.0f, 1.0f);
        for (const QVector3D& s : sonarPoints) {
            const QVector3D drawn = placed.map(s);
            // Where the camera's ray to the drawn point meets the view's plane.
            const QVector3D seen = camera + (drawn - camera) * (camera.z() / (camera.z() - drawn.z()));
            const QVector3D back = model->viewToSonarPoint(seen, camera);
            // The vectors hold floats, so x and y get a tolerance, while z must be exactly 0
            // because the result lies in the sonar's plane.
            EXPECT_NEAR(back.x(), s.x(), 1e-4);
            EXPECT_NEAR(back.y(), s.y(), 1e-4);
            EXPECT_EQ(back.z(), 0.0f);
        }
    }
}

// The zoom is switched on before the area is set, so that the area is turned into a sector. The
// sector and the area are saved under separate keys, and both must come back in a newly built
// model.
TEST(LumoraModelZoom, AProjectKeepsTheZoomSectorAndAreaOfSonarsWithTheZoomOnly)
{
    auto saved = sonarOfType(14);
    saved->changeRange(30.0);
    saved->changeAcousticZoomEnabled(true);
    const QRectF area(-2.0, 6.0, 4.0, 3.0);
    saved->onSetAcousticZoomArea(area);
    const ::lumora::AcousticZoomConfig chosen = saved->imageFlow().zoom().settings().config();
    // Guards the setup: an area off the fan would give a range from 30 down to 0, and the
    // comparisons after loading would then prove little.
    ASSERT_LT(chosen.startRange, chosen.endRange);
    boost::property_tree::ptree tree;
    saved->saveSettings(tree);
    EXPECT_TRUE(tree.get<bool>("acoustic_zoom.enabled"));
    EXPECT_DOUBLE_EQ(tree.get<double>("zoom_area_height"), 3.0);

    auto loaded = sonarOfType(14);
    loaded->loadSettings(tree);
    EXPECT_EQ(loaded->zoomArea(), area);
    EXPECT_TRUE(loaded->acousticZoomEnabled());
    const ::lumora::AcousticZoom& zoom = loaded->imageFlow().zoom();
    EXPECT_DOUBLE_EQ(zoom.settings().config().startRange, chosen.startRange);
    EXPECT_DOUBLE_EQ(zoom.settings().config().endBearing, chosen.endBearing);
    // The record for the sonar starts as the saved sector, unnegated, until the next change.
    EXPECT_DOUBLE_EQ(zoom.config().startBearing, chosen.startBearing);
    // The saved range also sets the upper range limit of the loaded zoom, which replaces the
    // default of 150.
    EXPECT_DOUBLE_EQ(zoom.settings().rangeMaximum(), 30.0);

    // A sonar without the zoom writes neither the sector's node nor the area's keys, so its
    // project carries no trace of them.
    boost::property_tree::ptree plain;
    sonarOfType(11)->saveSettings(plain);
    EXPECT_FALSE(plain.get_child_optional("acoustic_zoom"));
    EXPECT_FALSE(plain.get_optional<double>("zoom_area_x"));
}

// The area is filled in first and the tracking type chosen afterwards, so the choice itself must
// load the tool with the points, flags and colour. Data then flows back the other way when a point
// is edited.
TEST(LumoraModelZoom, TheAreaToolEditsThePipeGateOfThePipeApplicationsAndIsOffForTheOthers)
{
    auto model = sonarOfType(14);
    lumora::LumoraTrackingControl& tracking = model->imageFlow().tracking();
    const std::vector<CV3> gate{{0.0, 1.0, 0.0}, {2.0, 4.0, 0.0}, {-2.0, 4.0, 0.0}};
    lumora::AreaDefinition& edited = tracking.editedArea();
    edited.points = gate;
    edited.enabled = true;
    edited.active = true;
    edited.colour = Qt::blue;
    const std::shared_ptr<AreaDefinitionTool> tool = model->areaDefinitionTool();
    // Starting from the rectangle mode makes the polygon mode expected below a real change.
    tool->onSetMode(eAreaRectangle);

    model->onSetTargetTrackingType(2);
    EXPECT_TRUE(tool->isToolEnabled());
    EXPECT_TRUE(tool->isToolActive());
    ASSERT_EQ(tool->points().size(), gate.size());
    EXPECT_DOUBLE_EQ(tool->points()[1].x, 2.0);
    EXPECT_EQ(tool->areaColour(), QColor(Qt::blue));
    EXPECT_EQ(tool->mode(), eAreaPolygon);

    // A point dragged on the display becomes the gate's.
    tool->onUpdatePoint(CV3{3.0, 5.0, 0.0}, 1);
    ASSERT_EQ(tracking.pipeDetectionGate().points.size(), gate.size());
    EXPECT_DOUBLE_EQ(tracking.pipeDetectionGate().points[1].x, 3.0);
    EXPECT_DOUBLE_EQ(tracking.pipeDetectionGate().points[1].y, 5.0);

    // The area is still marked enabled and active, so it is the tracking type that switches the
    // tool off.
    model->onSetTargetTrackingType(3);
    EXPECT_FALSE(tool->isToolEnabled());
    EXPECT_FALSE(tool->isToolActive());
}

} // namespace
} // namespace gui
