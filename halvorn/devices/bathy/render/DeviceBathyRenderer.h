#pragma once
// The main view of a bathymetric sensor: a scrolling strip chart of the
// vehicle's depth and of the seabed (depth plus altitude), one column per
// accepted reading, with the depth grid and scale on the right and reading
// times along the bottom. It follows the model's reading, colour, flip,
// range, seafloor and UTC signals. GUI thread.

#include "devices/bathy/render/BathyStripChart.h"

#include "opengl/render/GLRendererBase.h"
#include "opengl/text/GLText.h"

#include <QColor>
#include <QRect>

#include <memory>
#include <mutex>

namespace gui {
class DeviceBathy;
}

namespace bathy {

class DeviceBathyRenderer : public opengl::GLRendererBase {
    Q_OBJECT
public:
    explicit DeviceBathyRenderer(std::shared_ptr<gui::DeviceBathy> device,
                                 std::function<QDateTime()> utcNow = {});
    ~DeviceBathyRenderer() override;

    void initialiseGL(opengl::GLContext& gl) override;
    void paintGL(opengl::GLContext& gl) override;
    void resizeGL(opengl::GLContext& gl, int width, int height) override;
    void cleanup(opengl::GLContext& gl) override;
    QRectF boundingBox() override { return QRectF(); }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }
    bool measurementToolSupported() override { return true; }

    const BathyStripChart& chart() const { return m_chart; }
    QRect plotRect() const { return m_plot; }
    bool flippedHorizontally() const { return m_flipHorizontal; }
    bool showsSeabedArea() const { return m_showArea; }
    bool usesUtc() const { return m_utc; }

public slots:
    void onProcessBathyDataRec(VQF::DuskfinBathyRec record);

private:
    void drawLines(opengl::GLContext& gl, int first, int count, int component, const QColor& colour, float alpha);
    QString timeLabel(std::uint32_t sequence) const;

    std::shared_ptr<gui::DeviceBathy> m_device;
    BathyStripChart m_chart;
    std::mutex m_paintMutex;
    opengl::GLText m_text;
    unsigned m_lineProgram = 0;
    unsigned m_areaProgram = 0;
    QColor m_depthColour;
    QColor m_seabedColour;
    bool m_flipHorizontal = false;
    bool m_flipVertical = false;
    bool m_showArea = true;
    bool m_utc = false;
    int m_width = 0;
    int m_height = 0;
    int m_rightMargin = 60;
    int m_bottomMargin = 30;
    int m_textHeight = 16;
    // Pixels between time labels: the width of a label's text and some room.
    int m_labelSpacing = 160;
    QRect m_plot;
};

} // namespace bathy
