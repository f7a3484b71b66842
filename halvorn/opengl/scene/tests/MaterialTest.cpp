/*
 * Checks the default material, switching between named ones, and what a number without a material
 * does.
 */
#include "opengl/scene/Material.h"

#include <gtest/gtest.h>

namespace opengl {
namespace {

TEST(Material, ShininessAndFallbacks)
{
    Material m;
    EXPECT_FLOAT_EQ(m.getMaterial().shininess, 76.8f);   // chrome
    EXPECT_EQ(m.getMaterial().ambient, QVector3D(0.25f, 0.25f, 0.25f));
    m.setMaterial(jade);
    EXPECT_FLOAT_EQ(m.getMaterial().shininess, 12.8f);
    m.setMaterial(brass);
    EXPECT_NEAR(m.getMaterial().shininess, 27.8974, 1e-3);
    EXPECT_EQ(m.getMaterial().diffuse, QVector3D(0.780392f, 0.568627f, 0.113725f));
    m.setMaterial(yellow_rubber);
    EXPECT_EQ(m.getMaterial().specular, QVector3D(0.7f, 0.7f, 0.04f));
    // Neither 24 nor -1 replaces the current material, so the yellow rubber values are still there
    // afterwards.
    m.setMaterial(24);
    m.setMaterial(-1);
    EXPECT_EQ(m.getMaterial().specular, QVector3D(0.7f, 0.7f, 0.04f));
}

} // namespace
} // namespace opengl
