#pragma once
// The raw-point display's chunks and the sprite display's clouds: each a ring
// of GPU points with its own earth-centred origin, and the GPU objects that
// hold the ring (created on the first frame that draws it).

#include "devices/sonar3d/render/PointRing.h"

#include "application/geodesy/ChartTypes.h"
#include "application/geodesy/GeoPosition.h"

class QOpenGLExtraFunctions;

namespace sonar3d {

struct GLPointRing {
    unsigned vertexArray = 0;
    unsigned buffer = 0;
    bool created = false;

    // Creates the objects on first use (capacity x 16 bytes, zero-filled) and
    // copies what the ring has staged into its slots; without `keepOlder`
    // the staged points replace what the ring showed.
    void upload(QOpenGLExtraFunctions& f, PointRing& ring, bool keepOlder = true);
    // Draws the ring's drawn count of points from its vertex array.
    void draw(QOpenGLExtraFunctions& f, const PointRing& ring) const;
    void release(QOpenGLExtraFunctions& f);
};

struct PointCloudChunk {
    PointCloudChunk(const app::Vec3& at, std::size_t capacity) : origin(at), ring(capacity) {}
    app::Vec3 origin; // earth-centred
    PointRing ring;
    GLPointRing gpu;
};

struct SpriteCloud {
    SpriteCloud(const app::Vec3& middle, const app::GeoPosition& at, std::size_t capacity)
        : centre(middle), origin(at), ring(capacity)
    {
    }
    app::Vec3 centre; // earth-centred; orders the clouds by depth
    app::GeoPosition origin;
    PointRing ring;
    GLPointRing gpu;
};

} // namespace sonar3d
