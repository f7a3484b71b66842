#pragma once
// Draws one imaging-sonar frame as a filled fan: a triangle strip built from
// the frame's bearing table and range, textured with the frame's pixels (one
// channel) that index a 256-entry colour palette. Owned by the view
// renderers, which call it with their GL context current; subclasses replace
// single operations. A frame is uploaded once: painting the same frame again
// only draws. GUI thread only.

#include "devices/lumora/render/FanState.h"
#include "devices/lumora/render/GainLaw.h"

#include <QColor>
#include <QMatrix4x4>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <vector>

class CTgtImg;

namespace opengl {

struct GLContext;
class LumoraFanSource;
class Palettes;

class LumoraRenderer {
public:
    LumoraRenderer() = default;
    virtual ~LumoraRenderer();
    LumoraRenderer(const LumoraRenderer&) = delete;
    LumoraRenderer& operator=(const LumoraRenderer&) = delete;

    virtual void initialise(GLContext& gl);
    virtual void paintGL(GLContext& gl, LumoraFanSource& device, const QMatrix4x4& modelView,
                         const QMatrix4x4& projection, const CTgtImg& frame, float alpha);
    virtual void releaseGL(GLContext& gl);
    virtual void resizeGL(GLContext& gl, int width, int height);
    virtual void uploadImage(GLContext& gl, LumoraFanSource& device, const CTgtImg& frame, FanState& state,
                             int segmentsPerBeam);
    // Uploads the frame into the own state unless it is the frame (and the
    // settings) last uploaded.
    virtual void update(GLContext& gl, LumoraFanSource& device, const CTgtImg& frame);
    virtual QRectF getImageRect(LumoraFanSource& device);
    virtual bool screenToImage(LumoraFanSource& device, QPointF point, double& distance);
    virtual QString shaderName() const;
    virtual bool buildFan(FanState& state, const std::vector<double>& bearings, int segmentsPerBeam, double minRange,
                          double maxRange);
    virtual const std::uint8_t* imageData(LumoraFanSource& device, const CTgtImg& frame, FanState& state);
    virtual void updateScreenLockPixels(GLContext& gl, LumoraFanSource& device);

    void drawFan(FanState& state, GLContext& gl, LumoraFanSource& device, const QMatrix4x4& modelView,
                 const QMatrix4x4& projection, float alpha);
    void setEmptyFan(GLContext& gl, FanState& state, double startDegrees, double endDegrees, double minRange,
                     double maxRange);
    void updatePaletteTexture(GLContext& gl, const Palettes& palettes, const QString& name);
    bool acceptBearings(const FanState& state, const std::vector<double>& bearings) const;
    void sumSamples(const std::uint8_t* bytes, std::size_t count);

    bool aloneInView() const { return m_aloneInView; }
    void setAloneInView(bool alone) { m_aloneInView = alone; }
    bool zoomView() const { return m_zoomView; }
    void setZoomView(bool zoom) { m_zoomView = zoom; }
    const FanState& fanState() const { return m_state; }
    const FrameLevels& levels() const { return m_levels; }
    GLuint program() const { return m_program; }
    const QString& paletteName() const { return m_paletteName; }
    int uploadCount() const { return m_uploads; }

protected:
    // The GPU side of a state: its vertex and index buffers follow its mesh.
    void releaseState(GLContext& gl, FanState& state);
    // One-channel 8-bit pixels into the state's texture: row alignment 1,
    // clamped to the edge, linear filtering.
    void uploadTexture(GLContext& gl, FanState& state, const std::uint8_t* bytes, int width, int height);
    // The state's mesh into its vertex and index buffers, when it changed.
    void uploadMesh(GLContext& gl, FanState& state, int segmentsPerBeam);
    // Follows the model's palette; false while there is no palette texture.
    bool preparePalette(GLContext& gl, LumoraFanSource& device);
    // The display-intensity window the shaders map samples through.
    void dynamicWindow(LumoraFanSource& device, float& minimum, float& maximum);
    // True, and remembered, when the frame or a setting that decides its
    // upload changed since the last upload.
    bool takeUpload(LumoraFanSource& device, const CTgtImg& frame, int& segments);

    bool m_aloneInView = true;
    bool m_zoomView = false;
    GLuint m_program = 0;
    GLuint m_paletteTexture = 0;
    int m_position = -1;
    int m_texCoord = -1;
    int m_sonarTextureLocation = -1;
    int m_paletteTextureLocation = -1;
    int m_modelViewLocation = -1;
    int m_projLocation = -1;
    int m_gainLocation = -1;
    int m_alphaLocation = -1;
    int m_dynamicMinimumLocation = -1;
    int m_dynamicMaximumLocation = -1;
    int m_areaMinLocation = -1;
    int m_areaMaxLocation = -1;
    QString m_paletteName;
    QColor m_emptyFanColour = Qt::black;
    FrameLevels m_levels;
    FanState m_state;

private:
    // What decides the bytes and mesh of an upload; equal keys upload nothing.
    struct UploadKey {
        const CTgtImg* frame = nullptr;
        std::uint64_t serial = 0;
        int segments = 0;
        double rendererValue = 0.0;
        bool gainAssist = false;
        bool pingBroadcast = false;
        bool zoomEnabled = false;
        // The frame's levels are measured only while it is on.
        bool dynamicRange = false;
        double range = 0.0;
        double start = 0.0;
        double end = 0.0;
        bool operator==(const UploadKey& o) const;
    };

    bool m_uploaded = false;
    UploadKey m_lastUpload;
    int m_uploads = 0;
};

} // namespace opengl
