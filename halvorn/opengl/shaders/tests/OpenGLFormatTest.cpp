/*
 * Checks the version rules of OpenGLFormat against a table of versions set by hand, then checks
 * what its own probe finds on the driver at hand.
 */
#include "opengl/format/OpenGLFormat.h"
#include "opengl/testsupport/FoundVersion.h"

#include <gtest/gtest.h>

namespace opengl {
namespace {

TEST(OpenGLFormat, RequiredVersionAndTransparency)
{
    struct Case {
        int major, minor;
        bool ok, transparency;
    };
    // The rows sit on both sides of the limits: 2.1 is the lowest accepted version and 4.2 the
    // lowest with transparency. 3.0 must pass although its minor number is below that of 2.1.
    const std::vector<Case> cases = {{2, 0, false, false}, {2, 1, true, false}, {3, 0, true, false},
                                     {1, 5, false, false}, {4, 1, true, false}, {4, 2, true, true},
                                     {4, 6, true, true},   {0, 0, false, false}};
    for (const Case& c : cases) {
        test::FoundVersion found(c.major, c.minor);
        EXPECT_EQ(OpenGLFormat::isOpenGLVersionOK(), c.ok) << c.major << "." << c.minor;
        EXPECT_EQ(OpenGLFormat::orderIndependentTransparencyAvailable(), c.transparency) << c.major << "." << c.minor;
        EXPECT_EQ(OpenGLFormat::getOpenGLVersion(), QStringLiteral("%1.%2").arg(c.major).arg(c.minor));
    }
    EXPECT_EQ(OpenGLFormat::getRequiredOpenGLVersion(), "2.1");
}

TEST(OpenGLFormat, ProbeFindsTheContextTheDriverGives)
{
    // Version 0.0 fails the check, as the table above shows, so the expectations below can hold
    // only if the probe replaces it.
    test::FoundVersion restore(0, 0);
    const QSurfaceFormat format = OpenGLFormat::getBestSurfaceFormat();
    // Mesa under Xvfb gives 4.5 compatibility for the default request.
    EXPECT_TRUE(OpenGLFormat::isOpenGLVersionOK()) << OpenGLFormat::getOpenGLVersion().toStdString();
    EXPECT_GE(OpenGLFormat::getOpenGLMajorVersion(), 3);
    EXPECT_EQ(OpenGLFormat::getOpenGLBackend(), QSurfaceFormat::OpenGL);
    EXPECT_EQ(format.majorVersion(), QSurfaceFormat().majorVersion());   // the default was enough
}

} // namespace
} // namespace opengl
