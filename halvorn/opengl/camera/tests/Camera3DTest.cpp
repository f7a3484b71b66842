/*
 * Checks the camera's fitting distances, centring, matrix rebuilding and view matrix against
 * values worked out by hand. Run-mode flags are set through scoped objects, so a mode chosen for
 * one case does not reach the next. No OpenGL context is needed, as the camera only computes.
 */
#include "opengl/camera/Camera3D.h"

#include "application/cmdline/RunModes.h"
#include "framework/base/tests/ScopedRunMode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace opengl {
namespace {

// Sets a run-mode flag for one test and puts the old value back.
using ModeFlag = devicestest::ScopedRunMode;

// About 60.36: the distance from which a half height of 25 fills half of a 45 degree field of
// view.
const double kFit = 25.0 / std::tan(22.5 * M_PI / 180.0);   // half height 25 at 22.5 degrees

TEST(Camera3D, FitDistances)
{
    struct Case {
        QRectF box;
        int width, height;
        int mounting;
        bool diver, combined;
        double expected;
    };
    const double h = 25.0;
    // The plain rows use the half angle of 22.5 degrees. The diver rows divide the full 45 degrees
    // by the smaller divisor of their mounting and combined flag, and multiply by ratio over
    // aspect where the box is the longer of the two.
    const std::vector<Case> cases = {
        {{0, 0, 100, 50}, 400, 200, 0, false, false, kFit},             // ratio equals aspect
        {{0, 0, 100, 50}, 200, 200, 0, false, false, kFit * 2.0},       // ratio 2 over aspect 1
        {{0, 0, 50, 100}, 200, 200, 0, false, false, 50.0 / std::tan(22.5 * M_PI / 180.0)},
        {{0, 0, 100, 50}, 400, 200, 0, true, false, h / std::tan(M_PI / 4 / 1.6)},
        {{0, 0, 100, 50}, 400, 200, 0, true, true, h / std::tan(M_PI / 4 / 1.9)},
        // Vertical mounting compares the height with the width.
        {{0, 0, 50, 100}, 400, 400, Camera3D::eMountVertical, true, false, 50.0 / std::tan(M_PI / 4 / 1.25) * 2.0},
        {{0, 0, 50, 100}, 400, 400, Camera3D::eMountVertical, true, true, 50.0 / std::tan(M_PI / 4 / 1.6) * 2.0},
        // A nearly square box keeps the full fit in the diver display.
        {{0, 0, 107, 100}, 400, 400, 0, true, false, 50.0 / std::tan(22.5 * M_PI / 180.0) * 1.07},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop. It has to be set before getShowAllZ, which asks for the
        // mode at each call.
        ModeFlag diver(app::RunMode::diver, c.diver);
        Camera3D camera;
        camera.setMountingMode(c.mounting);
        camera.setIsZephalLumora(c.combined);
        EXPECT_NEAR(camera.getShowAllZ(c.box, 45.0f, c.width, c.height), c.expected, 1e-3)
            << c.box.width() << "x" << c.box.height() << " in " << c.width << "x" << c.height;
    }
}

TEST(Camera3D, NoFitForAnInvalidBoxOrEmptyView)
{
    Camera3D camera;
    // QRectF counts a rectangle without width as invalid, so the result is 0 and not a division by
    // zero.
    EXPECT_EQ(camera.getShowAllZ(QRectF(0, 0, 0, 10), 45.0f, 100, 100), 0.0f);
    EXPECT_EQ(camera.getShowAllZ(QRectF(0, 0, 10, 10), 45.0f, 0, 100), 0.0f);
    camera.setTranslation({1, 2, 3});
    // A negative width is invalid as well. showAll returns before its reset, so the camera stays
    // where it was.
    camera.showAll(QRectF(0, 0, -5, 10), 45.0f, 100, 100);
    EXPECT_EQ(camera.translation(), QVector3D(1, 2, 3));
}

TEST(Camera3D, ShowAllCentresTheBoxAndLowersItForTheDiver)
{
    Camera3D camera;
    // The box runs from 10 to 60 upwards and from -50 to 50 across, which puts its centre at (0,
    // 35).
    camera.showAll(QRectF(-50, 10, 100, 50), 45.0f, 400, 200);
    EXPECT_NEAR(camera.translation().x(), 0.0, 1e-5);
    EXPECT_NEAR(camera.translation().y(), 35.0, 1e-5);
    EXPECT_NEAR(camera.translation().z(), kFit, 1e-3);

    // Set only now, so that the same box is placed first without and then with the compact
    // display; y goes from 35 to 36.75.
    ModeFlag untethered(app::RunMode::untethered, true);
    camera.showAll(QRectF(-50, 10, 100, 50), 45.0f, 400, 200);
    EXPECT_NEAR(camera.translation().y(), 35.0 * 1.05, 1e-4);
}

TEST(Camera3D, MatrixIsRebuiltAfterEveryMove)
{
    Camera3D camera;
    camera.translate({1, 2, 3});
    QMatrix4x4 expected;
    expected.translate(-1, -2, -3);
    EXPECT_EQ(camera.toMatrix(), expected);
    // The matrix was read just before, which cleared the stale mark; this move has to set it again
    // and add to the first, giving (2, 2, 3) in all.
    camera.translate({1, 0, 0});
    expected.translate(-1, 0, 0);
    EXPECT_EQ(camera.toMatrix(), expected);
    camera.reset();
    EXPECT_EQ(camera.toMatrix(), QMatrix4x4());
}

TEST(Camera3D, ViewMatrixLooksAtTheTarget)
{
    Camera3D camera;
    camera.setTranslation({2, 0, 10});
    const QMatrix4x4 view = camera.getViewMatrix({2, 0, 0});
    // The target lies straight ahead at the camera's distance, world up stays up.
    const QVector3D target = view * QVector3D(2, 0, 0);
    // In eye space the camera looks down -z, so a target 10 units ahead has z = -10.
    EXPECT_NEAR(target.z(), -10.0, 1e-4);
    EXPECT_NEAR(target.x(), 0.0, 1e-4);
    EXPECT_NEAR(target.y(), 0.0, 1e-4);
    EXPECT_GT((view * QVector3D(2, 1, 0)).y(), 0.5);
}

} // namespace
} // namespace opengl
