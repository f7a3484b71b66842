#pragma once
// The pipe-lay monitoring display that replaces the sonar image: a plan view
// of the gate with the pipe at its outer diameter, two time plots of the
// pipe's vertical and horizontal position, and a legend with the clearance,
// a warning light and a coloured clearance bar. Driven by the sonar fan view
// renderer's GL calls on the GUI thread; statuses arrive queued from the
// tracker's thread with their own copy.

#include "devices/lumora/render/pipe/PipeDetectionMaths.h"
#include "devices/lumora/render/pipe/PipeDetectionObjects.h"
#include "opengl/text/GLText.h"

#include <QDateTime>
#include <QMatrix4x4>
#include <QObject>

#include <memory>

namespace opengl {

class PipeDetectionRenderer : public QObject {
    Q_OBJECT
public:
    static constexpr double kMinimumTimeGap = 1.0;   // seconds between history entries
    static constexpr double kHistoryTimeout = 5.0;   // seconds without detection that empty the history

    explicit PipeDetectionRenderer(std::shared_ptr<PipeDetectionSource> model, QObject* parent = nullptr);
    ~PipeDetectionRenderer() override;

    void initialiseGL(GLContext& gl);
    void paintGL(GLContext& gl);
    void resizeGL(GLContext& gl, int width, int height);
    void cleanup(GLContext& gl);

    // State the display shows.
    bool detected() const { return m_detected; }
    double clearance() const { return m_clearance; }
    QColor clearanceColour() const { return m_clearanceColour; }
    const app::Vec3& pipeCentre() const { return m_pipeCentre; }
    const app::Vec3& detectedPosition() const { return m_detectedPosition; }
    const app::Vec3& closestGatePoint() const { return m_closestGatePoint; }
    const app::Vec3& nearSurfacePoint() const { return m_nearSurfacePoint; }
    const HistoryBuffer& history() const { return m_history; }
    double lastDetectionTime() const { return m_lastDetectionTime; }
    const GateBox& gateBox() const { return m_gateBox; }
    const WorldRect& worldRect(EViewport v) const { return m_world.rects[v]; }
    const PixelRect& pixelRect(EViewport v) const { return m_pixels.rects[v]; }
    double gridStep() const { return m_gridStep; }
    unsigned timeDivisions() const { return m_timeDivisions; }
    bool layoutDirty() const { return m_layoutDirty; }

public slots:
    void onSetPipeDetectionSettings(const opengl::PipeDisplaySettings& settings);
    void onSetTargetTrackingStatus(const opengl::PipeTrackingStatus& status);
    void onSetPipeDetectionTrackingActive(bool isActive);
    void onLogRepeating();

private:
    void rebuildWorld(GLContext& gl, const PipeDisplaySettings& settings);
    void updateLabelTransforms();
    void setColour(GLContext& gl, const QColor& colour, float alpha);
    void useView(GLContext& gl, EViewport viewport, const QMatrix4x4& modelView);
    void setModelView(GLContext& gl, const QMatrix4x4& modelView);
    void drawFilled(GLContext& gl, PipeDetectionObjects::Circle& mesh, const QMatrix4x4& model, const QColor& colour,
                    float alpha, float outlineWidth);
    void drawTrail(GLContext& gl, bool vertical, double n);
    void drawStrip(GLContext& gl, int first, int count);
    void drawLegend(GLContext& gl, const PipeDisplaySettings& settings);
    void drawAxisLabels(GLContext& gl, const PipeDisplaySettings& settings);
    QString lengthText(double metres) const;

    std::shared_ptr<PipeDetectionSource> m_model;
    GLuint m_lineProgram = 0;
    GLint m_lineModelView = -1, m_lineProjection = -1, m_lineColour = -1;
    GLuint m_meshProgram = 0;
    GLint m_meshModel = -1, m_meshView = -1, m_meshProjection = -1;
    QColor m_clearanceColour = Qt::red;
    float m_markerSize = 10.0f;
    float m_upperBandFraction = 0.4f;
    int m_margin = 20;
    double m_gridStep = 0.5;
    double m_zoom = 1.04;
    GLText m_text;
    unsigned m_timeDivisions = 8;
    float m_smallTextScale = 0.4f;
    float m_legendTextScale = 0.6f;
    std::array<QMatrix4x4, 4> m_projections;
    WorldRects m_world;
    PixelRects m_pixels;
    GateBox m_gateBox;
    bool m_detected = false;
    bool m_layoutDirty = false;
    double m_lastDetectionTime = 0.0;
    QDateTime m_lastDetectionTimeOfDay = QDateTime::currentDateTimeUtc();
    bool m_trackingActive = false;
    app::Vec3 m_pipeCentre, m_detectedPosition, m_closestGatePoint, m_nearSurfacePoint;
    double m_clearance = 0.0;
    HistoryBuffer m_history;
    std::vector<float> m_scratch;   // 1024 x 3, the trails' vertices
    GLuint m_scratchBuffer = 0;
    std::unique_ptr<PipeDetectionObjects::StingerGate> m_gate;
    std::unique_ptr<PipeDetectionObjects::Circle> m_pipe, m_disc, m_diamond;
    std::unique_ptr<PipeDetectionObjects::Grid> m_planGrid, m_verticalGrid, m_horizontalGrid;
    std::unique_ptr<PipeDetectionObjects::WarningBar> m_warningBar;
    LabelTransform m_planX, m_planY, m_verticalX, m_horizontalY;
};

} // namespace opengl
