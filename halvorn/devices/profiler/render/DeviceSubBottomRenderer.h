#pragma once
#include <utility>
// The sub-bottom profiler's view: per displayed channel a waterfall pane
// (time across, newest at the right unless flipped; echo time downwards)
// and optionally a wiggle pane with the newest trace as an amplitude line,
// with grid, frames and labels. Every accepted trace of the model is kept
// (the last 6000); the waterfall's columns are taken from new traces only, at
// most once per 125 ms, and each pane is drawn into its own texture before
// the textures are put into the view. The traces go to the GPU as they are,
// a row of samples each, and a waterfall pane's pixels are coloured from
// them by one quad: what a pixel column shows comes from a small map of
// column to trace, and the dynamic range and palette are the program's
// uniforms, so a pane drawn whole costs one pass over its pixels. A
// waterfall's texture is a ring of pixel columns: a new batch draws only its
// own columns into it, and the view shows the ring from its oldest column on.
//
// Lock order: the renderer's mutex, then the trace ring's lock. Both are held
// only around work on this object's own state; signals are sent after they
// are released. GUI thread only.

#include "devices/profiler/render/ProfilerTraceRing.h"
#include "devices/profiler/render/SubBottomGLObjects.h"
#include "devices/profiler/render/SubBottomLayout.h"
#include "devices/profiler/render/SubBottomWaterfallGeometry.h"

#include "opengl/render/GLRendererBase.h"
#include "opengl/render/ViewZoomHandler.h"
#include "opengl/text/GLText.h"

#include <QColor>
#include <QMatrix4x4>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace gui {
class DeviceSubBottomProfiler;
}

namespace opengl {

class DeviceSubBottomRenderer : public GLRendererBase, public ViewZoomHandler {
    Q_OBJECT
public:
    // Wall-clock milliseconds since 1970.
    using Clock = std::function<std::int64_t()>;
    static constexpr int kMaxZoomSteps = 20;
    static constexpr std::int64_t kMinBuildIntervalMs = 125;

    explicit DeviceSubBottomRenderer(std::shared_ptr<gui::DeviceSubBottomProfiler> model, Clock clock = {});
    ~DeviceSubBottomRenderer() override;

    void initialiseGL(GLContext& gl) override;
    void paintGL(GLContext& gl) override;
    void resizeGL(GLContext& gl, int width, int height) override;
    void cleanup(GLContext& gl) override;
    QRectF boundingBox() override;
    bool hitTest(QVector3D point, QVector3D cameraPos, double hitRadius, double& distance) override;
    void mouseWheelEvent(QWheelEvent* event, QVector3D world, double hitRadius) override;
    QString getLabel() override { return QStringLiteral("sub_bottom_renderer"); }
    void onPropertyChanged(int key, QVariant value) override;
    void onRendererListUpdated(QList<opengl::GLRendererBase*>) override {}

    // The view's zoom buttons narrow the echo-time window, not the camera.
    void zoomIn() override;
    void zoomOut() override;
    void zoomReset() override;

    // What the view shows, for its owner and for checks.
    const sbp::TraceRing& ring() const { return m_ring; }
    const sbp::SubBottomWaterfallGeometry& geometry() const { return m_geometry; }
    int pending() const { return m_pending; }
    const sbp::PaneLayout& layout() const { return m_layout; }
    sbp::EchoWindow window() const;
    double rangeMs() const { return m_rangeMs; }
    double timeRangeMs() const { return m_timeRangeMs; }
    // The intensity window the next paint maps to the palette: the model's
    // dynamic range while it is on, else the whole 0-255 scale.
    std::pair<float, float> dynamicWindow() const;
    int zoomSteps() const { return m_zoomSteps; }
    double topZoomMs() const { return m_topZoom; }
    double bottomZoomMs() const { return m_bottomZoom; }
    float labelMargin() const { return m_labelMargin; }
    bool viewWiggle() const { return m_viewWiggle; }
    bool bothChannels() const { return m_both; }
    bool flipped() const { return m_flip; }
    float lineWidth() const { return m_lineWidth; }
    QColor lineColour() const { return m_lineColour; }
    // How often the waterfall textures were drawn whole, and how often only their new columns.
    int wholeWaterfallDraws() const { return m_wholeDraws; }
    int columnWaterfallDraws() const { return m_columnDraws; }
    // The texts of the last paint's labels.
    const QStringList& drawnLabels() const { return m_drawnLabels; }

public slots:
    void onProcessSonarDataReplyMsg(sbp::SonarDataReplyMsg reply);
    void onSetViewWiggle(bool on);
    void onSetTimeRangeIndex(int timeRangeIndex);
    void onSetVerticalOrigin(int originInMicroSec);
    void onSetTimeVerticalUnit(bool useTime);
    void onSetFlipHorizontal(bool flip);
    void onSetUTCtime(bool utc);
    void onUnitSystemChanged();
    void onSetLineWidthIndex(int index);
    void onSetLineColour(QColor colour);

private:
    double newestTime() const;
    void loadPalette(GLContext& gl);
    void relayout(GLContext& gl);
    void uploadTraces(GLContext& gl);
    void collectHeldColumns();
    void drawWaterfallPane(GLContext& gl, SBP_Objects::Screen& screen, SBP_Objects::ColumnMap& map,
                           bool lowFrequency, bool whole, sbp::ScrollWindow& drawn);
    void drawWaterfallGrid(GLContext& gl, const SBP_Objects::Screen& screen, const sbp::PaneRect& rect,
                           const sbp::ScrollWindow& drawn);
    void drawWigglePane(GLContext& gl, SBP_Objects::Screen& screen, bool secondChannel);
    void compose(GLContext& gl);
    // Everything a pane's picture is drawn from that can change without a flag.
    struct PaneInputs {
        std::pair<float, float> dynamic;
        bool grid = false;
        QColor gridColour;
        QColor lineColour;
        float lineWidth = 0.0f;
        bool operator==(const PaneInputs& o) const
        {
            return dynamic == o.dynamic && grid == o.grid && gridColour == o.gridColour &&
                   lineColour == o.lineColour && lineWidth == o.lineWidth;
        }
    };
    PaneInputs paneInputs() const;
    void drawLabels(GLContext& gl);
    void setLines(GLContext& gl, const QMatrix4x4& projection, const QColor& colour, float width);

    std::shared_ptr<gui::DeviceSubBottomProfiler> m_model;
    Clock m_clock;
    std::mutex m_mutex;
    sbp::TraceRing m_ring;
    sbp::SubBottomWaterfallGeometry m_geometry;

    bool m_started = false;
    std::int64_t m_firstReply = 0;
    std::int64_t m_lastBuild = 0;
    std::int64_t m_lastElapsed = 0;
    int m_pending = 0;

    bool m_viewWiggle = true;
    bool m_timeUnit = true;
    bool m_flip = false;
    bool m_utc = false;
    double m_timeRangeMs = 120000.0;
    double m_originMs = 0.0;
    double m_rangeMs = 0.0;
    double m_topZoom = 0.0;
    double m_bottomZoom = 0.0;
    int m_zoomSteps = 0;
    bool m_both = true;
    QColor m_lineColour{Qt::yellow};
    float m_lineWidth = 1.0f;
    QString m_paletteName;
    QColor m_gridColour{Qt::gray};
    int m_horizontalLines = 4;
    int m_verticalLines = 6;
    float m_labelMargin = 0.06f;
    int m_width = 0;
    int m_height = 0;

    bool m_relayout = true;
    bool m_gridCountsChanged = true;
    bool m_resized = true;
    bool m_newData = false;
    bool m_dirty = true;
    bool m_paletteChanged = true;
    // The panes' textures are redrawn only when what they show changed; a
    // paint between trace batches only puts them into the view again.
    bool m_panesStale = true;
    PaneInputs m_drawnPanes;
    bool m_waterfallsDrawn = false;
    std::uint32_t m_drawnUntil = 0;   // the newest trace in the waterfalls' textures
    sbp::ScrollWindow m_lfScroll, m_hfScroll;
    int m_wholeDraws = 0;
    int m_columnDraws = 0;

    sbp::PaneLayout m_layout;
    sbp::WaterfallGrid m_grid;
    QMatrix4x4 m_paneProjection;
    QMatrix4x4 m_wiggleProjection;
    SBP_Objects::Lines m_gridLines{48};
    SBP_Objects::Lines m_wiggleGridLines{24};
    SBP_Objects::Lines m_paneQuad{6};
    SBP_Objects::Screen m_lfWaterfall, m_lfWiggle, m_hfWaterfall, m_hfWiggle;
    SBP_Objects::SBP_Trace m_trace;
    SBP_Objects::TraceSamples m_samples;
    SBP_Objects::ColumnMap m_lfColumns, m_hfColumns;
    std::uint64_t m_pushed = 0;     // traces received, the sequence number of the next
    std::uint64_t m_uploaded = 0;   // traces copied into the sample texture
    std::vector<sbp::HeldColumn> m_held;
    std::vector<sbp::PlaceTrace> m_places;
    GLText m_text;
    QStringList m_drawnLabels;
    unsigned m_screenProgram = 0;
    unsigned m_lineProgram = 0;
    unsigned m_waterfallProgram = 0;   // the panes' columns coloured from the traces' samples
    unsigned m_wiggleProgram = 0;
    unsigned m_paletteTexture = 0;
};

} // namespace opengl
