#pragma once
// The measuring overlay of an imaging sonar's fan view: outline, range rings
// with their labels, radial bearing lines, the edge bearings and the sonar's
// name. Rebuilt only when the fan's edges, range or mirroring change (or the
// unit system, name or id do); painting reuses the stored geometry. Created
// and called by the fan view renderer. GUI thread only.

#include "opengl/sonar/GridImageState.h"

#include <QMatrix4x4>
#include <QObject>
#include <QRectF>
#include <QVariant>
#include <QVector3D>

#include <memory>

class CTgtImg;
class QMouseEvent;

namespace opengl {

struct GLContext;
class GLText;
class LumoraFanSource;
class LumoraRenderer;

class DeviceLumoraGridRenderer : public QObject {
    Q_OBJECT
public:
    DeviceLumoraGridRenderer(std::shared_ptr<LumoraFanSource> device, LumoraRenderer* imageRenderer, int segments,
                             QObject* parent = nullptr);
    ~DeviceLumoraGridRenderer() override;

    virtual void initialiseGL(GLContext& gl);
    // image: the frame shown, or null; it may lack a bearing table.
    virtual void paintGL(GLContext& gl, const QMatrix4x4& modelMatrix, const QMatrix4x4& viewMatrix,
                         const CTgtImg* image);
    virtual void cleanup(GLContext& gl);

    const GridImageState& state() const { return m_state; }
    int builds() const { return m_builds; }
    // Where the last frame drew the sonar's name: its box in normalised
    // device coordinates (empty when it drew none) and its row below the
    // apex (above 0 when another device's name stood there first).
    QRectF nameBox() const { return m_nameBox; }
    int nameRow() const { return m_nameRow; }

    // Mouse input the fan view hands the grid first; world is the point in
    // view coordinates. The cursor becomes Qt::SizeHorCursor over an edge
    // that can be dragged.
    void mousePressEvent(QMouseEvent* event, QVector3D world, Qt::CursorShape& cursor);
    void mouseMoveEvent(QMouseEvent* event, QVector3D world, Qt::CursorShape& cursor);
    void mouseReleaseEvent(QMouseEvent* event);
    void mouseFocusRelease();
    bool isDragging() const { return m_state.dragging; }
    bool isHovering() const { return m_state.hover; }
    void setHover(bool hover) { m_state.hover = hover; }

public slots:
    // The aperture key (16): the model's new edges are drawn until the images show them.
    void onPropertyChanged(int key, QVariant value);
    void onUnitSystemChanged();
    void onDeviceIDChanged(uint deviceID);
    void onDeviceLabelChanged();

private:
    // Takes the fan's limits from the image (or the model) and rebuilds when
    // they changed.
    void updateFromImage(const CTgtImg* image);
    void rebuild(double start, double end, double range);
    void drawLines(GLContext& gl, const QMatrix4x4& modelView);
    void drawLabels(GLContext& gl, const QMatrix4x4& modelMatrix, const QMatrix4x4& viewMatrix);

    std::shared_ptr<LumoraFanSource> m_device;
    LumoraRenderer* m_imageRenderer;
    GridImageState m_state;
    std::unique_ptr<GLText> m_text;
    unsigned m_program = 0;
    int m_modelViewLocation = -1;
    int m_projLocation = -1;
    int m_colourLocation = -1;
    int m_positionLocation = -1;
    bool m_rebuildRequested = false;
    // Edges the user set that the images have not yet shown.
    bool m_pendingActive = false;
    double m_pendingStart = 0.0;
    double m_pendingEnd = 0.0;
    int m_builds = 0;
    QRectF m_nameBox;
    int m_nameRow = 0;
};

} // namespace opengl
