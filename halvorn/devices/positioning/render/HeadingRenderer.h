#pragma once
// The positioning system's heading overlay on the chart, at the top centre
// of the view in screen pixels: a heading scale that scrolls with the
// vessel's heading, the heading readout, a mark on the scale for each
// selected unit at its bearing from the heading, and an artificial horizon
// with its pitch and roll readout. GUI thread only.

#include "devices/positioning/render/DeviceZephalNavUnitRenderer.h"

#include "charts/geodesy/EastingNorthing.h"

#include <QColor>

#include <bitset>
#include <map>
#include <string>

namespace opengl {

class HeadingRenderer : public DeviceZephalNavRenderer {
    Q_OBJECT
public:
    struct BearingMark {
        double bearing = 0.0;   // degrees from the heading, positive to starboard
        QColor colour;
    };

    explicit HeadingRenderer(std::shared_ptr<gui::DeviceZephalNav> device, QObject* parent = nullptr);

    void initialiseGL(GLContext& gl) override;
    void paintGL(GLContext& gl) override;
    void resizeGL(GLContext& gl, int width, int height) override;
    void cleanup(GLContext& gl) override;
    QRectF boundingBox() override { return QRectF(); }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }

    double heading() const { return m_heading; }
    double pitch() const { return m_pitch; }
    double roll() const { return m_roll; }
    float uiScale() const { return m_uiScale; }
    const QColor& readoutColour() const { return m_readoutColour; }
    const std::map<std::string, BearingMark>& marks() const { return m_bearingMarks; }

public slots:
    void onGuiConfigUpdated();
    void onProcessNavDataMsg(const positioning::ZeRavQXNavDataMsg* message);
    void onProcessNavCompassRec(const VQF::CompassDataRecord* record);
    void onSetNavConfig(Processor::NavConfig config);

private:
    void recomputeMarks();
    void drawBox(GLContext& gl, float x0, float x1, float y0, float y1, const QMatrix4x4& modelView,
                 const QColor& colour);

    std::bitset<17> m_selectedUnits;
    std::array<CEastingNorthing, 17> m_unitPositionsUtm;
    GLText m_largeText;
    GLText m_smallText;
    GLText m_mediumText;
    LineProgram m_lines;
    TextureProgram m_quads;
    GLuint m_horizonProgram = 0;
    GLint m_horizonPosition = -1;
    GLint m_horizonUv = -1;
    GLint m_horizonModelView = -1;
    GLint m_horizonProjection = -1;
    GLint m_horizonTex = -1;
    GLint m_horizonMask = -1;
    GLuint m_horizonTexture = 0;
    GLuint m_horizonMaskTexture = 0;
    GLuint m_backgroundTexture = 0;
    GLuint m_buffer = 0;
    GLuint m_quadBuffer = 0;
    int m_viewportWidth = 0;
    int m_viewportHeight = 0;
    float m_uiScale = 1.0f;
    double m_heading = 0.0;
    double m_pitch = 0.0;
    double m_roll = 0.0;
    QColor m_scaleColour{225, 225, 225, 255};
    QColor m_readoutColour;
    std::vector<float> m_scaleVertices;
    std::map<std::string, BearingMark> m_bearingMarks;
};

// The two chart renderers of a positioning device: the unit renderer on
// layer 8 and the heading overlay on layer 9.
std::vector<GLRendererBase*> createZephalNavChartRenderers(const std::shared_ptr<gui::DeviceZephalNav>& device);

} // namespace opengl
