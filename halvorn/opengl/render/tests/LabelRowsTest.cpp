// Device names in one frame: a name that would fall on one drawn before it
// goes down a row, as far as it must; names apart, or only touching, keep
// their place.
#include "opengl/render/LabelRows.h"

#include <gtest/gtest.h>

namespace opengl {
namespace {

// A 200 x 100 world-unit window onto the plane z = 0, the plane's origin at `at`.
QMatrix4x4 placeAt(QPointF at, float turnDegrees = 0.0f)
{
    QMatrix4x4 m;
    m.ortho(-100.0f, 100.0f, -50.0f, 50.0f, -1.0f, 1.0f);
    m.translate(float(at.x()), float(at.y()), 0.0f);
    m.rotate(turnDegrees, 0.0f, 0.0f, 1.0f);
    return m;
}

TEST(LabelRows, ANameGoesBelowTheNamesItWouldFallOn)
{
    const QSizeF name(40.0, 10.0);
    struct Case {
        const char* what;
        std::vector<QPointF> earlier;
        QPointF at;
        int row;
    };
    const Case cases[] = {
        {"the first name of a frame", {}, {0, 0}, 0},
        {"a second name at the same place", {{0, 0}}, {0, 0}, 1},
        {"a third name at the same place", {{0, 0}, {0, 0}}, {0, 0}, 2},
        {"a name half a row below another", {{0, 0}}, {0, -5}, 1},
        {"a name beside another, clear of it", {{0, 0}}, {41, 0}, 0},
        {"a name a whole row below another", {{0, 0}}, {0, -10}, 0},
        {"a name overlapping one a row down", {{0, 0}, {0, -10}}, {5, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LabelRows rows;
        for (const QPointF& other : c.earlier)
            rows.take(placeAt(other), name);
        const LabelRows::Place place = rows.take(placeAt(c.at), name);
        EXPECT_EQ(place.row, c.row);
        ASSERT_EQ(rows.taken().size(), c.earlier.size() + 1);
        EXPECT_EQ(rows.taken().back(), place.box);
        EXPECT_EQ(place.box, LabelRows::boxAt(placeAt(c.at), name, c.row));
        for (std::size_t i = 0; i + 1 < rows.taken().size(); ++i)
            EXPECT_FALSE(rows.taken().back().adjusted(0.001, 0.001, -0.001, -0.001).intersects(rows.taken()[i]))
                << "still over name " << i;
    }
}

TEST(LabelRows, ATurnedNameMovesDownItsOwnPlane)
{
    const QSizeF name(40.0, 10.0);
    LabelRows rows;
    EXPECT_EQ(rows.take(placeAt({0, 0}, 90.0f), name).row, 0);
    EXPECT_EQ(rows.take(placeAt({0, 0}, 90.0f), name).row, 1);
    // Turned a quarter, "down" the plane is to the right of the view (+x).
    const QRectF first = rows.taken()[0];
    const QRectF second = rows.taken()[1];
    EXPECT_NEAR(second.left(), first.right(), 1e-6);
    EXPECT_NEAR(second.top(), first.top(), 1e-6);
}

TEST(LabelRows, APlaceBehindTheCameraTakesNoRow)
{
    QMatrix4x4 behind;
    behind.perspective(45.0f, 1.0f, 0.1f, 100.0f);
    behind.translate(0.0f, 0.0f, 5.0f);   // the plane behind the eye
    LabelRows rows;
    const LabelRows::Place place = rows.take(behind, QSizeF(40.0, 10.0));
    EXPECT_EQ(place.row, 0);
    EXPECT_TRUE(place.box.isNull());
    EXPECT_TRUE(rows.taken().empty());
    EXPECT_TRUE(LabelRows::boxAt(behind, QSizeF(40.0, 10.0), 0).isNull());
}

} // namespace
} // namespace opengl
