#pragma once
// The pipe detection display's geometry: discs and diamonds, grids, the gate
// outline and the three-band warning bar. Positions are three floats at
// location 0; the warning bar adds an RGBA colour per vertex at location 2
// for the "scene_unlit" program. The arrays are built by pure functions so
// they can be checked without OpenGL.

#include "devices/lumora/render/pipe/PipeDetectionTypes.h"
#include "opengl/scene/Mesh.h"

namespace opengl {
namespace PipeDetectionObjects {

// The most lines a grid gets in each direction; a gate far larger than any
// stinger would otherwise ask for millions.
constexpr unsigned kMaxGridLines = 2048;

MeshArrays circleArrays(float diameter, unsigned segments);
struct GridLines {
    MeshArrays arrays;
    std::vector<float> horizontal;   // y of each horizontal line
    std::vector<float> vertical;     // x of each vertical line
};
GridLines gridArrays(const WorldRect& rect, double step, unsigned horizontalDivisions, unsigned verticalDivisions);
MeshArrays gateArrays(const std::vector<app::Vec3>& points);
MeshArrays warningBarArrays();
constexpr float kBandEdges[4] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};

// Positions only, stride 12.
class PositionMesh : public Mesh {
public:
    using Mesh::Mesh;
    void replace(GLContext& gl, MeshArrays arrays);

protected:
    std::vector<float> vertexData() const override { return m_arrays.positions; }
    std::vector<Attribute> vertexFormat() const override { return {{0, 3, 0, 12}}; }
};

class Circle : public PositionMesh {
public:
    Circle(GLContext& gl, float diameter, unsigned segments);
    float diameter() const { return m_diameter; }
    void draw(GLContext& gl, GLboolean drawLines) override;

private:
    float m_diameter;
};

class Grid : public PositionMesh {
public:
    Grid(GLContext& gl, const WorldRect& rect, double step, unsigned horizontalDivisions, unsigned verticalDivisions);
    void update(GLContext& gl, const WorldRect& rect, double step, unsigned horizontalDivisions,
                unsigned verticalDivisions);
    void draw(GLContext& gl, GLboolean drawLines) override;
    const std::vector<float>& horizontalLines() const { return m_horizontal; }
    const std::vector<float>& verticalLines() const { return m_vertical; }

private:
    MeshArrays createGrid(const WorldRect& rect, double step, unsigned horizontalDivisions,
                          unsigned verticalDivisions);
    std::vector<float> m_horizontal;
    std::vector<float> m_vertical;
};

class StingerGate : public PositionMesh {
public:
    StingerGate(GLContext& gl, const std::vector<app::Vec3>& points);
    // Refills the arrays; the caller uploads them again (upload).
    void setPoints(const std::vector<app::Vec3>& points);
    void upload(GLContext& gl);
    void draw(GLContext& gl, GLboolean drawLines) override;
};

class WarningBar : public Mesh {
public:
    explicit WarningBar(GLContext& gl);
    void draw(GLContext& gl, GLboolean drawLines) override;

protected:
    std::vector<float> vertexData() const override;
    std::vector<Attribute> vertexFormat() const override;
};

} // namespace PipeDetectionObjects
} // namespace opengl
