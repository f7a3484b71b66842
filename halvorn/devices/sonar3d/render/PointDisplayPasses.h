#pragma once
// The three ways the 3-D sonar view draws its points into the frame target:
// raw points, instanced voxels lit by the sun and a spotlight at the sonar
// (with an optional 1024 x 768 shadow map), and point sprites, either solid
// with a depth pre-pass or transparent with weighted blending. Each pass
// sets up and resets the GL state it uses. GUI thread, context current.

#include "devices/sonar3d/render/PointClouds.h"
#include "devices/sonar3d/render/TexturedQuad.h"
#include "devices/sonar3d/render/VoxelStore.h"

#include "devicesettings/SceneSettings.h"

#include <QMatrix4x4>
#include <QRect>
#include <QVector3D>

#include <map>
#include <memory>
#include <vector>

class QOpenGLExtraFunctions;

namespace opengl {
struct GLContext;
}

namespace sonar3d {

// What one frame hands the passes.
struct PassFrame {
    QMatrix4x4 view;        // already translated so that positions relative to the view origin can be fed to it
    QMatrix4x4 projection;
    app::Vec3 viewOrigin;
    app::Vec3 devicePosition;
    double heading = 0.0;
    double pitch = 0.0;
    app::CLatLong viewOriginLatLong;
    unsigned paletteTexture = 0;
    unsigned frameBuffer = 0;
    QRect viewport;
    devset::Device3DSonarSettings settings;
    std::vector<QVector3D> pickPoints; // at most two
};

class PointDisplayPasses {
public:
    static constexpr int kShadowWidth = 1024;
    static constexpr int kShadowHeight = 768;
    static constexpr int kMaxSpriteTarget = 2048;

    // `quad` draws the opaque sprite image back into the frame target.
    void initialise(opengl::GLContext& gl, const TexturedQuad* quad);
    void cleanup(QOpenGLExtraFunctions& f);

    void drawRawPoints(QOpenGLExtraFunctions& f, const PassFrame& frame,
                       const std::vector<std::shared_ptr<PointCloudChunk>>& chunks);
    // `rebuildCellSize` > 0 first regroups the store with that size.
    void drawVoxels(QOpenGLExtraFunctions& f, const PassFrame& frame, VoxelStore& store);
    void drawSprites(QOpenGLExtraFunctions& f, const PassFrame& frame,
                     const std::map<int, std::shared_ptr<SpriteCloud>>& clouds);

    // Releases a plane's instance buffer (the store calls it on a rebuild).
    static void releasePlane(QOpenGLExtraFunctions& f, VoxelPlane& plane);

    unsigned cubeVertexArray() const { return m_cubeArray; }
    unsigned cubeBuffer() const { return m_cubeBuffer; }
    QSize spriteTargetSize() const { return m_spriteSize; }
    int spriteTargetBuilds() const { return m_spriteBuilds; }
    bool spritesReady() const { return m_spriteProgram && m_spriteDepthProgram && m_spriteTexture; }

private:
    void createSpriteTargets(QOpenGLExtraFunctions& f, const QSize& size);
    void releaseSpriteTargets(QOpenGLExtraFunctions& f);
    void uploadInstances(QOpenGLExtraFunctions& f, VoxelPlane& plane);
    void drawPlanes(QOpenGLExtraFunctions& f, VoxelStore& store, unsigned program, const QMatrix4x4* lightView,
                    const PassFrame& frame);
    void drawClouds(QOpenGLExtraFunctions& f, unsigned program, const PassFrame& frame,
                    const std::vector<const SpriteCloud*>& order);

    const TexturedQuad* m_quad = nullptr;
    unsigned m_rawProgram = 0;
    unsigned m_voxelProgram = 0;
    unsigned m_shadowProgram = 0;
    unsigned m_spriteProgram = 0;
    unsigned m_spriteDepthProgram = 0;
    unsigned m_spriteWeightedProgram = 0;
    unsigned m_compositeProgram = 0;
    unsigned m_spriteTexture = 0;
    unsigned m_cubeArray = 0;
    unsigned m_cubeBuffer = 0;
    unsigned m_fullScreenBuffer = 0;
    unsigned m_shadowFramebuffer = 0;
    unsigned m_shadowTexture = 0;
    unsigned m_shadowDepth = 0;
    // sprite targets
    unsigned m_depthFramebuffer = 0, m_depthColour = 0, m_depthRenderbuffer = 0;
    unsigned m_opaqueFramebuffer = 0, m_opaqueColour = 0, m_opaqueDepth = 0;
    unsigned m_transparentFramebuffer = 0, m_accumulation = 0, m_revealage = 0;
    QSize m_spriteSize;
    int m_spriteBuilds = 0;
};

} // namespace sonar3d
