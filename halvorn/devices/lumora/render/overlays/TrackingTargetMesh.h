#pragma once
// The mark drawn for a tracked target: a unit ring pair with a cross, as ring
// lines, ring-and-cross lines or a filled band between the rings. The
// geometry is built on the CPU so it can be checked without OpenGL.

#include "opengl/scene/Mesh.h"

#include <cstdint>
#include <vector>

namespace gui {

class OGLTarget : public opengl::Mesh {
    Q_OBJECT
public:
    static constexpr int kRingVertices = 64;
    static constexpr float kInnerRing = 0.7f;

    // Draw modes: both rings, outer ring with a cross, outer ring, band.
    enum DrawMode { eRings = 0, eRingAndCross = 1, eOuterRing = 2, eBand = 3 };

    struct Geometry {
        std::vector<float> vertices;   // x, y, z; outer ring then inner ring
        std::vector<std::uint32_t> ringLines;
        std::vector<std::uint32_t> ringAndCrossLines;
        std::vector<std::uint32_t> bandTriangles;
    };
    static Geometry geometry();

    explicit OGLTarget(opengl::GLContext& gl);
    ~OGLTarget() override;

    // The base's draw of triangles has no meaning here.
    void draw(opengl::GLContext&, GLboolean) override {}
    void cleanup(opengl::GLContext& gl) override;
    void draw(opengl::GLContext& gl, int mode);

protected:
    void createMesh(opengl::GLContext& gl) override;

private:
    Geometry m_geometry;
    GLuint m_crossLines = 0;
};

} // namespace gui
