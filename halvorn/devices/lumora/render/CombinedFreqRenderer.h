#pragma once
// The image renderer of a dual-frequency sonar: it keeps the last frame of
// each frequency in a fan of its own and shows both side by side or stacked
// (dual display, alone in the view), one fan blending from the high
// frequency near the head to the low frequency far out (frequency mode 3),
// or the fan of the current frame's frequency. GUI thread, with the view's
// GL context current.

#include "devices/lumora/render/LumoraRenderer.h"

#include <QVector3D>

namespace opengl {

class CombinedFreqRenderer : public LumoraRenderer {
public:
    CombinedFreqRenderer() = default;
    ~CombinedFreqRenderer() override;

    void initialise(GLContext& gl) override;
    void paintGL(GLContext& gl, LumoraFanSource& device, const QMatrix4x4& modelView, const QMatrix4x4& projection,
                 const CTgtImg& frame, float alpha) override;
    void releaseGL(GLContext& gl) override;
    void resizeGL(GLContext& gl, int width, int height) override;
    void update(GLContext& gl, LumoraFanSource& device, const CTgtImg& frame) override;
    QRectF getImageRect(LumoraFanSource& device) override;
    bool screenToImage(LumoraFanSource& device, QPointF point, double& distance) override;
    QString shaderName() const override;

    // Where the high-frequency fan of the dual display lies from the first.
    QVector3D secondFanOffset(LumoraFanSource& device) const;
    // The zoom outline's matrix in the dual display.
    QMatrix4x4 outlineMatrix(const QMatrix4x4& camera, LumoraFanSource& device) const;

    const FanState& lowState() const { return m_state; }
    const FanState& highState() const { return m_high; }
    bool stacked() const { return m_stacked; }

private:
    // Bit 0: the low state shows an empty fan; bit 1: the high state does.
    enum EmptyMark : unsigned { LowEmpty = 1u, HighEmpty = 2u };

    bool dualAlone(LumoraFanSource& device) const;
    double dualRange(LumoraFanSource& device) const;
    QMatrix4x4 fanMatrix(const QMatrix4x4& camera, LumoraFanSource& device, const FanState& state) const;
    void drawState(GLContext& gl, FanState& state, GLuint sonarTexture, GLuint highTexture);

    FanState m_high;
    bool m_stacked = true;
    unsigned m_emptyMarks = 0;
    int m_hiFreqTextureLocation = -1;
    int m_blendDistLocation = -1;
    int m_blendRegionSizeLocation = -1;
};

} // namespace opengl
