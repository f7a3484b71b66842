#pragma once
// The chart device's raster charts (world-file charts, sonar snapshots) on
// the chart: each one textured quadrilateral on its four geographic corners
// through the chart's display projection, children after their parent, in
// colour or greyscale with the chart's own transparency. One texture per
// picture, shared by the records that share it, made in the first frame that
// needs it and deleted in the first frame no record uses it (and all at
// clean-up). A chart picked in the list flashes: a copy grows about its
// centre to three times its size while fading out over 0.75 s. Drawn only
// while the chart's raster switch is on. GUI thread only.

#include "devices/chart/views/renderers/DeviceChartRenderer.h"

#include <array>
#include <functional>
#include <map>
#include <memory>

class BaseChartData;

namespace views {

class DeviceChartRasterRenderer : public DeviceChartRenderer {
    Q_OBJECT
public:
    static constexpr qint64 kSelectionMs = 750;
    // Milliseconds of a steady clock; a test hands its own.
    using Clock = std::function<qint64()>;

    explicit DeviceChartRasterRenderer(gui::DeviceChart& chart, QObject* parent = nullptr);
    ~DeviceChartRasterRenderer() override;

    void initialiseGL(opengl::GLContext& gl) override;
    void paintGL(opengl::GLContext& gl) override;
    void cleanup(opengl::GLContext& gl) override;
    QRectF boundingBox() override { return QRectF(); }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }
    QString getLabel() override { return QStringLiteral("chart_raster"); }

    void setClock(Clock clock) { m_clock = std::move(clock); }
    std::size_t textureCount() const { return m_textures.size(); }
    bool selectionRunning() const { return !m_selections.empty(); }
    // The quad of a record: x, y, z, u, v of corners 1, 4, 2, 3, relative to corner 1.
    static std::array<float, 20> quadOf(const BaseChartData& record, const opengl::ChartDisplay& chart);

public slots:
    void onUpdateChartSettings();
    void onEllipsoidChanged() { updateChartVertices(); }
    void onRasterChartSelected(std::shared_ptr<BaseChartData> chartDataPtr);

private:
    void updateChartVertices();
    void releaseUnusedTextures(opengl::GLContext& gl);
    void uploadTextures(opengl::GLContext& gl, const BaseChartData& record);
    void drawRecord(opengl::GLContext& gl, const std::shared_ptr<BaseChartData>& record, const QPointF& centre);
    void drawQuad(opengl::GLContext& gl, unsigned int program, const std::array<float, 20>& quad,
                  const QMatrix4x4& modelView, float alpha);

    std::map<const BaseChartData*, std::array<float, 20>> m_chartVertices;
    std::map<qint64, unsigned int> m_textures;   // by the picture's cache key
    std::map<const BaseChartData*, qint64> m_selections;   // start time
    unsigned int m_textureProgram = 0;
    unsigned int m_greyscaleProgram = 0;
    Clock m_clock;
};

} // namespace views
