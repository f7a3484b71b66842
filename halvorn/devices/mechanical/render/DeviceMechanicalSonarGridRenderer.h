#pragma once
// The range and bearing grid over a scanning sonar's scan image: sector
// outline, range rings, bearing lines, labels and the device's label, and
// the dragging of the two sector limits with the mouse. A component of the
// sonar-view renderer, called with the view's context current. GUI thread only.
// The labels are laid out into one batch of glyphs and drawn from it until the
// grid, the view's scale, the mirroring or the head's label or heading change.

#include "devices/mechanical/render/ScanGrid.h"
#include "devices/mechanical/render/SectorDrag.h"

#include "opengl/text/GLText.h"

#include <QObject>
#include <QRectF>
#include <QVector3D>

#include <QtGui/qopengl.h>

#include <memory>

namespace gui {
class DeviceMechanicalSonar;
}

namespace opengl {

struct GLContext;

class DeviceMechanicalSonarGridRenderer : public QObject {
    Q_OBJECT
public:
    DeviceMechanicalSonarGridRenderer(std::shared_ptr<gui::DeviceMechanicalSonar> device, unsigned segments);
    ~DeviceMechanicalSonarGridRenderer() override;

    virtual void initialiseGL(GLContext& gl);
    virtual void paintGL(GLContext& gl);
    virtual void cleanup(GLContext& gl);

    void mousePressEvent(QVector3D point, Qt::CursorShape& cursor);
    void mouseMoveEvent(QVector3D point, Qt::CursorShape& cursor);
    void mouseReleaseEvent();
    void mouseFocusRelease();

    const ScanGrid& grid() const { return m_grid; }
    bool isDragging() const { return m_dragging; }
    bool isHovering() const { return m_hovering; }
    SectorLimit target() const { return m_target; }
    int builds() const { return m_builds; }
    // How often the labels were laid out into their batch.
    int labelBuilds() const { return m_labelBuilds; }
    // Where the last frame drew the head's label: its box in normalised
    // device coordinates (empty when it drew none) and its row below the
    // head (above 0 when another device's name stood there first).
    QRectF nameBox() const { return m_nameBox; }
    int nameRow() const { return m_labelKey.nameRow; }

public slots:
    void onUnitSystemChanged() { m_rebuild = true; }
    void onDeviceIDChanged(uint) { m_rebuild = true; }
    void onDeviceLabelChanged() { m_rebuild = true; }

private:
    void rebuild();
    SectorLimit hitAt(QVector3D point) const;
    void setCursor(Qt::CursorShape& cursor) const;
    void drawStrip(GLContext& gl, const std::vector<float>& vertices, GLenum mode);
    void drawLabels(GLContext& gl, const QMatrix4x4& model);

    // What the laid-out labels depend on.
    struct LabelKey {
        int grid = -1;
        float scale = 0.0f;
        bool mirrored = false;
        double heading = 0.0;
        QString headLabel;
        int nameRow = 0;
        bool operator==(const LabelKey& o) const
        {
            return grid == o.grid && scale == o.scale && mirrored == o.mirrored && heading == o.heading &&
                   headLabel == o.headLabel && nameRow == o.nameRow;
        }
    };

    std::shared_ptr<gui::DeviceMechanicalSonar> m_device;
    GLuint m_program = 0;
    int m_modelViewLocation = -1;
    int m_projLocation = -1;
    int m_colourLocation = -1;
    ScanGrid m_grid;
    unsigned m_segments;
    double m_startBearing = 0.0;
    double m_endBearing = 360.0;
    double m_range = 10.0;
    QString m_headLabel;
    std::unique_ptr<GLText> m_text;
    bool m_dragging = false;
    bool m_hovering = false;
    SectorLimit m_target = SectorLimit::None;
    bool m_rebuild = false;
    int m_builds = 0;
    TextBatch m_labels;
    LabelKey m_labelKey;
    int m_labelBuilds = 0;
    QRectF m_nameBox;
};

} // namespace opengl
