#pragma once
// Three simple meshes of the 3-D views: a crosshair with an open centre at a
// distance along one axis, a textured ground plate, and a grid of lines on a
// horizontal plane with its two centre axes and a shaded quad under it.

#include "opengl/scene/Mesh.h"
#include "opengl/scene/Texture.h"

#include <QColor>

#include <memory>

namespace opengl {

// 8 vertices, 4 segments, each leaving a third of the size open at the centre.
std::vector<float> crosshairVertices(MeshAxis orientation, float width, float height, float offset);

class Crosshair : public Mesh {
public:
    Crosshair(GLContext& gl, MeshAxis orientation = MeshAxis::Z, float width = 0.4f, float height = 0.4f,
              float offset = 1.9f, int red = 255, int green = 0, int blue = 255);
    // Draws only as lines: with drawLines false nothing is drawn.
    void draw(GLContext& gl, GLboolean drawLines = true) override;
    QColor colour() const { return m_colour; }

protected:
    void createMesh(GLContext& gl) override;

private:
    std::vector<float> m_vertices;
    QColor m_colour;
};

class Surface : public Mesh {
public:
    static const char* const kTexturePath;
    explicit Surface(GLContext& gl, float verticalOffset = -1.2f);
    // The textured plate, or with drawLines its outline and diagonal.
    void draw(GLContext& gl, GLboolean drawLines = false) override;
    void cleanup(GLContext& gl) override;
    const Texture& texture() const { return *m_texture; }

private:
    std::unique_ptr<Texture> m_texture;
};

struct GridLines {
    std::vector<float> vertices;   // two per line
    int indexXaxis = 0;
    int indexYaxis = 0;
};
// Lines along X at z = i s and along Z at x = j s (0 skipped), then the two axes.
GridLines buildGridLines(int rowCount, int columnCount, float interspace, float verticalOffset);

class SurfaceGrid : public Mesh {
public:
    SurfaceGrid(GLContext& gl, int rowCount = 10, int columnCount = 10, float interspace = 1.0f,
                float verticalOffset = 0.0f);
    // Every grid line, or with drawAxis only the two axes.
    void draw(GLContext& gl, GLboolean drawAxis = false) override;
    void drawXaxis(GLContext& gl);
    void drawYaxis(GLContext& gl);
    void drawSurface(GLContext& gl);
    void cleanup(GLContext& gl) override;
    float getVerticalOffset() const { return m_verticalOffset; }
    const GridLines& lines() const { return m_grid; }

protected:
    void createMesh(GLContext& gl) override;

private:
    void drawLineRange(GLContext& gl, int first, int count);

    GridLines m_grid;
    float m_verticalOffset;
    QOpenGLVertexArrayObject m_surfaceVAO;
    GLuint m_surfaceVBO = 0;
    GLuint m_surfaceIBO = 0;
};

} // namespace opengl
