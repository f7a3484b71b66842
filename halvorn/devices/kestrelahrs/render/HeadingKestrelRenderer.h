#pragma once
// The unit's heading tape over its altitude chart (layer 2): along the top of
// the view a tape of one tick a degree, numbered every 10 degrees, that moves
// with the heading, the heading as a number on a panel, and to the right of
// the tape an artificial horizon turned by the roll and moved by the pitch
// inside a round mask. Narrow views (half the width 480 px or less) draw it at
// three quarters. The data side is KestrelHeadingTape. GUI thread only.

#include "devices/kestrelahrs/model/DeviceKestrelAHRS.h"

#include "opengl/render/GLRendererBase.h"
#include "opengl/text/GLText.h"

#include <QColor>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace opengl {

class HeadingKestrelRenderer : public GLRendererBase {
    Q_OBJECT
public:
    explicit HeadingKestrelRenderer(std::shared_ptr<gui::DeviceKestrelAHRS> device);
    ~HeadingKestrelRenderer() override;

    void initialiseGL(GLContext& gl) override;
    void paintGL(GLContext& gl) override;
    void resizeGL(GLContext& gl, int width, int height) override;
    void cleanup(GLContext& gl) override;
    QRectF boundingBox() override { return QRectF(0, 0, m_width, m_height); }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }

    void setColour(QColor colour);
    double heading() const { return m_heading; }
    double pitch() const { return m_pitch; }
    double roll() const { return m_roll; }
    float scale() const { return m_scale; }
    unsigned textPixels() const { return m_scale >= 1.0f ? 14u : 10u; }
    const std::vector<float>& tape() const { return m_tape; }
    // The readout, then the tape labels, of the last paint.
    const QStringList& drawnLabels() const { return m_drawnLabels; }

private:
    void take(const VQF::CompassDataRecord& record);
    void drawPanel(GLContext& gl, float x0, float y0, const QMatrix4x4& projection);
    void drawLabels(GLContext& gl, float x0, float y0, float offset, const GLint* viewport);
    void drawHorizon(GLContext& gl, float x0, float y0, const QMatrix4x4& projection);

    std::shared_ptr<gui::DeviceKestrelAHRS> m_device;
    double m_heading = 0.0;
    double m_pitch = 0.0;
    double m_roll = 0.0;
    float m_scale = 1.0f;
    int m_width = 0;
    int m_height = 0;
    QColor m_tickColour{225, 225, 225, 255};
    QColor m_readoutColour{255, 225, 0, 255};
    GLText m_text14;
    GLText m_text10;
    std::vector<float> m_tape;
    unsigned m_lines = 0;
    unsigned m_masked = 0;
    unsigned m_textured = 0;
    std::array<unsigned, 3> m_textures{};   // horizon, mask, background
    QStringList m_drawnLabels;
};

} // namespace opengl
