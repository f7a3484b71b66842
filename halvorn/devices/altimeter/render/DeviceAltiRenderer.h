#pragma once
// The altimeter's waterfall in an OpenGL view: one column per record, the
// newest at the right (or left, flipped), the range axis vertical. The
// second generation's scans are drawn as a colour-mapped echo waterfall with
// the model's dynamic range, the altitude as a line (or points) over it, with
// range and time grid lines. The plot is drawn into an off-screen target of
// the plot's size, then put into the view as a quad, framed, with the time
// labels below it and the range labels (in the program's unit of length)
// beside it. The data side (histories, intake, layout) is AltimeterPlotData;
// this class only draws it. GUI thread only.

#include "devices/altimeter/render/AltimeterPlotData.h"
#include "devices/altimeter/render/AltimeterScreen.h"
#include "devices/altimeter/render/AltimeterTimeLabels.h"
#include "devices/altimeter/render/AltimeterWaterfallLayer.h"
#include "devices/altimeter/render/AltimeterWaterfallMesh.h"

#include "opengl/render/GLRendererBase.h"
#include "opengl/text/GLText.h"

#include <QColor>
#include <QMatrix4x4>
#include <QStringList>

#include <memory>
#include <tuple>
#include <vector>

namespace gui {
class DeviceAltimeter;
}

namespace opengl {

class DeviceAltiRenderer : public GLRendererBase {
    Q_OBJECT
public:
    explicit DeviceAltiRenderer(std::shared_ptr<gui::DeviceAltimeter> device,
                                gui::altimeter::AltimeterPlotIntake::Clock clock = {});
    ~DeviceAltiRenderer() override;

    void initialiseGL(GLContext& gl) override;
    void paintGL(GLContext& gl) override;
    void resizeGL(GLContext& gl, int width, int height) override;
    void cleanup(GLContext& gl) override;
    QRectF boundingBox() override;
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }
    void onPropertyChanged(int key, QVariant value) override { takeProperty(key, value); }

    const gui::altimeter::AltimeterPlotIntake& data() const { return m_data; }
    int traceWidth() const { return m_traceWidth; }
    std::int32_t rangeMm() const { return m_rangeMm; }
    // Memory the renderer holds on the CPU side: itself, its histories and its table of scan slots.
    std::size_t bytesHeld() const;
    // The echo waterfall's scans and its kept picture on the GPU (second generation only).
    std::size_t gpuBytesHeld() const
    {
        return m_waterfall.gpuBytes() +
               (m_layer.texture() ? std::size_t(m_layer.width()) * std::size_t(m_layer.height()) * 3 : 0);
    }
    const AltimetersObjects::WaterfallMk2& waterfall() const { return m_waterfall; }
    const AltimetersObjects::WaterfallLayer& waterfallLayer() const { return m_layer; }
    // Columns the last paint drew into the kept waterfall picture: the new
    // ones, or all in view when the picture was drawn again.
    int waterfallColumnsDrawn() const { return m_layerColumnsDrawn; }
    const gui::altimeter::AltitudeStrip& strip() const { return m_strip; }
    // The plot rectangle in view pixels, y up from the bottom edge.
    QRect plotRect() const;
    const gui::altimeter::AltimeterTimeLabels& timeLabels() const { return m_timeLabels; }
    const AltimetersObjects::Screen& screen() const { return m_screen; }
    // The texts of the last paint's labels, time labels first.
    const QStringList& drawnLabels() const { return m_drawnLabels; }

public slots:
    // What the model sends with every reading, connected by method index:
    // Qt then calls the slot without the reference counting of a functor's
    // connection, two locked operations for each signal a reading sends.
    // The model's properties come by reference; most of them are the scan
    // statistics of each reading, which the waterfall does not use.
    void takeProperty(int key, const QVariant& value);
    void takeRecordMk2(const VQF::AltimeterDataRecordMk2& record);
    void takeOrigin(int mm);

private:
    void take(bool repaint);
    void connectByIndex(QObject* model, const char* signal, const char* slot);
    void loadPalette(GLContext& gl);
    void updateWaterfallLayer(GLContext& gl, float rangeBottom, float rangeTop);
    void drawWaterfall(GLContext& gl);
    void drawLayerColumns(GLContext& gl, std::int32_t first, std::int32_t last);
    void drawAltitude(GLContext& gl, const QMatrix4x4& projection);
    void drawGrid(GLContext& gl, const QMatrix4x4& projection);
    void drawArea(GLContext& gl, const QMatrix4x4& projection);
    void drawPlot(GLContext& gl);
    void drawLabels(GLContext& gl);
    void measureText();
    int visibleColumns() const;

    std::shared_ptr<gui::DeviceAltimeter> m_device;
    gui::altimeter::AltimeterPlotIntake m_data;
    const bool m_isMk2;
    std::int32_t m_rangeMm = 100000;
    std::int32_t m_originMm = 0;
    int m_traceWidth = 3;
    bool m_flipHorizontal = false;
    bool m_flipVertical = false;
    bool m_displayScanData = true;
    bool m_displayAltitudeLine = true;
    bool m_drawAsPoints = false;
    QColor m_plotColour;
    QString m_paletteName;
    bool m_paletteChanged = true;
    int m_width = 0;
    int m_height = 0;
    int m_divisions = 4;
    bool m_displayUtc = false;
    float m_lineWidth = 1.1f;
    bool m_resized = true;
    bool m_traceWidthChanged = false;
    int m_labelColumnWidth = 60;
    int m_bottomMargin = 24;
    int m_textHeight = 15;
    int m_timeLabelSpacing = 150;
    AltimetersObjects::Screen m_screen;
    GLText m_text;
    gui::altimeter::AltimeterTimeLabels m_timeLabels;
    QStringList m_drawnLabels;
    unsigned m_screenProgram = 0;
    unsigned m_lineProgram = 0;
    unsigned m_waterfallProgram = 0;
    unsigned m_paletteTexture = 0;
    unsigned m_buffer = 0;
    AltimetersObjects::WaterfallMk2 m_waterfall;
    // What a column of the kept picture looks like: range, origin, direction,
    // trace width, columns, rows, palette, dynamic range.
    using LayerLook = std::tuple<std::int32_t, std::int32_t, bool, int, int, int, unsigned, float, float>;
    AltimetersObjects::WaterfallLayer m_layer;
    LayerLook m_layerLook{};
    bool m_layerValid = false;
    std::int32_t m_layerLatest = 0;
    int m_layerColumnsDrawn = 0;
    unsigned m_paletteLoads = 0;
    gui::altimeter::AltitudeStrip m_strip;
    bool m_displayArea = false;
    bool m_areaAboveCurve = true;
    bool m_rebuildStrip = true;
    std::int32_t m_stripLatest = 0;
    unsigned m_areaProgram = 0;
    unsigned m_stripBuffer = 0;
};

} // namespace opengl
