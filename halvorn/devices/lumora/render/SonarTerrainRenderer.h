#pragma once
// The sonar image as relief: the fan's grid lifted at every point by the
// echo level it samples (times the model's z scale) and coloured through the
// palette. The fan view uses it for the "Sonar Terrain" renderer setting.
// GUI thread, with the view's GL context current.

#include "devices/lumora/render/LumoraRenderer.h"
#include "devices/lumora/render/TerrainMesh.h"

namespace opengl {

class SonarTerrainRenderer : public LumoraRenderer {
public:
    SonarTerrainRenderer() = default;
    ~SonarTerrainRenderer() override;

    void initialise(GLContext& gl) override;
    void releaseGL(GLContext& gl) override;
    void paintGL(GLContext& gl, LumoraFanSource& device, const QMatrix4x4& modelView, const QMatrix4x4& projection,
                 const CTgtImg& frame, float alpha) override;
    QString shaderName() const override;

    const TerrainMesh& mesh() const { return m_mesh; }

private:
    // Remakes the grid and its buffers when the fan's mesh changed.
    void updateMesh(GLContext& gl);

    GLuint m_coordBuffer = 0;
    GLuint m_texCoordBuffer = 0;
    GLuint m_indexBuffer = 0;
    int m_coordLocation = -1;
    int m_terrainTexCoordLocation = -1;
    int m_zScaleLocation = -1;
    TerrainMesh m_mesh;
    unsigned m_meshGeneration = 0;
    bool m_meshBuilt = false;
};

} // namespace opengl
